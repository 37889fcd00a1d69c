// Where the main window's controls stand, computed in one place for every size of the window: the
// template's controls at their start rectangles (in dialog units of the window's font), moved and
// grown by the template's resizing rules as the window grows past its start size, and by where
// the user left the divider between the file list and the panes; the view buttons the template
// has no place for after its last; the panes that take the browser's place (Disk, Picture); the
// divider's handle; and the link that follows the status text inside the status line.
#pragma once

#include <QLayout>
#include <QRect>

#include <span>
#include <vector>

#include "shell/dialog_template.h"
#include "shell/dialog_units.h"

class ElidedLabel;
class QLabel;

class TemplateLayout : public QLayout {
    Q_OBJECT

  public:
    // widgets are the template's controls, in its order, all children of client.
    TemplateLayout(QWidget* client, std::span<QWidget* const> widgets, const DialogBaseUnits& base);
    ~TemplateLayout() override;

    // A view button placed after the template's last, and the template widened to fit them.
    void addViewButton(QWidget* button);
    // A pane that stands where the browser pane stands.
    void addPaneOverBrowser(QWidget* pane);
    void setSplitHandle(QWidget* handle);
    // The link in the status line: it follows the text, which gives up room for it.
    void setStatusLink(ElidedLabel* status, QLabel* link);
    // The disk name field gives up width to the list down to this.
    void setSmallestNameWidth(int width);

    // The client's size at start, and the least width it takes.
    QSize startSize() const;
    int leastWidth() const;
    // The start rectangle of the template control with this id.
    QRect startRect(ControlId id) const;
    // Where the user left the divider, past its start; setting it places the controls anew.
    int split() const;
    void setSplit(int split);
    // The divider's place in the client as it is now: split() kept within what the size allows.
    int shownSplit() const;

    // Places the status link after the status text as it is now.
    void placeStatusLink();

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    int SplitFor(int dW) const;
    std::size_t IndexOf(ControlId id) const;

    std::vector<QWidget*> widgets_;     // in template order
    std::vector<QRect> templateRects_;  // as the template draws them
    std::vector<QRect> startRects_;     // widened for the view buttons after the template's
    QSize templateSize_;
    QSize startSize_;
    std::vector<QWidget*> viewButtons_;
    std::vector<QWidget*> overBrowser_;
    QWidget* splitHandle_ = nullptr;
    ElidedLabel* status_ = nullptr;
    QLabel* statusLink_ = nullptr;
    int split_ = 0;
    int minSplit_ = 0;
    std::vector<QLayoutItem*> items_;
};
