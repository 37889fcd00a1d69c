// View > C64 Font and Lower Case Set: the list's names, the disk name and the characters of the
// HEX/ASCII, PETSCII and ScrCode panes drawn in the C64's own character sets, upper case and
// graphics or, as after Shift+C=, lower and upper case. The choice is remembered between runs.
#pragma once

#include <QObject>

#include <memory>

#include "text/c64_charsets.h"

class C64TextPainter;
class FileList;
class QAction;
class QFont;
class QMenu;

class C64FontController : public QObject {
    Q_OBJECT

  public:
    // paneFont is the panes' own font, whose cells the characters keep.
    C64FontController(FileList* list, const QFont& paneFont, QObject* parent);
    ~C64FontController() override;

    void addActions(QMenu* view);
    // Takes the choice as it was left (once the panes are made).
    void applyRemembered();

    kestrune::Charset charset() const;
    // The painters of the list's names and of the panes' characters; none while the C64 font is
    // off.
    const C64TextPainter* namePainter() const { return names_.get(); }
    const C64TextPainter* panePainter() const { return panes_.get(); }

    // The list's names in cells as large as the list's width lets them be.
    void fitNames();

  signals:
    void changed();

  private:
    void Apply();

    FileList* list_;
    int paneCell_;
    QAction* c64Font_ = nullptr;
    QAction* lowerCase_ = nullptr;
    std::unique_ptr<C64TextPainter> names_;
    std::unique_ptr<C64TextPainter> panes_;
};
