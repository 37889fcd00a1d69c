#include "shell/template_layout.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

#include "shell/elided_label.h"

namespace {

// The space before each view button placed after the template's.
constexpr int kExtraButtonGap = 12;
// Between the status text and the link that follows it.
constexpr int kStatusLinkGap = 16;

}  // namespace

TemplateLayout::TemplateLayout(QWidget* client, std::span<QWidget* const> widgets,
                               const DialogBaseUnits& base)
    : QLayout(client), widgets_(widgets.begin(), widgets.end()) {
    setSizeConstraint(QLayout::SetNoConstraint);
    setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < MainWindowTemplate.size(); ++i) {
        const ControlTemplate& control = MainWindowTemplate[i];
        QRect start = DialogRect(base, control.x, control.y, control.width, control.height);
        // A label's text is not cut where the font runs wider than the template's.
        if (control.kind == ControlKind::Label && control.id == IDC_NONE)
            start.setWidth(std::max(start.width(), widgets_[i]->sizeHint().width()));
        templateRects_.push_back(start);
        widgets_[i]->setGeometry(start);
        addWidget(widgets_[i]);
    }
    startRects_ = templateRects_;
    templateSize_ = startSize_ = DialogRect(base, 0, 0, kTemplateWidth, kTemplateHeight).size();
}

TemplateLayout::~TemplateLayout() {
    for (QLayoutItem* item : items_)
        delete item;
}

void TemplateLayout::addViewButton(QWidget* button) {
    viewButtons_.push_back(button);
    addWidget(button);
    // The buttons follow the template's last view button, and the start-address box follows
    // them: the template is widened by what they need, as though it had been drawn wider.
    int end = templateRects_[IndexOf(IDC_RADIO_SCRCODE)].right();
    for (const QWidget* extra : viewButtons_)
        end += kExtraButtonGap + extra->sizeHint().width();
    const int needed =
        std::max(0, end + kExtraButtonGap - templateRects_[IndexOf(IDC_START_ADDRESS)].left());
    for (std::size_t i = 0; i < MainWindowTemplate.size(); ++i) {
        const Anchoring& anchoring = MainWindowTemplate[i].anchoring;
        startRects_[i] = templateRects_[i].translated(anchoring.moveRight * needed, 0);
        startRects_[i].setWidth(templateRects_[i].width() + anchoring.growWider * needed);
    }
    startSize_.setWidth(templateSize_.width() + needed);
}

void TemplateLayout::addPaneOverBrowser(QWidget* pane) {
    overBrowser_.push_back(pane);
    addWidget(pane);
}

void TemplateLayout::setSplitHandle(QWidget* handle) {
    splitHandle_ = handle;
    addWidget(handle);
}

void TemplateLayout::setStatusLink(ElidedLabel* status, QLabel* link) {
    status_ = status;
    statusLink_ = link;
    addWidget(link);
}

void TemplateLayout::setSmallestNameWidth(int width) {
    minSplit_ = std::min(0, width - startRects_[IndexOf(IDC_DISK_NAME)].width());
}

QSize TemplateLayout::startSize() const {
    return startSize_;
}

int TemplateLayout::leastWidth() const {
    return startSize_.width() + minSplit_;
}

QRect TemplateLayout::startRect(ControlId id) const {
    return startRects_[IndexOf(id)];
}

int TemplateLayout::split() const {
    return split_;
}

void TemplateLayout::setSplit(int split) {
    split_ = split;
    setGeometry(geometry());
}

int TemplateLayout::shownSplit() const {
    return SplitFor(geometry().width() - startSize_.width());
}

int TemplateLayout::SplitFor(int dW) const {
    // Where the user left the divider, but the panes never narrower than at start (their row of
    // view buttons must fit) nor the disk name field narrower than its smallest.
    return std::clamp(split_, minSplit_, std::max(minSplit_, dW));
}

std::size_t TemplateLayout::IndexOf(ControlId id) const {
    for (std::size_t i = 0; i < MainWindowTemplate.size(); ++i) {
        if (MainWindowTemplate[i].id == id) return i;
    }
    return 0;
}

void TemplateLayout::placeStatusLink() {
    if (status_ == nullptr) return;
    // The link follows the status text, inside the status line's place: the text gives up room
    // for it, cut with "...".
    const QRect place = status_->geometry();
    const int link = std::min(statusLink_->sizeHint().width(), place.width());
    status_->setReservedRight(statusLink_->isVisible() ? link + kStatusLinkGap : 0);
    const int x = std::min(place.x() + status_->shownWidth() + kStatusLinkGap,
                           place.x() + place.width() - link);
    statusLink_->setGeometry(x, place.y(), link, place.height());
}

void TemplateLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* TemplateLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* TemplateLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int TemplateLayout::count() const {
    return static_cast<int>(items_.size());
}

QSize TemplateLayout::sizeHint() const {
    return startSize_;
}

QSize TemplateLayout::minimumSize() const {
    return {leastWidth(), 0};
}

void TemplateLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // The change from the template's size, and where the divider between list and panes is.
    const int dW = rect.width() - startSize_.width();
    const int dH = rect.height() - startSize_.height();
    const int split = SplitFor(dW);
    for (std::size_t i = 0; i < MainWindowTemplate.size(); ++i) {
        const Anchoring& anchoring = MainWindowTemplate[i].anchoring;
        const QRect& start = startRects_[i];
        const int s = anchoring.splitShrinkOnly ? std::min(split, 0) : split;
        widgets_[i]->setGeometry(
            rect.x() + start.x() + anchoring.moveRight * dW + anchoring.splitMove * s,
            rect.y() + start.y() + anchoring.moveDown * dH,
            std::max(0, start.width() + anchoring.growWider * dW + anchoring.splitGrow * s),
            std::max(0, start.height() + anchoring.growTaller * dH));
    }
    const QRect browser = widgets_[IndexOf(IDC_BROWSER)]->geometry();
    const QRect list = widgets_[IndexOf(IDC_FILE_LIST)]->geometry();
    if (splitHandle_ != nullptr)
        splitHandle_->setGeometry(list.right() + 1, list.top(), browser.left() - list.right() - 1,
                                  list.height());
    for (QWidget* pane : overBrowser_)
        pane->setGeometry(browser);
    const QWidget* last = widgets_[IndexOf(IDC_RADIO_SCRCODE)];
    for (QWidget* button : viewButtons_) {
        button->setGeometry(last->geometry().right() + kExtraButtonGap, last->geometry().y(),
                            button->sizeHint().width(), last->geometry().height());
        last = button;
    }
    placeStatusLink();
}
