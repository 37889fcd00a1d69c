#include "shell/search_controller.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include "shell/document_controller.h"
#include "shell/text_pane.h"
#include "shell/view_stack.h"
#include "text/byte_pattern.h"

using namespace kestrune;

SearchController::SearchController(DocumentController& document, const ViewStack& views,
                                   QLineEdit* box, QLabel* status, QObject* parent)
    : QObject(parent), document_(document), views_(views), box_(box), status_(status) {
    connect(box_, &QLineEdit::textChanged, this, &SearchController::search);
    box_->installEventFilter(this);
    connect(box_, &QLineEdit::returnPressed, this, &SearchController::findNext);
    QWidget* window = box_->window();
    connect(new QShortcut(QKeySequence(Qt::Key_F3), window), &QShortcut::activated, this,
            &SearchController::findNext);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window), &QShortcut::activated,
            this, &SearchController::findPrevious);
    connect(&document_, &DocumentController::statusChanged, this, &SearchController::ShowStatus);
    connect(&document_, &DocumentController::updated, this, &SearchController::Refresh);
}

void SearchController::addActions(QMenu* edit) {
    find_ = edit->addAction(tr("&Find"), this, [this] {
        box_->setFocus();
        box_->selectAll();
    });
    find_->setShortcut(QKeySequence::Find);
    find_->setEnabled(false);
}

bool SearchController::eventFilter(QObject* watched, QEvent* event) {
    // Escape in the search box empties it.
    if (watched == box_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        box_->clear();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SearchController::Refresh() {
    const bool searchable = views_.searchablePane() != nullptr;
    box_->setEnabled(searchable);
    find_->setEnabled(searchable);
    if (!searchable && !box_->text().isEmpty()) box_->clear();
    // The matches of the query in what is on show now.
    if (!box_->text().isEmpty()) search();
}

void SearchController::ShowStatus() {
    const QString status = QString::fromStdU16String(document_.session().Status());
    status_->setText(status);
    status_->setToolTip(status);
}

void SearchController::search() {
    if (searched_ != nullptr) searched_->setMatches({});
    searched_ = views_.searchablePane();
    hits_ = {};
    const std::u16string query = box_->text().toStdU16String();
    if (query.empty() || searched_ == nullptr) {
        ShowStatus();
        return;
    }
    std::optional<std::vector<int>> bytes;
    if (views_.visibleView() == ViewHex) bytes = ParseBytePattern(query);
    hits_ =
        bytes ? document_.session().FindBytesInHexPane(*bytes) : FindText(searched_->text(), query);
    searched_->setMatches(hits_.ranges);
    // The next match from the top of the pane on, or the first.
    currentHit_ = 0;
    for (std::size_t hit = 0; hit < hits_.size(); ++hit) {
        if (hits_.Hit(hit)[0].begin >= searched_->firstVisibleOffset()) {
            currentHit_ = hit;
            break;
        }
    }
    ShowHit(currentHit_);
}

void SearchController::ShowHit(std::size_t hit) {
    if (hits_.size() == 0) {
        status_->setText(tr("0 of 0"));
        return;
    }
    currentHit_ = hit;
    searched_->showMatch(hits_.hitStarts[hit], hits_.Hit(hit).size());
    status_->setText(tr("%1 of %2").arg(hit + 1).arg(hits_.size()));
}

void SearchController::findNext() {
    if (hits_.size() > 0) ShowHit((currentHit_ + 1) % hits_.size());
}

void SearchController::findPrevious() {
    if (hits_.size() > 0) ShowHit((currentHit_ + hits_.size() - 1) % hits_.size());
}
