// The panes of the views, which share one place, and the buttons that choose among them: the
// browser pane (the BASIC listing and the fixed pages), the text panes, the Picture view and the
// Disk view. A pane takes its new text when it changed and is on show; a hidden pane keeps
// nothing of an earlier file. The Disk view stays on show while files are chosen in the list,
// marking the chosen file's chain, until a file view is chosen.
#pragma once

#include <QObject>
#include <QString>

#include <array>

#include "shell/window_controls.h"
#include "viewer/view_mode.h"

class BrowserPane;
class C64FontController;
class DiskPane;
class DocumentController;
class PictureView;
class QButtonGroup;
class QMenu;
class QWidget;
class TextPane;

class ViewStack : public QObject {
    Q_OBJECT

  public:
    ViewStack(DocumentController& document, const WindowControls& controls,
              const C64FontController& font, QObject* parent);

    // View: the views, as their buttons choose them, Ctrl+1 on. Edit: Copy and Select All, which
    // act on the pane on view.
    void addViewActions(QMenu* view);
    void addEditActions(QMenu* edit);
    // The instructions page in the browser pane, written into the application's data folder.
    void showInstructions();

    // The view whose file pane is chosen, and whether the Disk view stands in front of it.
    kestrune::ViewMode visibleView() const { return visible_; }
    bool diskShown() const { return diskShown_; }
    // The text pane on view, the listing of the browser pane among them; none for other panes
    // and while no file is on show.
    TextPane* searchablePane() const;
    BrowserPane* browser() const { return browser_; }
    QWidget* viewButton(kestrune::ViewMode view) const;

  public slots:
    void chooseView(int view);

  signals:
    // A view button was chosen, or its menu item.
    void viewChosen(int view);

  private:
    void Show();
    void ShowPanes(kestrune::ViewMode visible);
    void ShowPage();
    // Hands a text pane the C64 codes of its characters, or takes them away.
    void ShowC64Codes(kestrune::ViewMode view);
    void copyFromPane();
    void selectAllOfPane();

    DocumentController& document_;
    const C64FontController& font_;
    BrowserPane* browser_;
    std::array<TextPane*, kestrune::kViewCount> panes_;
    PictureView* picturePane_;
    DiskPane* diskPane_;
    QButtonGroup* viewButtons_;
    QWidget* shownPane_;
    kestrune::ViewMode visible_ = kestrune::ViewBasic;
    bool diskShown_ = false;
    bool diskStale_ = false;  // the directory changed since the Disk view took its map
    std::array<bool, kestrune::kViewCount> stale_{};  // changed since its pane took it
    QString pageFolder_;                              // empty when the platform has no data folder
};
