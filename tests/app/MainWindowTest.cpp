/*
 * Checks the main window against its dialog template and against numbers worked out by hand, then
 * works it with clicks, keys, menus, size changes and dropped files. Each test builds a window of
 * its own, so none depends on what another has done. Clicks that must find their own target go
 * through the window handle, which hands them to the widget under the pointer. Menus, modal boxes
 * and loads are handled by timers and timed waits, because they may finish after the call that
 * started them or run a loop inside it. The closing tests count threads to show that the workers
 * have ended.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <set>

#include "ShownDialog.h"
#include "TestSupport.h"
#include "app/AboutDlg.h"
#include "app/HelpText.h"
#include "app/PassWatch.h"
#include "app/WindowLayout.h"
#include "list/NimbrelList.h"
#include "platform/qt/DialogBuilder.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtText.h"
#include "res/Resource.h"

namespace {

QString CellText(const NimbrelList& list, int row, int column) {
    WStr text;
    return list.OnGetDispInfo(row, column, text) ? ToQString(text) : QStringLiteral("<none>");
}

// The names are meant for inherits(), so a derived class passes too. ListView asks only for the
// scroll area, the base that the log list and the device tree have in common.
const char* ExpectedClass(CtlKind kind) {
    switch (kind) {
        case CtlKind::PushButton:
            return "QPushButton";
        case CtlKind::CheckBox:
            return "QCheckBox";
        case CtlKind::Edit:
            return "QLineEdit";
        case CtlKind::Tab:
            return "QTabBar";
        case CtlKind::ListView:
            return "QAbstractScrollArea";
        case CtlKind::ComboBox:
            return "QComboBox";
        case CtlKind::Static:
        case CtlKind::Icon:
            return "QLabel";
        case CtlKind::GroupBox:
            return "QGroupBox";
    }
    // Reached only by a value outside the enum; no widget inherits a class with an empty name, so
    // the caller's check then fails.
    return "";
}

// QAbstractButton covers push buttons and check boxes alike. A widget of a class not named here
// gives an empty string, so its caption in the template has to be empty as well.
QString CaptionOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    return {};
}

const DlgTemplate& MainTemplate() {
    return *FindDlgTemplate(IDD_NIMBREL_DIALOG);
}

// Opens the window menu with a right click on the window's background, left of the
// "Device select" group; through the window, so that the platform turns the click into a
// context-menu request.
QMenu* OpenWindowMenu(CNimbrelDlg& dlg) {
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, QPoint(3, 3));
    QMenu* menu = nullptr;
    // The menu may open only after the click has returned, so the active popup is polled; when the
    // wait runs out the result is null, which the callers assert on.
    const bool open = QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return open ? menu : nullptr;
}

// Clicks the entry with that text; false when the menu has no such enabled entry.
bool ChooseEntry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        // A disabled entry counts as missing and is not clicked, so the menu stays open for
        // another try. The text is compared with its "&" included.
        if (action->text() != text || !action->isEnabled()) continue;
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
        return true;
    }
    return false;
}

TEST(MainWindow, EveryControlStandsWhereTheTemplatePutsIt) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    EXPECT_EQ(dlg.windowTitle(), "Pellucor");
    for (const DlgItem& item : MainTemplate().items) {
        if (item.nId == IDC_STATIC) continue;
        SCOPED_TRACE(item.nId);
        QWidget* control = GetDlgItem(dlg, item.nId);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(ExpectedClass(item.kind)));
        // An edit can start with a value of its own, as the font size does with 8, so its text is
        // not held against the template.
        if (item.kind != CtlKind::Edit) {
            EXPECT_EQ(CaptionOf(control), item.caption);
        }
        EXPECT_TRUE(control->isVisible());
        // The list and the status line have been moved by the first size change.
        if (item.nId != IDC_LIST_LOG && item.nId != IDC_STATIC_STATUS) {
            EXPECT_EQ(control->geometry(), DluToPixels(item.x, item.y, item.cx, item.cy));
        }
    }
    // Labels and group boxes have no number: find each by its caption and place.
    const QList<QWidget*> children = dlg.findChildren<QWidget*>();
    for (const DlgItem& item : MainTemplate().items) {
        if (item.nId != IDC_STATIC) continue;
        const QRect place = DluToPixels(item.x, item.y, item.cx, item.cy);
        // geometry() is relative to the parent, so this finds only controls placed directly in the
        // window's coordinates, group boxes and labels side by side with what they surround.
        const bool found = std::any_of(children.begin(), children.end(), [&](QWidget* w) {
            return CaptionOf(w) == item.caption && w->geometry() == place &&
                   w->inherits(ExpectedClass(item.kind));
        });
        EXPECT_TRUE(found) << item.caption;
    }
}

// The Process box came after the others: it and its label fit in beside them, so that no
// other control had to move, and above the list's fixed top.
TEST(MainWindow, TheProcessBoxTakesARoomOfItsOwn) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    const auto label = std::find_if(labels.begin(), labels.end(),
                                    [](const QLabel* l) { return l->text() == "Process : "; });
    ASSERT_NE(label, labels.end());
    const QRect tagRemove = dlg.m_editTagRemove->geometry();
    EXPECT_EQ(dlg.m_editProcess->x(), tagRemove.x()) << "under the tag filter's edits";
    EXPECT_EQ(dlg.m_editProcess->height(), tagRemove.height());
    const QRect clientTemplate = DluToPixels(0, 0, MainTemplate().cx, MainTemplate().cy);
    for (const QWidget* added :
         {static_cast<QWidget*>(dlg.m_editProcess), static_cast<QWidget*>(*label)}) {
        SCOPED_TRACE(added == dlg.m_editProcess ? "box" : "label");
        EXPECT_TRUE(clientTemplate.contains(added->geometry()));
        EXPECT_LT(added->geometry().bottom(), LogListRect(dlg.width(), dlg.height()).top);
        // Group boxes are left out because they enclose other controls, the list and the status
        // line because a size change moves them off their template places.
        for (const DlgItem& item : MainTemplate().items) {
            if (item.kind == CtlKind::GroupBox || item.nId == IDC_LIST_LOG ||
                item.nId == IDC_STATIC_STATUS)
                continue;
            const QRect other = DluToPixels(item.x, item.y, item.cx, item.cy);
            // The template holds the box and its label too; an item with exactly the same
            // rectangle is taken to be the control itself.
            if (other == added->geometry()) continue;
            EXPECT_FALSE(other.intersects(added->geometry())) << item.nId << " " << item.caption;
        }
    }
}

TEST(MainWindow, ControlsStartInTheirStates) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    // Control numbers. A box that is not in the second set must start unchecked, and a control
    // that is not in the first must be enabled.
    const std::set<int> disabled = {1000, 1001, 1002, 1011, 1031, 1032, 1035};
    const std::set<int> checked = {1003, 1004, 1005, 1006, 1007, 1014, 1015, 1016, 1017,
                                   1018, 1019, 1023, 1024, 1025, 1026, 1027, 1028, 1029};
    // The numbers must run without a gap, since each has to find a control. One numbered above
    // IDC_EDIT_PROCESS is not looked at until this bound moves.
    for (int nId = 1000; nId <= IDC_EDIT_PROCESS; ++nId) {
        SCOPED_TRACE(nId);
        QWidget* control = GetDlgItem(dlg, nId);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isEnabled(), !disabled.count(nId));
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            EXPECT_EQ(box->isChecked(), checked.count(nId) == 1);
        }
    }
    // A few places worked out by hand: 1.5 pixels per horizontal, 1.625 per vertical unit.
    EXPECT_EQ(GetDlgItem(dlg, IDC_CHK_VERBOSE)->geometry(), QRect(312, 31, 59, 15));
    EXPECT_EQ(GetDlgItem(dlg, IDC_COMBO_CODE_PAGE)->geometry(), QRect(317, 150, 147, 20));
    EXPECT_EQ(GetDlgItem(dlg, IDC_LIST_DEVICES)->geometry(), QRect(14, 52, 164, 91));

    EXPECT_EQ(dlg.m_editFontSize->text(), "8");
    EXPECT_EQ(dlg.m_editFontSize->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    ASSERT_EQ(dlg.m_tab->count(), 1);
    EXPECT_EQ(dlg.m_tab->tabText(0), "Log");
    EXPECT_TRUE(dlg.m_comboCodePage->currentText().startsWith("UTF-8 - 65001"));
    EXPECT_EQ(dlg.m_engine.m_nCodePage, 65001);
    QStringList entries;
    for (int i = 0; i < dlg.m_comboCodePage->count(); ++i)
        entries << dlg.m_comboCodePage->itemText(i);
    // Where the machine's own locale uses code page 949, the entry carries the suffix, so either
    // spelling will do; exactly one entry has it in any case.
    EXPECT_TRUE(entries.contains("Korean - 949") || entries.contains("Korean - 949 (this locale)"));
    EXPECT_EQ(entries.filter(" (this locale)").size(), 1);
    QStringList sorted = entries;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(entries, sorted);

    const char* headings[] = {"Line", "Date", "Time",     "Log LV",
                              "Pid",  "Tag",  "Bookmark", "Message"};
    const int widths[] = {50, 50, 100, 20, 50, 100, 100, 800};
    QHeaderView* header = dlg.m_list->GetHeaderCtrl();
    ASSERT_EQ(header->count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(header->model()->headerData(i, Qt::Horizontal).toString(), headings[i]);
        // The 100 given for Bookmark in the table is not compared, because a hidden column has
        // width 0.
        EXPECT_EQ(header->sectionSize(i), i == 6 ? 0 : widths[i]);  // Bookmark starts hidden
    }
    EXPECT_EQ(dlg.m_listDevices->headerItem()->text(0), "Device");
    EXPECT_EQ(dlg.m_listDevices->columnWidth(0), 160);
    EXPECT_TRUE(dlg.m_engine.GetFilePath().empty());
    EXPECT_FALSE(dlg.m_engine.IsPassPending());
    // The list is filled with the help lines at the start, yet no pass has run: a count above 0
    // here would upset tests that wait for their first one.
    EXPECT_EQ(dlg.m_logView.GetPassesFinished(), 0);
}

TEST(MainWindow, CheckBoxesTakeTheirClicksInsideGroupBoxes) {
    ShownDialog shown;
    for (const DlgItem& item : MainTemplate().items) {
        auto* box = qobject_cast<QCheckBox*>(GetDlgItem(shown.dlg, item.nId));
        // Items that are not check boxes give null here and are skipped; a disabled box would not
        // take the click.
        if (!box || !box->isEnabled()) continue;
        SCOPED_TRACE(item.nId);
        const bool before = box->isChecked();
        // The middle of the box: the indicator for a box without caption.
        const QPoint point =
            box->text().isEmpty() ? QPoint(7, box->height() / 2) : box->rect().center();
        // Through the window: the widget under the pointer takes the click.
        QTest::mouseClick(shown.dlg.windowHandle(), Qt::LeftButton, {},
                          box->mapTo(&shown.dlg, point));
        EXPECT_NE(box->isChecked(), before);
    }
}

TEST(MainWindow, ListShowsTheHelpLines) {
    ShownDialog shown;
    const NimbrelList& list = *shown.dlg.m_list;
    ASSERT_EQ(list.GetItemCount(), 23);
    const auto lines = HelpLines();
    ASSERT_EQ(lines.size(), 23u);
    for (int row = 0; row < 23; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(CellText(list, row, 0), QString::number(row + 1));
        EXPECT_EQ(CellText(list, row, 7), QString::fromUtf8(lines[row]));
        // Only the Line and the Message column carry text in a help row; the six between them must
        // exist and be empty.
        for (int column = 1; column <= 6; ++column) EXPECT_EQ(CellText(list, row, column), "");
    }
    EXPECT_EQ(CellText(list, 0, 7), "Version : 1.04");
    EXPECT_EQ(CellText(list, 2, 7), QString::fromUtf8("* 1.04v : 디바이스 선택 추가"));
    EXPECT_EQ(CellText(list, 21, 7), QString::fromUtf8("최신버전은 아래 링크(우클릭 복사)"));
    // Rows count from 0, so 23 is the first one past the end.
    EXPECT_EQ(CellText(list, 23, 0), "<none>");
}

TEST(MainWindow, EnterAndEscapeNeverCloseTheWindow) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    const QFont listFont = dlg.m_list->font();
    // A new size is entered but not applied, so that an Enter which did press the "OK" button
    // would change the list's font and be caught by the comparison at the end.
    dlg.m_editFontSize->setText("12");
    for (QLineEdit* edit : {dlg.m_editWordFind, dlg.m_editGotoLine, dlg.m_editFontSize}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        QTest::keyClick(edit, Qt::Key_Escape);
    }
    // Enter on the focused "OK" beside the font size presses nothing either.
    auto* apply = qobject_cast<QPushButton*>(GetDlgItem(dlg, IDC_BTN_APPLY_FONT));
    apply->setFocus();
    QTest::keyClick(apply, Qt::Key_Return);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QTest::keyClick(dlg.m_list, Qt::Key_Escape);
    QTest::keyClick(&dlg, Qt::Key_F1);
    QApplication::processEvents();
    // QDialog gives 0 both for a dialog still open and for a rejected one, so the result alone
    // would miss an Escape that closed the window; it only rules out that the dialog was accepted.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.m_list->font(), listFont);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MainWindow, AboutBoxOpensFromTheWindowMenu) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    QMenu* menu = OpenWindowMenu(dlg);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.back()->text(), "&About Pellucor...");

    QStringList texts;
    QString title;
    bool iconShown = false;
    // The About box runs modally: look at it and close it from inside its own loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        title = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) texts << label->text();
            if (!label->pixmap().isNull()) iconShown = true;
        }
        auto* ok = qobject_cast<QPushButton*>(GetDlgItem(*box, IDOK));
        texts << ok->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    poll.start(10);
    ASSERT_TRUE(ChooseEntry(*menu, "&About Pellucor..."));
    // What the box showed was copied out, so the checks below do not need it to be still there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }));
    EXPECT_EQ(title, "About Pellucor");
    EXPECT_TRUE(texts.contains("Pellucor, Version 1.00"));
    EXPECT_TRUE(texts.contains("OK"));
    // Two labels with text and the caption of the button. The label with the icon has no text and
    // is counted by its picture only.
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(iconShown);
    // The title is noted before OK is pressed, so having it does not mean that the box has gone.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(dlg.isVisible());

    // A right click on a control is the control's own.
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {},
                      dlg.m_chkVerbose->geometry().center());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(MainWindow, OtherWindowMenuCommandsBehaveAsUsual) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    const QSize normal = dlg.size();
    QMenu* menu = OpenWindowMenu(dlg);
    ASSERT_NE(menu, nullptr);
    // Nothing is clicked for a disabled entry, so the same menu is still open for the next choice.
    EXPECT_FALSE(ChooseEntry(*menu, "&Restore"));  // not maximised yet
    ASSERT_TRUE(ChooseEntry(*menu, "Ma&ximize"));
    // The state can change before the new size arrives, so both are awaited; the list's place is
    // worked out from the size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.isMaximized() && dlg.size() != normal; }));
    QApplication::processEvents();
    EXPECT_EQ(dlg.m_list->geometry(), QRect(50, 172, dlg.width() - 61, dlg.height() - 195));

    menu = OpenWindowMenu(dlg);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ChooseEntry(*menu, "&Restore"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.isMaximized() && dlg.size() == normal; }));

    menu = OpenWindowMenu(dlg);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ChooseEntry(*menu, "&Close"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }));
    EXPECT_FALSE(dlg.m_engine.m_bRefilterRun);
}

TEST(MainWindow, SizeChangesMoveTheListAndTheStatusLine) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    // For 700 by 260 the list gets 639 by 65 pixels and the status line starts at y 240. For 60 by
    // 190 the list's size comes to -1 by -5, while the status line still has 40 by 20.
    const QSize sizes[] = {{921, 494}, {1300, 900}, {700, 260}, {60, 190}, {1000, 600}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        dlg.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.size() == size; }));
        QApplication::processEvents();
        const int cx = size.width(), cy = size.height();
        // Too small a window leaves the list no room at all: it vanishes.
        EXPECT_EQ(dlg.m_list->geometry(), QRect(50, 172, cx - 61, cy - 195));
        EXPECT_EQ(dlg.m_staticStatus->geometry(), QRect(10, cy - 20, cx - 20, 20));
        EXPECT_EQ(dlg.m_logView.GetListHeight(), dlg.m_list->height());
        // Every other control keeps its place.
        EXPECT_EQ(GetDlgItem(dlg, IDC_BTN_STOP)->geometry(), DluToPixels(582, 91, 24, 14));
    }
}

TEST(MainWindow, FontSizeAppliesToTheListOnly) {
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    const int dpi = dlg.m_list->logicalDpiY();
    const QFont dialogFont = dlg.font();
    // A minus sign is dropped, and a leading space or text after the digits is ignored: "-20"
    // gives 20 points and " 9pt" gives 9.
    struct Case {
        const char* text;
        int points;
    } cases[] = {{"12", 12}, {"8", 8}, {"-20", 20}, {" 9pt", 9}, {"30", 30}};
    auto* apply = GetDlgItem(dlg, IDC_BTN_APPLY_FONT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dlg.m_editFontSize->selectAll();
        QTest::keyClicks(dlg.m_editFontSize, c.text);
        ASSERT_EQ(dlg.m_editFontSize->text(), c.text);
        QTest::mouseClick(apply, Qt::LeftButton);
        const QFont font = dlg.m_list->font();
        // The size in tenths of a point times the dots per inch, over 720. At 96 dots per inch 12
        // points are 16 pixels, and 8 points are 10.67, rounded to 11.
        EXPECT_EQ(font.pixelSize(), MulDiv(dpi, c.points * 10, 720));
        EXPECT_EQ(font.family(), dialogFont.family());
        EXPECT_GE(dlg.m_list->GetRowHeight(), font.pixelSize());
        // The log view keeps a row height of its own, which has to follow the list's whenever the
        // font changes.
        EXPECT_EQ(dlg.m_logView.GetRowHeight(), dlg.m_list->GetRowHeight());
        for (QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child == dlg.m_list || child->isWindow()) continue;
            EXPECT_EQ(child->font(), dialogFont) << child->metaObject()->className();
        }
    }
    // Not a number: the height is left to the default.
    dlg.m_editFontSize->setText("x");
    QTest::mouseClick(apply, Qt::LeftButton);
    // A font set in pixels reports a point size of -1, so equal point sizes also show that no
    // pixel height was set.
    EXPECT_EQ(dlg.m_list->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST(MainWindow, DroppedFileIsLoadedAndShown) {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.log");
    const QString second = dir.filePath("second.log");
    // Both files hold the same three lines, so the row count cannot tell which was loaded; the
    // path and the title below show that it is the first one dropped.
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "11-02 10:00:00.000 I/Alpha( 12): one\n"
            "11-02 10:00:01.000 E/Beta( 13): two\n"
            "11-02 10:00:02.000 D/Gamma( 14): three\n");
    }
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Made before the drop, so that a pass which ends quickly is not missed.
    const PassWatch pass(dlg);
    QDropEvent drop(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &drop);

    ASSERT_TRUE(pass.Wait());
    // The end of the pass can leave events queued for the window; they are delivered before the
    // status and the list are read.
    QApplication::sendPostedEvents();
    EXPECT_EQ(dlg.m_staticStatus->text(), "Complete");
    EXPECT_EQ(dlg.m_list->GetItemCount(), 3);
    EXPECT_EQ(CellText(*dlg.m_list, 1, 5), "Beta");
    EXPECT_EQ(CellText(*dlg.m_list, 2, 7), "three");
    EXPECT_EQ(ToQString(dlg.m_engine.GetFilePath()), first);
    EXPECT_EQ(dlg.windowTitle(), first);
}

TEST(MainWindow, ClosingStopsTheRefilterWorker) {
    {
        CNimbrelDlg dlg;
        dlg.Create();
        // Create starts the worker before the window is shown, and it is the only thread of its
        // own at that point.
        EXPECT_TRUE(OwnThreadsBecome(1));
        EXPECT_TRUE(dlg.m_engine.m_bRefilterRun);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.m_engine.m_bRefilterRun);
        // Checked inside the block, while the dialog still exists: closing it ends the worker,
        // without waiting for the destructor.
        EXPECT_TRUE(OwnThreadsBecome(0));
    }
}

TEST(MainWindow, ClosingDuringALoadStopsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.log");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line = "11-02 10:00:00.000 I/Alpha( 12): a line to load\n";
        // Enough lines that the load is still running when the close request comes; the block
        // around the file closes it, so all of it is on disk before the drop.
        for (int i = 0; i < 1000000; ++i) file.write(line);
    }
    {
        ShownDialog shown;
        CNimbrelDlg& dlg = shown.dlg;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&dlg, &enter);
        QDropEvent drop(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
        // Runs inside the load's wait, as the window manager's close request would.
        QTimer::singleShot(0, &dlg, [&] { dlg.close(); });
        QApplication::sendEvent(&dlg, &drop);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.m_engine.m_bRefilterRun);
        // Fewer lines than the file has, so the load was cut short and did not merely finish
        // before the window closed.
        EXPECT_LT(dlg.m_engine.m_allLogs.GetSize(), 1000000);
        // The refilter worker has ended, and no loader or parse thread is left.
        EXPECT_TRUE(OwnThreadsBecome(0));
    }
}

TEST(MainWindow, DroppedNamesKeepTheirBytes) {
    TempDir dir;
    dir.Write("bad\xff.log", "I/Wanted( 1): x\n");
    // Byte FF is not valid UTF-8, and decoding it to text gives U+FFFD, whose bytes are EF BF BD.
    // A name that went through such a conversion would open this second file, and the tag would
    // read "Other".
    dir.Write("bad\xef\xbf\xbd.log", "I/Other( 1): x\n");
    const QByteArray folder = QByteArray::fromStdString(dir.Path(""));
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    QMimeData data;
    // The address is put together from encoded bytes, since a QString could not carry the FF; the
    // slashes of the folder are left as they are.
    data.setUrls({QUrl::fromEncoded("file://" + folder.toPercentEncoding("/") + "bad%FF.log")});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &enter);
    QDropEvent drop(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &drop);
    // The store is read without waiting for a pass, because the lines are in it by the time the
    // drop event returns.
    ASSERT_EQ(dlg.m_engine.m_allLogs.GetSize(), 1);
    EXPECT_EQ(dlg.m_engine.m_allLogs.At(0).m_strTag, u"Wanted");
}

}  // namespace
