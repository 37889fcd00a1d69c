#include "shell/elided_label.h"

#include <QPainter>
#include <QStyle>

void ElidedLabel::setReservedRight(int pixels) {
    if (pixels == reserved_) return;
    reserved_ = pixels;
    update();
}

int ElidedLabel::shownWidth() const {
    return fontMetrics().horizontalAdvance(Shown());
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::Shown() const {
    const int room = std::max(0, contentsRect().width() - reserved_);
    return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect room = contentsRect();
    room.setRight(room.right() - reserved_);
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          Shown(), foregroundRole());
}
