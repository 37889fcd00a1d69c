#include "shell/collection_controller.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "collection/catalog_path.h"
#include "shell/collection_pane.h"
#include "shell/document_controller.h"
#include "shell/window_controls.h"

namespace {

// The pane's width, in average characters.
constexpr int kPaneChars = 72;
// The narrowest the pane becomes, in average characters, when the window is too narrow for the
// pane beside the controls at their starting width.
constexpr int kLeastPaneChars = 34;

}  // namespace

CollectionController::CollectionController(DocumentController& document, QWidget* window,
                                           int leastClientWidth, int startClientWidth)
    : QObject(window),
      document_(document),
      window_(window),
      leastClientWidth_(leastClientWidth),
      startClientWidth_(startClientWidth) {
    connect(&document_, &DocumentController::folderOpened, this, &CollectionController::showFolder);
}

void CollectionController::addOpenAction(QMenu* file) {
    file->addAction(tr("Open &Folder..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this,
                    &CollectionController::chooseFolder);
}

void CollectionController::addImageActions(QMenu* file) {
    // The images of the folder open one after the other.
    nextImage_ =
        file->addAction(tr("Ne&xt Image in Folder"), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                        this, [this] { pane_->OpenAdjacentImage(1); });
    previousImage_ =
        file->addAction(tr("Pre&vious Image in Folder"), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                        this, [this] { pane_->OpenAdjacentImage(-1); });
    nextImage_->setEnabled(false);
    previousImage_->setEnabled(false);
}

int CollectionController::width() const {
    if (pane_ == nullptr || !pane_->isVisible()) return 0;
    // The controls keep their starting width while the window has room for it beside the pane;
    // past that the pane gives up room down to its least, then the controls down to theirs,
    // then the pane again.
    const int least = window_->fontMetrics().averageCharWidth() * kLeastPaneChars;
    const int pane =
        std::clamp(window_->width() - startClientWidth_, least, std::max(least, paneWidth_));
    return std::max(0, std::min(pane, window_->width() - leastClientWidth_));
}

void CollectionController::chooseFolder() {
    QFileDialog dialog(window_, tr("Select folder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        showFolder(dialog.selectedFiles().first());
}

void CollectionController::showFolder(const QString& folder) {
    if (pane_ == nullptr) {
        // The index kestrune-cli uses too.
        pane_ = new CollectionPane(kestrune::DefaultCatalogPath(), window_);
        pane_->hide();
        paneWidth_ = window_->fontMetrics().averageCharWidth() * kPaneChars;
        connect(pane_, &CollectionPane::placeChosen, &document_, &DocumentController::openPlace);
        connect(pane_, &CollectionPane::closeRequested, this, &CollectionController::closeFolder);
    }
    if (!pane_->isVisible()) {
        // The window grows by the pane, as far as the screen lets it; its least width stays,
        // the pane and the controls sharing what there is.
        pane_->show();
        window_->setMinimumWidth(std::min(
            leastClientWidth_ + window_->fontMetrics().averageCharWidth() * kLeastPaneChars,
            window_->screen()->availableSize().width()));
        window_->resize(
            FittedToScreen(window_, QSize(window_->width() + paneWidth_, window_->height())));
        const QRect available = window_->screen()->availableGeometry();
        const int over = window_->frameGeometry().right() - available.right();
        if (over > 0) window_->move(std::max(available.left(), window_->x() - over), window_->y());
    }
    nextImage_->setEnabled(true);
    previousImage_->setEnabled(true);
    pane_->ShowFolder(folder);
    emit placeChanged();
}

void CollectionController::closeFolder() {
    if (pane_ == nullptr || !pane_->isVisible()) return;
    const int shown = width();
    pane_->hide();
    window_->setMinimumWidth(leastClientWidth_);
    window_->resize(std::max(window_->minimumWidth(), window_->width() - shown), window_->height());
    nextImage_->setEnabled(false);
    previousImage_->setEnabled(false);
    emit placeChanged();
    emit closed();
}
