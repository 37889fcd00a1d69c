#include "shell/export_controller.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTextBrowser>

#include <algorithm>

#include "shell/browser_pane.h"
#include "shell/document_controller.h"
#include "shell/message_box.h"
#include "shell/progress_writer.h"
#include "shell/text_pane.h"
#include "shell/view_stack.h"
#include "text/text_sink.h"
#include "viewer/view_table.h"

using namespace kestrune;

ExportController::ExportController(DocumentController& document, const ViewStack& views,
                                   QObject* parent)
    : QObject(parent), document_(document), views_(views) {
    connect(&document_, &DocumentController::updated, this, &ExportController::Refresh);
}

void ExportController::addSaveAction(QMenu* file) {
    saveFile_ = file->addAction(tr("&Save File As..."), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                                &ExportController::saveFileAs);
    saveFile_->setEnabled(false);
}

void ExportController::addExportAction(QMenu* file) {
    exportView_ = file->addAction(tr("&Export..."), this, &ExportController::exportView);
    exportView_->setEnabled(false);
}

void ExportController::Refresh() {
    // Export needs a view of a file, Save File As a file.
    const Session& session = document_.session();
    exportView_->setEnabled(session.ShowsFile() && !views_.diskShown() &&
                            RowOfView(session.View()).pane != PaneKind::Picture);
    saveFile_->setEnabled(!session.ExportName(session.SelectedRow()).empty());
}

void ExportController::exportView() {
    Session& session = document_.session();
    QWidget* const window = views_.browser()->window();
    const ViewMode visible = views_.visibleView();
    const QString text = tr("Text, UTF-8 (*.txt)");
    const QString source = tr("64tass source (*.asm *.s)");
    QFileDialog dialog(window, tr("Export"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters = {text};
    if (visible == ViewAssembly && session.ShowsFile()) filters << source;
    dialog.setNameFilters(filters);
    // The file's name with the view's extension, which follows the chosen filter.
    const QString stem = document_.suggestedStem();
    dialog.selectFile(stem + QStringLiteral(".txt"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.selectFile(stem +
                          (filter == source ? QStringLiteral(".asm") : QStringLiteral(".txt")));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();

    // The whole view is written, also where the pane shows only the first part of a large file,
    // on a thread of its own: the size of what a byte makes guesses the progress.
    const auto contentBytes =
        static_cast<std::uint64_t>(std::max(0, session.RangeEnd() - session.RangeStart() + 1));
    WriteResult result = WriteResult::Written;
    if (dialog.selectedNameFilter() == source) {
        result = WriteWithProgress(window, path, 16 * contentBytes, [&](const Utf8Sink& sink) {
            return session.WriteAssemblySource(InUtf8(sink));
        });
    } else if (RowOfView(visible).pane != PaneKind::Page) {
        const TextRenderer* renderer = RowOfView(visible).text;
        result = WriteWithProgress(
            window, path, renderer != nullptr ? renderer->textPerByte * contentBytes : 1,
            [&](const Utf8Sink& sink) { return session.WritePaneUtf8(visible, sink); });
    } else {
        const BrowserPane* browser = views_.browser();
        const std::u16string& listing = browser->listing()->text();
        const QString content =
            browser->showsListing()
                ? QString::fromUtf16(listing.data(), static_cast<qsizetype>(listing.size()))
                : browser->browser()->toPlainText();
        QFile file(path);
        const QByteArray bytes = content.toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            result = WriteResult::Failed;
    }
    if (result == WriteResult::Failed)
        ShowMessageBox(window, {MessageId::ExportFailed, MessageKind::Error,
                                u"Unable to write " + path.toStdU16String()});
}

void ExportController::saveFileAs() {
    const Session& session = document_.session();
    QWidget* const window = views_.browser()->window();
    const int row = session.SelectedRow();
    const std::optional<ExportedFile> native = session.ExportFile(row, ExportFormat::Native);
    if (!native) return;
    const QString nativeFilter = tr("The file's own bytes (*)");
    const QString containerFilter = tr("PC64 container (*.p00 *.s00 *.u00 *.r00 *.d00)");
    QFileDialog dialog(window, tr("Save File As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({nativeFilter, containerFilter});
    dialog.selectFile(QString::fromStdString(native->fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const bool container = dialog.selectedNameFilter() == containerFilter;
    const std::optional<ExportedFile> file =
        container ? session.ExportFile(row, ExportFormat::P00) : native;
    QFile out(dialog.selectedFiles().first());
    const auto size = static_cast<qint64>(file->bytes.size());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(file->bytes.data()), size) != size) {
        ShowMessageBox(window, {MessageId::ExportFailed, MessageKind::Error,
                                u"Unable to write " + out.fileName().toStdU16String()});
    }
}
