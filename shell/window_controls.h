// The main window's controls as its template makes them, each at its start rectangle in one
// client widget (named by its control id, so tests and tools find it), with the view buttons the
// template has no place for, the Disk and Picture panes, the divider's handle and the status
// line's link; all placed by one TemplateLayout.
#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <vector>

#include "viewer/view_mode.h"

class BrowserPane;
class QCheckBox;
class DiskPane;
class ElidedLabel;
class FileList;
class PictureView;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SplitHandle;
class TemplateLayout;
class TextPane;

namespace kestrune {
class Session;
}

struct WindowControls {
    QWidget* client = nullptr;
    TemplateLayout* layout = nullptr;
    FileList* list = nullptr;
    BrowserPane* browser = nullptr;
    std::array<TextPane*, kestrune::kViewCount> panes{};  // by view; none for the BASIC view
    std::array<QLabel*, 4> fields{};                      // name, ID, DOS type, blocks free
    ElidedLabel* status = nullptr;
    QLabel* sysLink = nullptr;  // "Disassemble from SYS n", after the status text
    QLineEdit* address = nullptr;
    QLineEdit* search = nullptr;
    QPushButton* defaultButton = nullptr;  // Enter: the start-address entry
    QPushButton* revert = nullptr;
    QButtonGroup* viewButtons = nullptr;  // by view, the Disk and Picture views' buttons too
    QCheckBox* unpacked = nullptr;        // packed programs shown as what they unpack to
    PictureView* picturePane = nullptr;
    DiskPane* diskPane = nullptr;
    SplitHandle* splitHandle = nullptr;
};

// Makes the controls in client (a new child of window), in Tab order: the list, the address box,
// the view buttons, the pane on show, the search box and Revert.
WindowControls MakeWindowControls(QWidget* window, const kestrune::Session& session);

// The text of a view's button and View menu item, with its key.
QString ViewLabel(kestrune::ViewMode view);

// size, no larger than the screen of window has room for. The window's frame is not known before
// it is shown: the title bar is allowed for.
QSize FittedToScreen(const QWidget* window, QSize size);
