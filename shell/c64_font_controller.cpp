#include "shell/c64_font_controller.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>

#include <algorithm>

#include "shell/c64_text.h"
#include "shell/directory_model.h"
#include "shell/file_list.h"
#include "shell/list_cell_delegate.h"

using namespace kestrune;

C64FontController::C64FontController(FileList* list, const QFont& paneFont, QObject* parent)
    : QObject(parent),
      list_(list),
      paneCell_(std::max(1, QFontMetrics(paneFont).horizontalAdvance(QLatin1Char('M')))) {}

C64FontController::~C64FontController() = default;

void C64FontController::addActions(QMenu* view) {
    c64Font_ = view->addAction(tr("C64 &Font"));
    c64Font_->setCheckable(true);
    lowerCase_ = view->addAction(tr("&Lower Case Set (Shift+C=)"));
    lowerCase_->setCheckable(true);
    if (!C64TextPainter::FontAvailable()) {
        c64Font_->setEnabled(false);
        c64Font_->setStatusTip(tr("The Sixtyfour font (fonts-sixtyfour) is not installed"));
    }
    {
        const QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
        c64Font_->setChecked(c64Font_->isEnabled() &&
                             settings.value(QStringLiteral("view/c64Font"), false).toBool());
        lowerCase_->setChecked(settings.value(QStringLiteral("view/lowerCase"), false).toBool());
    }
    // A choice is remembered when it is made.
    const auto choose = [this] {
        QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("Kestrune"));
        settings.setValue(QStringLiteral("view/c64Font"), c64Font_->isChecked());
        settings.setValue(QStringLiteral("view/lowerCase"), lowerCase_->isChecked());
        Apply();
    };
    connect(c64Font_, &QAction::toggled, this, choose);
    connect(lowerCase_, &QAction::toggled, this, choose);
}

void C64FontController::applyRemembered() {
    Apply();
}

Charset C64FontController::charset() const {
    return lowerCase_->isChecked() ? Charset::LowerUpperCase : Charset::UpperCaseGraphics;
}

void C64FontController::Apply() {
    lowerCase_->setEnabled(c64Font_->isChecked());
    if (c64Font_->isChecked()) {
        // The panes keep their font: the characters that stand for PETSCII codes are drawn in
        // the C64's set in the cells of the pane's own characters, so every column stays where
        // it is.
        panes_ = std::make_unique<C64TextPainter>(paneCell_);
    } else {
        panes_.reset();
        names_.reset();
        list_->horizontalHeader()->resizeSection(ColumnFileName,
                                                 kListColumns[ColumnFileName].width);
        list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
        static_cast<ListCellDelegate*>(list_->itemDelegate())->setC64Text(nullptr, charset());
    }
    fitNames();
    emit changed();
}

void C64FontController::fitNames() {
    if (c64Font_ == nullptr || !c64Font_->isChecked()) return;
    // Sixteen characters in square cells as large as the list's width lets the name column be
    // beside the others (each C64 pixel two at most), so that no column is pushed out of sight.
    QHeaderView* header = list_->horizontalHeader();
    int others = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        if (column != ColumnFileName) others += header->sectionSize(column);
    }
    const int room = list_->viewport()->width() - others - 12;
    const int cell = std::clamp(room / 16, 8, 16);
    if (names_ && names_->cellSize() == cell) return;
    names_ = std::make_unique<C64TextPainter>(cell);
    header->resizeSection(ColumnFileName, 16 * cell + 12);
    list_->verticalHeader()->setDefaultSectionSize(
        std::max(cell + 4, list_->fontMetrics().height() + 4));
    static_cast<ListCellDelegate*>(list_->itemDelegate())->setC64Text(names_.get(), charset());
    list_->viewport()->update();
}
