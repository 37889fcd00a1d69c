#include "shell/unpack_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSignalBlocker>

#include "shell/document_controller.h"

UnpackController::UnpackController(DocumentController& document, QCheckBox* box, QObject* parent)
    : QObject(parent), document_(document), box_(box) {
    connect(box_, &QCheckBox::toggled, this, &UnpackController::Choose);
}

void UnpackController::addActions(QMenu* view) {
    action_ = view->addAction(tr("Show &Unpacked"));
    action_->setCheckable(true);
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(action_, &QAction::toggled, this, &UnpackController::Choose);
}

void UnpackController::Choose(bool unpacked) {
    {
        const QSignalBlocker boxQuiet(box_);
        const QSignalBlocker actionQuiet(action_);
        box_->setChecked(unpacked);
        action_->setChecked(unpacked);
    }
    document_.session().SetShowUnpacked(unpacked);
    document_.update(true);
}
