// A line of text that never reaches past its place: cut with "..." where it is too long (the
// whole text stays its text, for the tooltip), leaving room at its right for a widget placed
// after it.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

    // Keeps this many pixels at the right free of text.
    void setReservedRight(int pixels);
    // How wide the text is as it is drawn.
    int shownWidth() const;

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString Shown() const;

    int reserved_ = 0;
};
