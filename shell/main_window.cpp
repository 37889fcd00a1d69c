#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QUrl>

#include <algorithm>

#include "shell/about_dialog.h"
#include "shell/browser_pane.h"
#include "shell/c64_font_controller.h"
#include "shell/c64_text.h"
#include "shell/collection_controller.h"
#include "shell/collection_pane.h"
#include "shell/dialog_template.h"
#include "shell/disk_pane.h"
#include "shell/document_controller.h"
#include "shell/elided_label.h"
#include "shell/export_controller.h"
#include "shell/file_list.h"
#include "shell/picture_controller.h"
#include "shell/search_controller.h"
#include "shell/split_handle.h"
#include "shell/template_layout.h"
#include "shell/text_pane.h"
#include "shell/unpack_controller.h"
#include "shell/view_stack.h"

using namespace kestrune;

// The icons are compiled into the shell's static library, whose resources the linker would
// otherwise leave out of the program.
static void InitShellResources() {
    Q_INIT_RESOURCE(icons);
}

namespace {

// The smallest the list and the panes get (they keep a few rows).
constexpr int kSmallestPaneHeight = 150;

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QFont PaneFont() {
    QFont font = QFontDatabase::families().contains(QStringLiteral("Consolas"))
                     ? QFont(QStringLiteral("Consolas"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    return font;
}

// A viewer only ever copies what is dropped: a drag source that offers no copy is refused, and
// one that proposes a move is told the drop was a copy, so it never deletes the original.
template <typename Event>
bool AcceptAsCopy(Event* event) {
    // A row dragged out of the window's own list is no image to open.
    if (event->source() != nullptr || !event->mimeData()->hasUrls() ||
        !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QDialog(parent) {
    InitShellResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/kestrune-%1.png").arg(size));
    setWindowIcon(icon);
    QFont dialogFont = QApplication::font();
    dialogFont.setPointSize(kTemplateFontPoints);
    setFont(dialogFont);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setAcceptDrops(true);

    // The session the controls show is the document's: the controls are made first, over it.
    document_ = new DocumentController(this);
    connect(document_, &DocumentController::updated, this, &MainWindow::ShowFields);
    controls_ = MakeWindowControls(this, document_->session());
    document_->setList(controls_.list);
    const QFont paneFont = PaneFont();
    c64Font_ = new C64FontController(controls_.list, paneFont, this);
    views_ = new ViewStack(*document_, controls_, *c64Font_, this);
    search_ = new SearchController(*document_, *views_, controls_.search, controls_.status, this);
    picture_ = new PictureController(*document_, *views_, controls_.picturePane, this);
    export_ = new ExportController(*document_, *views_, this);
    unpack_ = new UnpackController(*document_, controls_.unpacked, this);
    TemplateLayout* layout = controls_.layout;
    layout->setSmallestNameWidth(SmallestNameWidth());
    collection_ = new CollectionController(*document_, this, layout->leastWidth(),
                                           layout->startSize().width());
    connect(collection_, &CollectionController::placeChanged, this, &MainWindow::Place);
    connect(collection_, &CollectionController::closed, this,
            [this] { controls_.list->setFocus(); });
    CreateMenu();

    connect(controls_.revert, &QPushButton::clicked, document_, &DocumentController::revert);
    connect(controls_.defaultButton, &QPushButton::clicked, this,
            [this] { document_->enterAddress(controls_.address->text()); });
    connect(controls_.sysLink, &QLabel::linkActivated, document_,
            &DocumentController::disassembleFromSys);
    sysAction_ = new QAction(this);
    sysAction_->setVisible(false);
    connect(sysAction_, &QAction::triggered, document_, &DocumentController::disassembleFromSys);
    controls_.browser->listing()->addAction(sysAction_);
    // The divider between the list and the panes stays where the user leaves it, between runs.
    connect(controls_.splitHandle, &SplitHandle::dragged, this,
            [this, layout](int dx) { layout->setSplit(layout->shownSplit() + dx); });
    connect(controls_.splitHandle, &SplitHandle::released, this, [layout] {
        QSettings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"))
            .setValue(QStringLiteral("window/split"), layout->shownSplit());
    });
    layout->setSplit(QSettings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"))
                         .value(QStringLiteral("window/split"), 0)
                         .toInt());

    const QSize start = layout->startSize();
    resize(
        FittedToScreen(this, QSize(start.width(), start.height() + menuBar_->sizeHint().height())));
    // The window gets as small as its controls allow: the list and the panes a few rows tall, the
    // disk name field a few characters wide (the view buttons keep their row).
    const int listHeight = layout->startRect(IDC_FILE_LIST).height();
    setMinimumSize(layout->leastWidth(),
                   height() - std::max(0, listHeight - std::min(listHeight, kSmallestPaneHeight)));
    Place();

    for (TextPane* pane : controls_.panes) {
        if (pane != nullptr) pane->setFont(paneFont);
    }
    controls_.browser->setListingFont(paneFont);
    controls_.diskPane->sectorPane()->setFont(paneFont);
    // The C64 font as it was left (it shows the last session's state, and redoes the panes).
    c64Font_->applyRemembered();
    views_->showInstructions();
    controls_.list->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateMenu() {
    menuBar_ = new QMenuBar(this);
    QMenu* file = menuBar_->addMenu(tr("&File"));
    document_->addOpenActions(file);
    collection_->addOpenAction(file);
    document_->addRecentAndClose(file);
    export_->addSaveAction(file);
    document_->addPartitionAction(file);
    collection_->addImageActions(file);
    export_->addExportAction(file);
    picture_->addActions(file);
    file->addAction(tr("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { done(1); });
    QMenu* edit = menuBar_->addMenu(tr("&Edit"));
    views_->addEditActions(edit);
    search_->addActions(edit);
    QMenu* view = menuBar_->addMenu(tr("&View"));
    views_->addViewActions(view);
    view->addSeparator();
    unpack_->addActions(view);
    document_->addViewActions(view);
    c64Font_->addActions(view);
    QMenu* help = menuBar_->addMenu(tr("&Help"));
    help->addAction(tr("&About"), this, [this] {
        AboutDialog about(windowIcon(), this);
        about.exec();
    });
}

void MainWindow::openImage(const QString& path) {
    document_->openImage(path);
}

void MainWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    frameToFit_ = true;
    FitFrameOnScreen();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (frameToFit_) FitFrameOnScreen();
}

void MainWindow::FitFrameOnScreen() {
    // A window manager frames the window after it is shown, and the window hears of it when it is
    // moved into the frame: a title bar taller than allowed for, or a bottom border, may put the
    // frame below the screen.
    const QRect frame = frameGeometry();
    if (frame == geometry()) return;
    frameToFit_ = false;
    const QRect available = screen()->availableGeometry();
    if (available.contains(frame)) return;
    const QSize border = frame.size() - size();
    resize(size().boundedTo(available.size() - border).expandedTo(minimumSize()));
    move(std::max(available.left(),
                  std::min(frame.left(), available.right() + 1 - frameGeometry().width())),
         std::max(available.top(),
                  std::min(frame.top(), available.bottom() + 1 - frameGeometry().height())));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Place();
}

void MainWindow::Place() {
    if (menuBar_ == nullptr) return;
    const int menuHeight = menuBar_->sizeHint().height();
    // The Collection pane, when a folder is open, takes the left of the window.
    const int left = collection_->width();
    const QRect client(left, menuHeight, width() - left, height() - menuHeight);
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    if (left > 0) collection_->pane()->setGeometry(0, menuHeight, left, client.height());
    controls_.client->setGeometry(client);
    controls_.layout->setGeometry(QRect(QPoint(0, 0), client.size()));
    c64Font_->fitNames();
}

int MainWindow::SmallestNameWidth() const {
    // A disk name of sixteen capitals and the field's frame.
    return fontMetrics().horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOP")) +
           2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
}

void MainWindow::ShowFields(bool withAddress) {
    const Session& session = document_->session();
    const std::array<const std::u16string*, 3> texts = {&session.DiskName(), &session.DiskId(),
                                                        &session.DosType()};
    for (std::size_t field = 0; field < texts.size(); ++field)
        controls_.fields[field]->setText(Text(*texts[field]));
    // The disk name in the C64's character set, where the disk has a name of its own, in
    // characters small enough for sixteen to fit the field.
    QLabel* name = controls_.fields[0];
    if (const C64TextPainter* names = c64Font_->namePainter();
        names != nullptr && !session.DiskNameBytes().empty()) {
        const C64TextPainter fieldText(std::clamp((name->width() - 6) / 16, 8, names->cellSize()));
        name->setPixmap(fieldText.Picture(session.DiskNameBytes(), c64Font_->charset(),
                                          name->palette().color(QPalette::WindowText),
                                          name->palette().color(QPalette::Window)));
    }
    controls_.fields[3]->setText(QString::number(session.BlocksFree()));
    setWindowTitle(Text(session.Caption()));
    controls_.address->setEnabled(session.AddressEnabled());
    if (withAddress) controls_.address->setText(Text(session.AddressText()));
    const std::optional<std::int32_t> sys = session.SysEntry();
    const QString sysText = sys ? tr("Disassemble from SYS %1").arg(*sys) : QString();
    controls_.sysLink->setText(QStringLiteral("<a href=\"sys\">%1</a>").arg(sysText));
    controls_.sysLink->setVisible(sys.has_value());
    sysAction_->setText(sysText);
    sysAction_->setVisible(sys.has_value());
    controls_.layout->placeStatusLink();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // In the search box, Enter finds the next match. Escape empties the search box and does
    // nothing else: the window ends only by File > Exit, Ctrl+Q or its close box.
    if ((controls_.search->hasFocus() && IsEnter(event)) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // The Collection pane opens what is chosen in it as it is chosen: Enter there does nothing
    // more.
    if (IsEnter(event) && collection_->pane() != nullptr &&
        collection_->pane()->isAncestorOf(QApplication::focusWidget())) {
        event->accept();
        return;
    }
    // Enter on a partition row of the list opens it; anywhere else in the window it presses the
    // hidden default button: the start-address entry.
    FileList* list = controls_.list;
    if (IsEnter(event) && list->hasFocus() &&
        document_->session().IsPartition(list->currentIndex().row())) {
        document_->openPartition(list->currentIndex());
        event->accept();
        return;
    }
    if (IsEnter(event)) {
        controls_.defaultButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::reject() {
    // The close box and the window manager's close.
    done(2);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    AcceptAsCopy(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    AcceptAsCopy(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!AcceptAsCopy(event)) return;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only the first file opens.
        if (url.isLocalFile()) {
            openImage(url.toLocalFile());
            return;
        }
    }
}
