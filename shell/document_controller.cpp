#include "shell/document_controller.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QSettings>
#include <QStyle>

#include <algorithm>

#include "shell/directory_model.h"
#include "shell/file_list.h"
#include "shell/list_cell_delegate.h"
#include "shell/message_box.h"
#include "text/unicode.h"

using namespace kestrune;

namespace {

// The most of a file the text panes show: the largest file of a 1581 disk (800 KB) shows whole,
// and no pane of a larger one keeps the window from answering.
constexpr std::size_t kPaneLimit = 1 << 19;

// The files File > Open Recent lists, the last opened first.
constexpr int kRecentFiles = 10;
const QString kRecentKey = QStringLiteral("recent/files");

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A file's name as a progress dialog names it.
QString ShownName(const QString& path) {
    return QString::fromStdU16String(VisibleText(QFileInfo(path).fileName().toStdU16String()));
}

}  // namespace

DocumentController::DocumentController(QWidget* window)
    : QObject(window),
      window_(window),
      reader_(
          window, [this](const Message& message) { return tell(message); },
          [this](const std::vector<std::string>& names) { return ChooseMember(names); }),
      model_(new DirectoryModel(session_, this)) {
    session_.SetPaneLimit(kPaneLimit);
}

DocumentController::~DocumentController() = default;

void DocumentController::addOpenActions(QMenu* file) {
    file->addAction(tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                    &DocumentController::chooseImage);
    file->addAction(tr("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                    &DocumentController::chooseImage);
}

void DocumentController::addRecentAndClose(QMenu* file) {
    recent_ = file->addMenu(tr("Open &Recent"));
    connect(recent_, &QMenu::aboutToShow, this, &DocumentController::ListRecentFiles);
    file->addAction(tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this,
                    &DocumentController::closeImage);
}

void DocumentController::addPartitionAction(QMenu* file) {
    // Backspace leaves a 1581 partition; the line edits keep the key for their text.
    leavePartition_ =
        file->addAction(tr("&Leave Partition"), this, &DocumentController::leavePartition);
    leavePartition_->setShortcut(QKeySequence(Qt::Key_Backspace));
    leavePartition_->setEnabled(false);
}

void DocumentController::addViewActions(QMenu* view) {
    QAction* allOpcodes = view->addAction(tr("&Undocumented opcodes"));
    allOpcodes->setCheckable(true);
    connect(allOpcodes, &QAction::toggled, this, [this](bool on) {
        session_.SetAllOpcodes(on);
        update(false);
    });
    QMenu* dialects = view->addMenu(tr("BASIC dialec&t"));
    auto* dialectGroup = new QActionGroup(this);
    const auto addDialect = [&](const QString& text, std::string key) {
        QAction* action = dialects->addAction(text);
        action->setCheckable(true);
        action->setChecked(key == "auto");
        dialectGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, key] {
            session_.SetBasicDialect(key);
            update(true);
        });
    };
    addDialect(tr("&Automatic"), "auto");
    for (const auto& [key, name] : Session::BasicDialects())
        addDialect(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                   std::string(key));
}

void DocumentController::setList(FileList* list) {
    list_ = list;
    list_->setModel(model_);
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSortingEnabled(false);
    list_->setWordWrap(false);
    // Tab leaves the list; the arrow keys move through it.
    list_->setTabKeyNavigation(false);
    list_->setItemDelegate(new ListCellDelegate(list_));
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    list_->setDefaultDropAction(Qt::CopyAction);
    QHeaderView* header = list_->horizontalHeader();
    header->setSectionsClickable(true);
    // The column the list is sorted by carries the sort arrow.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < kColumnCount; ++column)
        header->resizeSection(column, kListColumns[column].width);
    // A T64 or a zipped file may hold up to 65,535 blocks: the size column fits five digits.
    header->resizeSection(
        ColumnSize,
        std::max(kListColumns[ColumnSize].width,
                 list_->fontMetrics().horizontalAdvance(QStringLiteral("65535")) +
                     2 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8));
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);

    connect(list_, &QAbstractItemView::clicked, this, &DocumentController::selectRow);
    connect(list_, &QAbstractItemView::doubleClicked, this, &DocumentController::openPartition);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DocumentController::selectRow);
    connect(header, &QHeaderView::sectionClicked, this, &DocumentController::sortByColumn);
}

