// The Picture view's choices: the format a file is drawn in (asked from a menu at the view's
// button when the file names none), the colours of sprites and characters, and File > Export
// Picture as PNG.
#pragma once

#include <QObject>
#include <QString>

class DocumentController;
class PictureView;
class QAction;
class QMenu;
class ViewStack;

class PictureController : public QObject {
    Q_OBJECT

  public:
    PictureController(DocumentController& document, const ViewStack& views, PictureView* pane,
                      QObject* parent);

    void addActions(QMenu* file);

  private:
    void Refresh();
    // The Picture view was asked for: a file that names no picture format asks for one first.
    void AskFormat();
    void chooseFormat(const QString& key);
    void exportPicture();

    DocumentController& document_;
    const ViewStack& views_;
    PictureView* pane_;
    QAction* export_ = nullptr;
};
