// The Collection pane at the window's left: File > Open Folder (and a folder dropped or given)
// shows it and indexes the folder, Next and Previous Image in Folder go through its images, and
// its close button takes it away. The window grows by the pane as far as the screen lets it, the
// pane and the controls sharing what room there is.
#pragma once

#include <QObject>
#include <QString>

class CollectionPane;
class DocumentController;
class QAction;
class QMenu;
class QWidget;

class CollectionController : public QObject {
    Q_OBJECT

  public:
    // leastClientWidth is the narrowest the controls right of the pane become.
    CollectionController(DocumentController& document, QWidget* window, int leastClientWidth,
                         int startClientWidth);

    void addOpenAction(QMenu* file);
    void addImageActions(QMenu* file);

    // The pane's width at the window's present width; 0 while it is closed.
    int width() const;
    CollectionPane* pane() const { return pane_; }

  public slots:
    // Opens the pane on folder, and indexes it.
    void showFolder(const QString& folder);
    void closeFolder();

  signals:
    // The pane was shown or closed: the window's controls are to be placed anew.
    void placeChanged();
    void closed();

  private:
    void chooseFolder();

    DocumentController& document_;
    QWidget* window_;
    int leastClientWidth_;
    int startClientWidth_;
    CollectionPane* pane_ = nullptr;  // made when a folder is first opened
    int paneWidth_ = 0;               // the pane's width when the window has room for it
    QAction* nextImage_ = nullptr;
    QAction* previousImage_ = nullptr;
};