QString DocumentController::suggestedStem() const {
    const QString name = QString::fromStdString(session_.ExportName(session_.SelectedRow()));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

bool DocumentController::tell(const Message& message) {
    update(true);
    return ShowMessageBox(window_, message);
}

void DocumentController::update(bool withAddress) {
    if (session_.DirectoryVersion() != directoryShown_) {
        directoryShown_ = session_.DirectoryVersion();
        emit directoryChanged();
    }
    for (int view = 0; view < kViewCount; ++view) {
        const std::uint64_t version = session_.PaneVersion(static_cast<ViewMode>(view));
        if (version == panesShown_[view]) continue;
        panesShown_[view] = version;
        emit paneChanged(static_cast<ViewMode>(view));
    }
    if (session_.Status() != statusShown_) {
        statusShown_ = session_.Status();
        emit statusChanged();
    }
    leavePartition_->setEnabled(session_.PartitionDepth() > 0);
    if (model_->rowCount() != session_.RowCount()) model_->Reload();
    emit updated(withAddress);
}

void DocumentController::chooseImage() {
    QFileDialog dialog(window_, tr("Select file"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The names show as "Commodore images and archives (*.d64;...)", "Commodore files
    // (*.d64;*.d71)" and "All files, (*.*)"; the patterns after them match the extensions in any
    // letter case.
    QStringList shown, patterns;
    for (const std::string_view pattern : Session::OpenPatterns()) {
        shown << QStringLiteral("*.") + QString::fromLatin1(pattern.data(), pattern.size());
        QString anyCase = QStringLiteral("*.");
        for (const char c : pattern) {
            const QChar letter = QLatin1Char(c);
            anyCase += letter.isLetter() ? QStringLiteral("[%1%2]").arg(letter, letter.toUpper())
                                         : QString(letter);
        }
        patterns << anyCase;
    }
    dialog.setNameFilters({tr("Commodore images and archives (%1) (%2)")
                               .arg(shown.join(QLatin1Char(';')), patterns.join(QLatin1Char(' '))),
                           QStringLiteral("Commodore files (*.d64;*.d71) (*.[dD]64 *.[dD]71)"),
                           QStringLiteral("All files, (*.*) (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    openImage(dialog.selectedFiles().first());
}

void DocumentController::openImage(const QString& path) {
    if (QFileInfo(path).isDir()) {
        emit folderOpened(path);
        return;
    }
    // The file is read on a thread of its own; what it holds is shown here. A file that is not
    // opened (refused, declined, cancelled) leaves the image on show as it was.
    const std::shared_ptr<OpenedFile> read =
        reader_.Read(QFile::encodeName(path).toStdString(), ShownName(path));
    const auto told = [this](const Message& message) { return tell(message); };
    if (!read || !Session::Opened(*read)) {
        // Its refusal is told; the session keeps what it shows.
        if (read) session_.Show(*read, told);
        list_->setFocus();
        return;
    }
    model_->Clear();
    session_.Clear();
    update(true);
    if (session_.Show(*read, told)) RememberFile(path);
    ShowSortArrow();
    update(true);
    // The list takes the focus, so the arrow keys move through the new files.
    list_->setFocus();
}

void DocumentController::openPlace(const Place& place) {
    model_->Clear();
    session_.Clear();
    update(true);
    // The archive's member is taken by its name, without asking; saying how many files were
    // found is left out, as the pane's lists go from image to image.
    const std::string file = place.image;
    const std::optional<std::string> member = place.member;
    const std::shared_ptr<OpenedFile> read = reader_.Run(
        ShownName(QFile::decodeName(QByteArray::fromStdString(file))),
        [file, member](const MessageHandler& told, const ImageChooser&) {
            return Session::Read(
                file, told,
                [member](const std::vector<std::string>& names) -> std::optional<std::size_t> {
                    if (!member) return std::nullopt;
                    return MemberNamed(names, *member);
                });
        });
    const bool opened = read && session_.Show(*read, [this](const Message& message) {
        return message.kind == MessageKind::Information || tell(message);
    });
    if (opened) {
        OpenPartitions(session_, place.partition);
        model_->Reload();
    }
    ShowSortArrow();
    update(true);
    if (opened && place.row > 0) {
        const int position = session_.PositionOfDirectoryRow(place.row);
        if (position >= 0) {
            list_->selectRow(position);
            list_->scrollTo(model_->index(position, 0));
        }
    }
}

void DocumentController::RememberFile(const QString& path) {
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
    QStringList files = settings.value(kRecentKey).toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kRecentFiles)
        files.removeLast();
    settings.setValue(kRecentKey, files);
}

void DocumentController::ListRecentFiles() {
    recent_->clear();
    const QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
    const QStringList files = settings.value(kRecentKey).toStringList();
    for (qsizetype i = 0; i < files.size(); ++i) {
        // "&1 games.d64", the whole path as its tip.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString name = QFileInfo(files[i]).fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = recent_->addAction(number + QLatin1Char(' ') + name, this,
                                             [this, path = files[i]] { openImage(path); });
        action->setToolTip(files[i]);
        action->setStatusTip(files[i]);
    }
    if (files.isEmpty()) recent_->addAction(tr("No files yet"))->setEnabled(false);
    recent_->addSeparator();
    QAction* clear = recent_->addAction(tr("&Clear List"), this, [] {
        QSettings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune")).remove(kRecentKey);
    });
    clear->setEnabled(!files.isEmpty());
}

std::optional<std::size_t> DocumentController::ChooseMember(const std::vector<std::string>& names) {
    QStringList items;
    for (const std::string& name : names)
        items << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    QInputDialog dialog(window_);
    dialog.setWindowTitle(Text(kProductName));
    dialog.setLabelText(tr("This archive holds several images. Open:"));
    dialog.setComboBoxItems(items);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const qsizetype chosen = items.indexOf(dialog.textValue());
    return chosen < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(chosen));
}

void DocumentController::openPartition(const QModelIndex& index) {
    if (index.isValid() && session_.OpenPartition(index.row())) ShowNewDirectory();
}

void DocumentController::leavePartition() {
    if (session_.LeavePartition()) ShowNewDirectory();
}

void DocumentController::ShowNewDirectory() {
    model_->Reload();
    ShowSortArrow();
    // A directory left for the one it lies in shows that one as it was left.
    if (session_.SelectedRow() >= 0) list_->selectRow(session_.SelectedRow());
    update(true);
    list_->setFocus();
}

void DocumentController::selectDirectoryRow(int row) {
    const int position = session_.PositionOfDirectoryRow(row);
    if (position >= 0) list_->selectRow(position);
}

void DocumentController::closeImage() {
    session_.Close();
    model_->Reload();
    ShowSortArrow();
    update(true);
}

void DocumentController::selectRow() {
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    if (session_.Select(selected.isEmpty() ? -1 : selected.first().row())) update(true);
}

void DocumentController::enterAddress(const QString& typed) {
    session_.EnterAddress(typed.toStdU16String(),
                          [this](const Message& message) { return tell(message); });
    update(true);
}

void DocumentController::disassembleFromSys() {
    session_.DisassembleFromSys([this](const Message& message) { return tell(message); });
    update(true);
}

void DocumentController::sortByColumn(int column) {
    session_.SortBy(column);
    model_->Reorder();
    list_->selectionModel()->clear();
    ShowSortArrow();
}

void DocumentController::revert() {
    session_.Revert();
    model_->Reorder();
    list_->selectionModel()->clear();
    ShowSortArrow();
}

void DocumentController::ShowSortArrow() {
    list_->horizontalHeader()->setSortIndicator(session_.SortColumn().value_or(-1),
                                                Qt::AscendingOrder);
}
