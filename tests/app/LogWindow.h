#pragma once
// The main window with a thousand dropped lines, and the ways a user reaches its list: clicks
// and keys on the list, right clicks through the window, the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QHeaderView>
#include <QTest>
#include <string>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "list/NimbrelList.h"

class LogWindow : public testing::Test {
protected:
    static constexpr int kRows = 1000;
    // A window this high has marker bars of 500 pixels from y 192: half a pixel per row.
    static constexpr int kWindowHeight = 715;
    static constexpr int kBarTop = 192;

    // Three lines worth copying, then lines of the same tag up to a thousand.
    static std::string Lines() {
        std::string text =
            "12-15 08:00:00.000 I/ActivityManager( 1541): Start proc\n"
            "12-15 08:00:01.250 D/Wifi(   77): scan\tdone\n"
            "12-15 08:00:02.000 E/Tag(123456789): nine digits\n";
        for (int i = 3; i < kRows; ++i)
            text += "12-15 08:00:03.000 I/Tag(  100): line " + std::to_string(i) + "\n";
        return text;
    }

    void SetUp() override {
        dlg.resize(dlg.width(), kWindowHeight);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.height() == kWindowHeight; }));
        Drop(dlg, {QUrl::fromLocalFile(QString::fromStdString(dir.Write("a.log", Lines())))});
        ASSERT_EQ(list.GetItemCount(), kRows);
        list.setFocus();
        QGuiApplication::clipboard()->setText("before");
    }

    // The middle of the cell, near its left edge, in the viewport where mouse events go.
    QPoint CellPoint(int row, int column = kColumnMessage) const {
        QRect cell;
        EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_LABEL, cell));
        return QPoint(cell.left() + 8, cell.center().y() - list.GetHeaderCtrl()->height());
    }
    void Click(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, CellPoint(row));
    }
    // A right click goes through the window, which turns it into a menu request as well.
    void RightClick(const QWidget* widget, QPoint point) {
        QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, widget->mapTo(&dlg, point));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
    int Focused() const { return list.GetNextItem(-1, LVNI_FOCUSED); }
    int Selected() const { return list.GetNextItem(-1, LVNI_SELECTED); }

    TempDir dir;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    NimbrelList& list = *dlg.m_list;
};
