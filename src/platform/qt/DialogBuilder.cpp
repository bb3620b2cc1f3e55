/*
 * Turns a dialog template into Qt widgets. The window's title, flags, font and size are set first;
 * then each item is created, by the caller's factory if it returns a widget and as a standard
 * control otherwise, and is named, placed and given its starting state. The object name derived
 * from the id is the only link between an item and its widget, and GetDlgItem searches by it.
 */
#include "platform/qt/DialogBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "platform/qt/ComboBox.h"
#include "platform/qt/DialogStyle.h"
#include "platform/qt/DialogUnits.h"
#include "res/IconTable.h"
#include "res/Resource.h"

namespace {

// Id 1001 becomes "ctl1001". Creation and lookup both go through here, so the format can change
// only in this one place.
QString ControlName(int nId) {
    return QStringLiteral("ctl%1").arg(nId);
}

bool Has(uint32_t style, uint32_t bit) {
    return (style & bit) != 0;
}

QWidget* CreateStandardControl(const DlgItem& item, QWidget& parent) {
    const QString caption = QString::fromUtf8(item.caption);
    switch (item.kind) {
        case CtlKind::PushButton: {
            auto* button = new QPushButton(caption, &parent);
            // Only a default button reacts to Enter; the others wait for a click.
            button->setAutoDefault(Has(item.style, BS_DEFPUSHBUTTON));
            button->setDefault(Has(item.style, BS_DEFPUSHBUTTON));
            return button;
        }
        case CtlKind::CheckBox: {
            auto* box = new QCheckBox(caption, &parent);
            box->setStyle(GetDialogControlStyle());
            return box;
        }
        case CtlKind::Edit: {
            auto* edit = new QLineEdit(caption, &parent);
            // Dropped files belong to the window, not to the edit they happen to land on.
            edit->setAcceptDrops(false);
            if (Has(item.style, ES_RIGHT)) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return edit;
        }
        case CtlKind::Tab:
            return new QTabBar(&parent);
        case CtlKind::ListView: {
            auto* list = new QTreeWidget(&parent);
            list->setRootIsDecorated(false);
            // A new QTreeWidget has one column; this leaves the list with none until columns are
            // set up.
            list->setColumnCount(0);
            list->header()->setStretchLastSection(false);
            // A list view selects several rows, with Ctrl and Shift, unless its style limits
            // it to one; no list of the templates does.
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            if (Has(item.style, LVS_EX_FULLROWSELECT))
                list->setSelectionBehavior(QAbstractItemView::SelectRows);
            return list;
        }
        case CtlKind::ComboBox: {
            auto* combo = new QComboBox(&parent);
            // Set before any entry is added: the flag only decides where new entries go and does
            // not reorder those already present.
            SetComboSorted(*combo, Has(item.style, CBS_SORT));
            return combo;
        }
        case CtlKind::Static: {
            auto* label = new QLabel(caption, &parent);
            // By default QLabel detects rich text, and a caption containing tags would be rendered
            // as markup.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment((Has(item.style, SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) |
                                Qt::AlignTop);
            return label;
        }
        case CtlKind::GroupBox: {
            auto* group = new QGroupBox(caption, &parent);
            group->setStyle(GetDialogControlStyle());
            return group;
        }
        case CtlKind::Icon: {
            auto* label = new QLabel(&parent);
            // The caption holds one leading character and then the icon's number, so "#128" loads
            // 128. A caption without a valid number gives 0.
            const QIcon icon = LoadResIcon(QByteArray(item.caption).mid(1).toInt());
            label->setPixmap(icon.pixmap(QSize(32, 32)));
            return label;
        }
    }
    return nullptr;
}

Qt::WindowFlags WindowFlagsOf(uint32_t style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint;
    // This assignment replaces the flags, so it has to come before the lines that add buttons.
    if (Has(style, WS_EX_APPWINDOW)) flags = Qt::Window | Qt::WindowTitleHint;
    if (Has(style, WS_SYSMENU)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Has(style, WS_MINIMIZEBOX)) flags |= Qt::WindowMinimizeButtonHint;
    if (Has(style, WS_MAXIMIZEBOX)) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

}  // namespace

void CreateDialogFromTemplate(QDialog& dlg, const DlgTemplate& dlgTemplate,
                              const ControlFactory& factory) {
    dlg.setWindowTitle(QString::fromUtf8(dlgTemplate.caption));
    // Changing window flags hides a widget that is already visible, so the template is applied
    // before the dialog is shown.
    dlg.setWindowFlags(WindowFlagsOf(dlgTemplate.style));
    dlg.setAcceptDrops(Has(dlgTemplate.style, WS_EX_ACCEPTFILES));
    dlg.setFont(DialogFont(dlgTemplate.nFontPoints));

    const QSize client(DluToPixelsX(dlgTemplate.cx), DluToPixelsY(dlgTemplate.cy));
    // Only a dialog with a thick frame can be resized by the user; the others are locked to the
    // template's size.
    if (Has(dlgTemplate.style, WS_THICKFRAME))
        dlg.resize(client);
    else
        dlg.setFixedSize(client);

    for (const DlgItem& item : dlgTemplate.items) {
        // A factory may return null for items it does not handle. Widgets it does create should be
        // direct children of dlg, or GetDlgItem will not find them.
        QWidget* control = factory ? factory(item, dlg) : nullptr;
        if (!control) control = CreateStandardControl(item, dlg);
        // Items with IDC_STATIC get no name here, so they cannot be looked up by id.
        if (item.nId != IDC_STATIC) control->setObjectName(ControlName(item.nId));
        control->setGeometry(DluToPixels(item.x, item.y, item.cx, item.cy));
        // Must follow setGeometry, which would put the template's size back; the position is kept.
        if (item.kind == CtlKind::Icon) control->resize(32, 32);
        control->setEnabled(!(item.start & START_DISABLED));
        // An explicitly hidden child stays hidden when the dialog is shown, while the others
        // appear along with it.
        control->setVisible(!(item.start & START_HIDDEN));
        // Group boxes only frame their neighbours: underneath, they never take their clicks.
        if (item.kind == CtlKind::GroupBox) control->lower();
    }
}

// Returns null when no direct child carries the id. A control moved into another container is no
// longer found.
QWidget* GetDlgItem(const QWidget& dlg, int nId) {
    return dlg.findChild<QWidget*>(ControlName(nId), Qt::FindDirectChildrenOnly);
}

// An id without a resource path gives a null icon, whose pixmap is empty.
QIcon LoadResIcon(int nId) {
    const char* path = FindIconResource(nId);
    return path ? QIcon(QString::fromLatin1(path)) : QIcon();
}
