#include "shell/picture_controller.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include "shell/document_controller.h"
#include "shell/message_box.h"
#include "shell/picture_view.h"
#include "shell/view_stack.h"

using namespace kestrune;

PictureController::PictureController(DocumentController& document, const ViewStack& views,
                                     PictureView* pane, QObject* parent)
    : QObject(parent), document_(document), views_(views), pane_(pane) {
    connect(pane_, &PictureView::formatChosen, this, &PictureController::chooseFormat);
    document_.session().SetPictureColours(pane_->colours());
    connect(pane_, &PictureView::coloursChosen, this, [this](const PictureColourChoice& colours) {
        document_.session().SetPictureColours(colours);
        document_.update(false);
    });
    connect(&views_, &ViewStack::viewChosen, this, [this](int view) {
        if (view == ViewPicture) AskFormat();
    });
    connect(&document_, &DocumentController::updated, this, &PictureController::Refresh);
}

void PictureController::addActions(QMenu* file) {
    export_ =
        file->addAction(tr("Export &Picture as PNG..."), this, &PictureController::exportPicture);
    export_->setEnabled(false);
}

void PictureController::Refresh() {
    Session& session = document_.session();
    export_->setEnabled(!views_.diskShown() && session.View() == ViewPicture &&
                        session.ShowsFile() && !session.Picture().format.empty());
}

void PictureController::AskFormat() {
    Session& session = document_.session();
    if (!session.ShowsFile() || !session.Picture().format.empty()) return;
    // A file that names no format is drawn as the one chosen from a menu at the button.
    QMenu menu(pane_->window());
    menu.setObjectName(QStringLiteral("pictureFormatMenu"));
    for (const PictureFormatChoice& format : Session::PictureFormats()) {
        const QString key = QString::fromLatin1(format.key.data(), format.key.size());
        menu.addAction(
            QString::fromUtf16(format.name.data(), static_cast<qsizetype>(format.name.size())),
            this, [this, key] { chooseFormat(key); });
    }
    const QWidget* button = views_.viewButton(ViewPicture);
    menu.exec(button->mapToGlobal(QPoint(0, button->height())));
}

void PictureController::chooseFormat(const QString& key) {
    document_.session().SetPictureFormat(key.toStdString());
    document_.update(false);
}

void PictureController::exportPicture() {
    const QImage image = pane_->image();
    if (image.isNull()) return;
    QFileDialog dialog(pane_->window(), tr("Export Picture as PNG"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({tr("PNG picture (*.png)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(document_.suggestedStem() + QStringLiteral(".png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    if (!image.save(path, "PNG"))
        ShowMessageBox(pane_->window(), {MessageId::ExportFailed, MessageKind::Error,
                                         u"Unable to write " + path.toStdU16String()});
}
