#pragma once
// Drives the main window as a user would and waits until it has settled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/NimbrelDlg.h"
#include "app/PassWatch.h"
#include "platform/qt/DialogBuilder.h"

// Runs `action` and waits until the window has received the end of the pass it caused,
// or only its "Complete" when it causes none.
template <typename Action>
void AndSettle(CNimbrelDlg& dlg, Action action, bool passFollows = true) {
    const PassWatch pass(dlg);
    action();
    if (passFollows) {
        ASSERT_TRUE(pass.Wait());
    }
    QApplication::sendPostedEvents();
    ASSERT_EQ(dlg.m_staticStatus->text(), "Complete");
}

// Drops the files onto the window and waits for the pass that follows the load.
inline void Drop(CNimbrelDlg& dlg, const QList<QUrl>& urls, bool opens = true) {
    QMimeData data;
    data.setUrls(urls);
    AndSettle(
        dlg,
        [&] {
            QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&dlg, &enter);
            QDropEvent drop(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&dlg, &drop);
        },
        opens);
}

// A click on a box through the window, as the user gives it.
inline void ClickBox(CNimbrelDlg& dlg, int nId) {
    QWidget* box = GetDlgItem(dlg, nId);
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {},
                      box->mapTo(&dlg, box->rect().center()));
}
