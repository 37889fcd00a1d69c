#include "shell/view_stack.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTextBrowser>

#include "shell/browser_pane.h"
#include "shell/c64_font_controller.h"
#include "shell/disk_pane.h"
#include "shell/document_controller.h"
#include "shell/page_files.h"
#include "shell/picture_view.h"
#include "shell/text_pane.h"
#include "viewer/view_table.h"

using namespace kestrune;

namespace {

// A file of exactly this size in place of the instructions page is shown as it is.
constexpr qint64 kKeptInstructionsSize = 4096;

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ViewStack::ViewStack(DocumentController& document, const WindowControls& controls,
                     const C64FontController& font, QObject* parent)
    : QObject(parent),
      document_(document),
      font_(font),
      browser_(controls.browser),
      panes_(controls.panes),
      picturePane_(controls.picturePane),
      diskPane_(controls.diskPane),
      viewButtons_(controls.viewButtons),
      shownPane_(controls.browser) {
    connect(viewButtons_, &QButtonGroup::idClicked, this, &ViewStack::chooseView);
    connect(&document_, &DocumentController::paneChanged, this,
            [this](ViewMode view) { stale_[view] = true; });
    connect(&document_, &DocumentController::directoryChanged, this, [this] { diskStale_ = true; });
    connect(&document_, &DocumentController::updated, this, &ViewStack::Show);
    // The file a finding names first is selected in the list; the Disk view stays.
    connect(diskPane_, &DiskPane::findingChosen, &document_,
            [this](int row, int, int) { document_.selectDirectoryRow(row); });
    connect(&font_, &C64FontController::changed, this, [this] {
        for (const ViewMode view : {ViewHex, ViewPetscii, ViewScrCode})
            ShowC64Codes(view);
        document_.update(false);
    });
}

void ViewStack::addViewActions(QMenu* view) {
    for (const ViewRow& row : ViewTable) {
        const int shown = row.view;
        view->addAction(ViewLabel(row.view), QKeySequence(Qt::CTRL | (Qt::Key_1 + shown)), this,
                        [this, shown] {
                            viewButtons_->button(shown)->setChecked(true);
                            chooseView(shown);
                        });
    }
}

void ViewStack::addEditActions(QMenu* edit) {
    // Their keys are the panes' own, and the search box keeps its own when it has the focus.
    QAction* copy = edit->addAction(tr("&Copy"), this, &ViewStack::copyFromPane);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QAction* selectAll = edit->addAction(tr("Select &All"), this, &ViewStack::selectAllOfPane);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WidgetShortcut);
}

void ViewStack::showInstructions() {
    const QString appData = LocalAppDataFolder();
    if (appData.isEmpty()) return;
    pageFolder_ = PageFolder(appData);
    QDir().mkpath(pageFolder_);
    const QString path = pageFolder_ + QStringLiteral("/instructions.html");
    const QFileInfo instructions(path);
    if (!instructions.exists() || instructions.size() != kKeptInstructionsSize)
        WritePageFile(path, InstructionsPage());
    browser_->Navigate(path);
}

QWidget* ViewStack::viewButton(ViewMode view) const {
    return viewButtons_->button(view);
}

void ViewStack::chooseView(int view) {
    diskShown_ = view == ViewDisk;
    if (!diskShown_) document_.session().ChooseView(static_cast<ViewMode>(view));
    document_.update(false);
    emit viewChosen(view);
}

void ViewStack::Show() {
    const Session& session = document_.session();
    const ViewMode view = session.View();
    ShowPanes(view);
    QWidget* const filePane = RowOfView(view).pane == PaneKind::Picture ? picturePane_
                              : panes_[view] != nullptr ? static_cast<QWidget*>(panes_[view])
                                                        : browser_;
    QWidget* const wanted = diskShown_ ? static_cast<QWidget*>(diskPane_) : filePane;
    if (QAbstractButton* button = viewButtons_->button(diskShown_ ? ViewDisk : view))
        button->setChecked(true);
    if (wanted != shownPane_) {
        shownPane_->hide();
        wanted->show();
        shownPane_ = wanted;
    }
    visible_ = view;
    if (diskShown_) {
        // The map is always the directory's on show, taken afresh whenever that changes.
        if (diskStale_) diskPane_->Reload();
        diskStale_ = false;
        diskPane_->setHighlightRow(session.DirectoryRow(session.SelectedRow()));
    }
}

TextPane* ViewStack::searchablePane() const {
    if (!document_.session().ShowsFile() || diskShown_) return nullptr;
    if (RowOfView(visible_).pane == PaneKind::Picture) return nullptr;
    if (panes_[visible_] != nullptr) return panes_[visible_];
    return browser_->showsListing() ? browser_->listing() : nullptr;
}

void ViewStack::ShowPanes(ViewMode visible) {
    // Only the panes that changed take their text again (a typed start address redoes the
    // Assembly pane alone), and of those the text panes when they are on show: a hidden pane
    // takes its text when it is shown.
    Session& session = document_.session();
    for (int view = 0; view < kViewCount; ++view) {
        const PaneKind kind = RowOfView(static_cast<ViewMode>(view)).pane;
        if (kind == PaneKind::Disk || !stale_[view]) continue;
        if (kind == PaneKind::Picture) {
            // The picture is drawn when its view is on show.
            if (view != visible) continue;
            stale_[view] = false;
            picturePane_->showPicture(session.Picture(), Text(session.PaneText(ViewPicture)),
                                      session.DetectedPictureFormat(),
                                      session.ChosenPictureFormat(), session.PictureTakesColours());
            continue;
        }
        if (panes_[view] != nullptr && view != visible) {
            // Nothing of the last file stays in a hidden pane.
            if (!panes_[view]->text().empty()) panes_[view]->setText({});
            continue;
        }
        stale_[view] = false;
        if (panes_[view] != nullptr) {
            panes_[view]->setText(session.PaneText(static_cast<ViewMode>(view)));
            ShowC64Codes(static_cast<ViewMode>(view));
        } else {
            ShowPage();
        }
    }
}

void ViewStack::ShowC64Codes(ViewMode view) {
    if (view == ViewAssembly) return;
    if (const C64TextPainter* painter = font_.panePainter()) {
        panes_[view]->setC64Codes(painter, font_.charset(), document_.session().PaneCodes(view));
    } else {
        panes_[view]->setC64Codes(nullptr, Charset::UpperCaseGraphics, {});
    }
}

void ViewStack::ShowPage() {
    const Session& session = document_.session();
    const std::optional<std::u16string>& page = session.Page();
    if (pageFolder_.isEmpty()) return;
    if (!page) {
        browser_->Navigate(pageFolder_ + QStringLiteral("/instructions.html"));
        return;
    }
    // A page that cannot be written leaves the pane as it was.
    const QString path = pageFolder_ + QStringLiteral("/view.html");
    if (!WritePageFile(path, *page)) return;
    if (session.Listing()) {
        browser_->ShowListing(*session.Listing(), Text(*page));
    } else {
        browser_->Navigate(path);
    }
}

void ViewStack::copyFromPane() {
    if (TextPane* pane = searchablePane()) {
        pane->copy();
    } else if (visible_ == ViewBasic) {
        browser_->browser()->copy();
    }
}

void ViewStack::selectAllOfPane() {
    if (TextPane* pane = searchablePane()) {
        pane->selectAll();
    } else if (visible_ == ViewBasic) {
        browser_->browser()->selectAll();
    }
}
