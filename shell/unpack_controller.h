// Packed programs shown as what they unpack to: the Unpacked box after the view buttons and
// View > Show Unpacked (Ctrl+U), one choice. With it, the file on show and every file chosen
// after it is run until it has unpacked itself; the status line says how that ended.
#pragma once

#include <QObject>

class DocumentController;
class QAction;
class QCheckBox;
class QMenu;

class UnpackController : public QObject {
    Q_OBJECT

  public:
    UnpackController(DocumentController& document, QCheckBox* box, QObject* parent);

    void addActions(QMenu* view);

  private:
    void Choose(bool unpacked);

    DocumentController& document_;
    QCheckBox* box_;
    QAction* action_ = nullptr;
};
