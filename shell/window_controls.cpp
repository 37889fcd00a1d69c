#include "shell/window_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include "shell/address_box.h"
#include "shell/browser_pane.h"
#include "shell/dialog_template.h"
#include "shell/dialog_units.h"
#include "shell/directory_header.h"
#include "shell/disk_pane.h"
#include "shell/elided_label.h"
#include "shell/file_list.h"
#include "shell/picture_view.h"
#include "shell/split_handle.h"
#include "shell/template_layout.h"
#include "shell/text_pane.h"
#include "viewer/view_table.h"

using namespace kestrune;

QString ViewLabel(ViewMode view) {
    const std::string_view label = RowOfView(view).label;
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

QSize FittedToScreen(const QWidget* window, QSize size) {
    const QSize available = window->screen()->availableSize() -
                            QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return size.boundedTo(available);
}

namespace {

QWidget* MakeControl(const ControlTemplate& control, WindowControls& made) {
    QWidget* const client = made.client;
    const QString text =
        QString::fromLatin1(control.text.data(), static_cast<qsizetype>(control.text.size()));
    switch (control.kind) {
        case ControlKind::Label:
            // The status line is cut with "..." where it is too long; its tooltip holds it.
            if (control.id == IDC_STATUS) return made.status = new ElidedLabel(text, client);
            return new QLabel(text, client);
        case ControlKind::Field: {
            auto* field = new QLabel(text, client);
            field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            const Qt::Alignment across = control.id == IDC_DISK_NAME     ? Qt::AlignLeft
                                         : control.id == IDC_BLOCKS_FREE ? Qt::AlignRight
                                                                         : Qt::AlignHCenter;
            field->setAlignment(across | Qt::AlignVCenter);
            constexpr std::array<ControlId, 4> kFieldIds = {IDC_DISK_NAME, IDC_DISK_ID,
                                                            IDC_DOS_TYPE, IDC_BLOCKS_FREE};
            for (std::size_t i = 0; i < kFieldIds.size(); ++i) {
                if (control.id == kFieldIds[i]) made.fields[i] = field;
            }
            return field;
        }
        case ControlKind::Radio: {
            // Each view button has its key (Alt and a letter); Tab reaches the checked one and
            // the arrow keys move through them.
            const int shown = control.id - IDC_RADIO_BASIC;
            auto* radio = new QRadioButton(ViewLabel(static_cast<ViewMode>(shown)), client);
            radio->setFocusPolicy(Qt::TabFocus);
            made.viewButtons->addButton(radio, shown);
            return radio;
        }
        case ControlKind::Edit: {
            QLineEdit* edit = nullptr;
            if (control.id == IDC_START_ADDRESS) {
                edit = made.address = new AddressBox(client);
                edit->setText(text);
            } else {
                edit = new QLineEdit(client);
                if (control.id == IDC_SEARCH) {
                    // The template's text is what the box says while it is empty.
                    edit->setPlaceholderText(text);
                    made.search = edit;
                } else {
                    edit->setText(text);
                }
            }
            return edit;
        }
        case ControlKind::List:
            made.list = new FileList(client);
            made.list->setHorizontalHeader(new DirectoryHeader(made.list));
            return made.list;
        case ControlKind::Browser:
            return made.browser = new BrowserPane(client);
        case ControlKind::Pane: {
            const bool wraps = control.id == IDC_SCRCODE || control.id == IDC_PETSCII;
            auto* pane = new TextPane(wraps ? TextPane::Wrap::Words : TextPane::Wrap::None, client);
            const ViewMode view = control.id == IDC_ASSEMBLY  ? ViewAssembly
                                  : control.id == IDC_HEX     ? ViewHex
                                  : control.id == IDC_PETSCII ? ViewPetscii
                                                              : ViewScrCode;
            made.panes[view] = pane;
            return pane;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, client);
            if (control.id == IDC_DEFAULT_BUTTON) made.defaultButton = button;
            if (control.id == IDC_REVERT) made.revert = button;
            return button;
        }
    }
    return nullptr;
}

}  // namespace

WindowControls MakeWindowControls(QWidget* window, const Session& session) {
    WindowControls made;
    made.client = new QWidget(window);
    made.viewButtons = new QButtonGroup(window);
    std::vector<QWidget*> widgets;
    for (const ControlTemplate& control : MainWindowTemplate) {
        QWidget* widget = MakeControl(control, made);
        widget->setVisible(control.visible);
        widget->setEnabled(control.enabled);
        if (control.id != IDC_NONE) widget->setObjectName(QString::number(control.id));
        widgets.push_back(widget);
    }
    made.layout = new TemplateLayout(made.client, widgets, BaseUnitsOf(window->font()));
    // The views the template has no button for get theirs after its last.
    for (const ViewRow& row : ViewTable) {
        if (made.viewButtons->button(row.view) != nullptr) continue;
        auto* radio = new QRadioButton(ViewLabel(row.view), made.client);
        radio->setObjectName(QString::fromLatin1(row.key.data(), row.key.size()) +
                             QStringLiteral("Button"));
        radio->setFocusPolicy(Qt::TabFocus);
        made.viewButtons->addButton(radio, row.view);
        made.layout->addViewButton(radio);
    }
    made.unpacked = new QCheckBox(QObject::tr("&Unpacked"), made.client);
    made.unpacked->setObjectName(QStringLiteral("unpackedBox"));
    made.unpacked->setToolTip(QObject::tr(
        "Show a packed program as what it unpacks to (Ctrl+U): it is run until it has"));
    made.unpacked->setFocusPolicy(Qt::TabFocus);
    made.layout->addViewButton(made.unpacked);
    made.picturePane = new PictureView(made.client);
    made.picturePane->setObjectName(QStringLiteral("picturePane"));
    made.picturePane->hide();
    made.layout->addPaneOverBrowser(made.picturePane);
    made.diskPane = new DiskPane(session, made.client);
    made.diskPane->setObjectName(QStringLiteral("diskPane"));
    made.diskPane->hide();
    made.layout->addPaneOverBrowser(made.diskPane);
    made.sysLink = new QLabel(made.client);
    made.sysLink->setObjectName(QStringLiteral("sysLink"));
    made.sysLink->setTextFormat(Qt::RichText);
    made.sysLink->hide();
    made.layout->setStatusLink(made.status, made.sysLink);
    // The divider between the list and the panes.
    made.splitHandle = new SplitHandle(made.client);
    made.splitHandle->setObjectName(QStringLiteral("splitHandle"));
    made.layout->setSplitHandle(made.splitHandle);

    // Tab goes from the list to the address box, the view buttons, the pane on show (hidden
    // panes are passed over), the search box and Revert.
    std::vector<QWidget*> order = {made.list, made.address};
    for (const ViewRow& row : ViewTable)
        order.push_back(made.viewButtons->button(row.view));
    order.insert(order.end(),
                 {made.unpacked, made.browser, made.panes[ViewAssembly], made.panes[ViewHex],
                  made.panes[ViewPetscii], made.panes[ViewScrCode], made.diskPane, made.picturePane,
                  made.search, made.revert});
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    return made;
}
