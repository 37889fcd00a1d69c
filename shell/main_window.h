// The main window: a frame over the image on show (DocumentController) and one controller per
// feature (the views, search, pictures, export, the collection, the C64 font), each owning its
// menu items. It places the controls (TemplateLayout), shows the disk fields and the caption, and
// takes the keys, drops and window events that belong to the window as a whole.
#pragma once

#include <QDialog>
#include <QString>

#include "shell/window_controls.h"

class C64FontController;
class CollectionController;
class DocumentController;
class ExportController;
class PictureController;
class QMenuBar;
class SearchController;
class UnpackController;
class ViewStack;

class MainWindow : public QDialog {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

  public slots:
    // Opens the image at path, as File > New and a drop do; a folder opens the Collection pane.
    void openImage(const QString& path);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void reject() override;

  private:
    void CreateMenu();
    // Places the menu bar, the Collection pane and the controls for the window's size.
    void Place();
    // Once the window manager has framed the shown window, moves and shrinks it so the frame is
    // on the screen; until then it waits.
    void FitFrameOnScreen();
    // The disk fields, the caption, the address box (withAddress: its text too) and the SYS link,
    // as the session has them.
    void ShowFields(bool withAddress);
    // The least width of the disk name field: sixteen characters.
    int SmallestNameWidth() const;

    WindowControls controls_;
    DocumentController* document_ = nullptr;
    C64FontController* c64Font_ = nullptr;
    ViewStack* views_ = nullptr;
    SearchController* search_ = nullptr;
    PictureController* picture_ = nullptr;
    ExportController* export_ = nullptr;
    CollectionController* collection_ = nullptr;
    UnpackController* unpack_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QAction* sysAction_ = nullptr;  // "Disassemble from SYS n" in the BASIC listing's menu
    bool frameToFit_ = false;       // shown, and the frame not yet seen on the screen
    bool shownOnce_ = false;
};
