// The device list and the capture buttons, as a user drives them, with the stand-in for adb
// and with Debian's adb client against our small server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ShownDialog.h"
#include "app/PassWatch.h"
#include "capture/CaptureFixture.h"
#include "capture/FakeAdbServer.h"
#include "list/NimbrelList.h"
#include "platform/qt/DialogBuilder.h"
#include "platform/qt/QtText.h"
#include "res/Resource.h"

namespace {

using Strings = std::vector<std::string>;

// The seconds run from 10 to 59 and so keep two digits: n = 1 gives 08:00:11, and n = 50 gives
// 08:00:10.
std::string Line(int n, const std::string& message) {
    return "12-15 08:00:" + std::to_string(10 + n % 50) + ".000 I/Tag( 100): " + message + "\n";
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

QPushButton* UpdateDevicesButton(CNimbrelDlg& dlg) {
    return qobject_cast<QPushButton*>(GetDlgItem(dlg, IDC_BTN_UPDATE_DEVICES));
}

Strings DeviceRows(const CNimbrelDlg& dlg) {
    Strings rows;
    for (int i = 0; i < dlg.m_listDevices->topLevelItemCount(); ++i)
        rows.push_back(dlg.m_listDevices->topLevelItem(i)->text(0).toStdString());
    return rows;
}

// Asks the list for the cell's text instead of reading the screen, so rows scrolled out of view
// can be checked too.
std::string Cell(const CNimbrelDlg& dlg, int row, int column) {
    WStr text;
    dlg.m_list->OnGetDispInfo(row, column, text);
    return text.ToUtf8();
}

// The rows the list shows, as "line number|message".
Strings ShownRows(const CNimbrelDlg& dlg) {
    Strings rows;
    // Column 0 is the line's number in the whole log, not its row: with a filter on, the second
    // row may read "3|keep three".
    for (int row = 0; row < dlg.m_list->GetItemCount(); ++row)
        rows.push_back(Cell(dlg, row, 0) + "|" + Cell(dlg, row, 7));
    return rows;
}

// "ADB" disabled and the others enabled while a capture is on; the opposite when idle.
void ExpectButtons(const CNimbrelDlg& dlg, bool capturing, const char* pauseCaption = "Pause") {
    EXPECT_EQ(dlg.m_btnStartCapture->isEnabled(), !capturing);
    EXPECT_EQ(dlg.m_btnStopCapture->isEnabled(), capturing);
    EXPECT_EQ(dlg.m_btnPauseResume->isEnabled(), capturing);
    EXPECT_EQ(dlg.m_btnClear->isEnabled(), capturing);
    // Callers that expect an idle window pass no caption, so a capture stopped while paused must
    // put "Pause" back.
    EXPECT_EQ(dlg.m_btnPauseResume->text(), pauseCaption);
}

// Runs the event loop until the count matches exactly, for 20 seconds at most. It returns at the
// first match, so rows that come later are not noticed here.
bool WaitForRowCount(const CNimbrelDlg& dlg, int count) {
    return QTest::qWaitFor([&] { return dlg.m_list->GetItemCount() == count; }, 20000);
}

// Members are destroyed in reverse order, so the dialog goes before the folder that holds its
// capture files. dlg refers into shown and must be declared after it.
class CaptureWindow : public testing::Test {
protected:
    // Capture files go into the test's own folder, which lets a test check that none was made and
    // removes them afterwards.
    CaptureWindow() { dlg.m_capture.Settings().strCaptureDir = dir.Path(""); }

    const ProcessTag tag;
    const TempDir dir;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
};

TEST_F(CaptureWindow, OkFillsTheDeviceListAfresh) {
    const StandInAdb adb(dir);
    // The daemon's two messages and the heading must not turn into rows; only the two lines with a
    // serial and a state do.
    adb.SetDevices(
        "* daemon not running; starting now at tcp:5037\n"
        "* daemon started successfully\nList of devices attached\n"
        "R58M\tdevice\nemulator-5554\tdevice\n\n");
    // The rows are read right after the click with no wait between, so the list must be filled by
    // the time the click returns.
    Click(UpdateDevicesButton(dlg));
    EXPECT_EQ(DeviceRows(dlg), (Strings{"R58M", "emulator-5554"}));
    // Several rows may be selected, as in any list of the window.
    QTreeWidget& devices = *dlg.m_listDevices;
    // visualItemRect gives viewport coordinates, which is why the clicks go to the viewport and
    // not to the tree widget itself.
    const auto rowPoint = [&](int row) {
        return devices.visualItemRect(devices.topLevelItem(row)).center();
    };
    QTest::mouseClick(devices.viewport(), Qt::LeftButton, {}, rowPoint(1));
    QTest::mouseClick(devices.viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(0));
    EXPECT_EQ(devices.selectedItems().size(), 2);
    adb.SetDevices("List of devices attached\nR58M\tdevice\nemulator-5556\tdevice\n\n");
    Click(UpdateDevicesButton(dlg));
    EXPECT_EQ(DeviceRows(dlg), (Strings{"R58M", "emulator-5556"}));
    // R58M is in both answers and was selected, yet its selection is gone: the rows are made anew
    // and not merged with the old ones.
    EXPECT_TRUE(dlg.m_listDevices->selectedItems().isEmpty());
}

TEST_F(CaptureWindow, ADeviceThatIsNotReadyIsOneRowAndIsWaitedForUntilItIs) {
    StandInAdb adb(dir);
    const std::string unauthorized = "List of devices attached\nR58M\tunauthorized\n\n";
    adb.SetDevices(unauthorized);
    Click(UpdateDevicesButton(dlg));
    EXPECT_EQ(DeviceRows(dlg), Strings{"R58M (unauthorized: accept the prompt on the device)"});
    // The row's text holds more than the serial, so the capture must pick "R58M" out of it for the
    // caption and for adb's arguments.
    dlg.m_listDevices->topLevelItem(0)->setSelected(true);
    // A short poll interval lets the wait for the device end soon after its state changes.
    dlg.m_capture.Settings().devicePoll = std::chrono::milliseconds(20);
    Click(dlg.m_btnStartCapture);
    ExpectButtons(dlg, true);
    const std::string waiting =
        dlg.m_capture.CaptureFile().ToUtf8() + " (waiting for R58M: unauthorized)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.windowTitle().toStdString() == waiting; }))
        << dlg.windowTitle().toStdString();
    // The device list has been asked for by now, yet no run is recorded, so Runs() leaves such
    // queries out and logcat has not been started.
    EXPECT_EQ(adb.Runs().size(), 0u);
    // The prompt accepted on the phone: the capture starts by itself, with the serial alone.
    adb.SetDevices("List of devices attached\nR58M\tdevice\n\n");
    adb.Feed(Line(1, "one"));
    ASSERT_TRUE(WaitForRowCount(dlg, 1));
    EXPECT_EQ(adb.Runs().at(0).args, (Strings{"-s", "R58M", "logcat", "-v", "time"}));
    Click(dlg.m_btnStopCapture);
    // No wait stands between the click and this check, so Stop is expected to have ended the child
    // processes before it returns.
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

TEST_F(CaptureWindow, WithoutAdbTheListAndTheCaptionSaySoAndNothingStarts) {
    // With a PATH that leads nowhere, the search for adb fails for as long as this object lives.
    const ScopedEnv path("PATH", "/nonexistent");
    const std::string missing =
        "adb not found: install Android's platform tools, Debian package adb";
    Click(UpdateDevicesButton(dlg));
    EXPECT_EQ(DeviceRows(dlg), Strings{missing});
    EXPECT_EQ(dlg.m_listDevices->topLevelItem(0)->toolTip(0).toStdString(), missing)
        << "the whole text, which the column cuts";
    // The selected row is the message itself, and Start must not treat its text as the serial of a
    // device.
    dlg.m_listDevices->topLevelItem(0)->setSelected(true);
    Click(dlg.m_btnStartCapture);
    ExpectButtons(dlg, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.windowTitle().toStdString() == missing; }))
        << dlg.windowTitle().toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path(""))) << "no capture file";
}

TEST_F(CaptureWindow, ButtonsFollowTheCaptureAndRowsArriveFiltered) {
    StandInAdb adb(dir);
    // Collects all bytes fed so far, so that the size of the capture file can be compared with it
    // while the rows are paused.
    std::string fed;
    const auto feed = [&](const std::string& bytes) {
        fed += bytes;
        adb.Feed(bytes);
    };
    // The watch has to exist before the typing that starts the pass it waits for. The later tests
    // keep the same order.
    const PassWatch filtered(dlg);
    QTest::keyClicks(dlg.m_editWordFind, "keep");
    ASSERT_TRUE(filtered.Wait());
    Click(dlg.m_btnStartCapture);
    ExpectButtons(dlg, true);
    feed(Line(1, "keep one") + Line(2, "drop two") + Line(3, "keep three"));
    ASSERT_TRUE(WaitForRowCount(dlg, 2));
    EXPECT_EQ(ShownRows(dlg), (Strings{"1|keep one", "3|keep three"}));
    EXPECT_EQ(dlg.m_list->GetNextItem(-1, LVNI_SELECTED), 1) << "the view follows the end";
    EXPECT_EQ(dlg.windowTitle().toStdString(), dlg.m_capture.CaptureFile().ToUtf8());

    // Another row selected: the view stays where the user put it.
    dlg.m_list->SetItemState(-1, 0, LVIS_SELECTED);
    // Row -1 in the call above stands for all rows. Without clearing them first, the followed last
    // row would stay selected beside row 0.
    dlg.m_list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    feed(Line(4, "keep four"));
    ASSERT_TRUE(WaitForRowCount(dlg, 3));
    EXPECT_EQ(dlg.m_list->GetNextItem(-1, LVNI_SELECTED), 0);

    // "Pause" holds the rows while the file grows; "Resume" catches up.
    Click(dlg.m_btnPauseResume);
    ExpectButtons(dlg, true, "Resume");
    EXPECT_TRUE(dlg.m_capture.IsPaused());
    feed(Line(5, "keep five") + Line(6, "drop six"));
    const std::string file = dlg.m_capture.CaptureFile().ToUtf8();
    // Waiting for the file to reach its full size shows that the new lines did arrive, so the
    // unchanged store below is due to the pause and not to a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::file_size(file) == fed.size(); }));
    // Four lines came before the pause; lines five and six are in the file but not in the store.
    EXPECT_EQ(dlg.m_engine.m_allLogs.GetSize(), 4);
    Click(dlg.m_btnPauseResume);
    ExpectButtons(dlg, true, "Pause");
    ASSERT_TRUE(WaitForRowCount(dlg, 4));
    // Six lines are stored and four shown, since "drop two" and "drop six" do not pass the filter.
    EXPECT_EQ(dlg.m_engine.m_allLogs.GetSize(), 6);

    // "Clear" numbers the next line 1 again.
    Click(dlg.m_btnClear);
    feed(Line(7, "keep six"));
    ASSERT_TRUE(WaitForRowCount(dlg, 1));
    EXPECT_EQ(ShownRows(dlg), Strings{"1|keep six"});

    // Pausing first makes Stop end a paused capture, which must also clear the paused state and
    // the caption checked below.
    Click(dlg.m_btnPauseResume);
    Click(dlg.m_btnStopCapture);
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_btnStartCapture->isEnabled(); }));
    ExpectButtons(dlg, false);
    EXPECT_FALSE(dlg.m_capture.IsPaused());
}

TEST_F(CaptureWindow, TheProcessBoxShowsTheAppFromItsFirstLineOnceTheDeviceNamesIt) {
    StandInAdb adb(dir);
    // Without an interval between questions, the new process list can be picked up as soon as
    // another line arrives.
    dlg.m_capture.Settings().processAskInterval = std::chrono::milliseconds(0);
    const PassWatch filtered(dlg);
    QTest::keyClicks(dlg.m_editProcess, "com.example");
    ASSERT_TRUE(filtered.Wait());
    Click(dlg.m_btnStartCapture);
    const auto pidLine = [](int pid, const std::string& message) {
        return "12-15 08:00:10.000 I/App( " + std::to_string(pid) + "): " + message + "\n";
    };
    adb.Feed(pidLine(2155, "one") + pidLine(612, "zygote"));
    // The wait is on the store, because the list stays empty: no name is known yet for either PID,
    // so nothing matches the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_engine.m_allLogs.GetSize() == 2; }));
    EXPECT_EQ(dlg.m_list->GetItemCount(), 0);
    adb.SetProcessList("  PID NAME\n  612 zygote64\n 2155 com.example.app\n");
    adb.Feed(pidLine(2155, "two"));
    ASSERT_TRUE(WaitForRowCount(dlg, 2));
    EXPECT_EQ(ShownRows(dlg), (Strings{"1|one", "3|two"}));
    Click(dlg.m_btnStopCapture);
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

TEST_F(CaptureWindow, StopThenDropShowsOnlyTheDroppedFile) {
    const StandInAdb adb(dir);
    // Set before Start so that the adb process inherits it. Rows then arrive without any Feed, and
    // Stop has to act in the middle of a fast stream.
    const ScopedEnv flood("PELLUCOR_ADB_FLOOD", "1");
    const std::string dropped =
        dir.Write("dropped.log", Line(1, "dropped one") + Line(2, "dropped two"));
    Click(dlg.m_btnStartCapture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_list->GetItemCount() > 1000; }, 20000));
    Click(dlg.m_btnStopCapture);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &enter);
    const PassWatch loaded(dlg);
    QDropEvent drop(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dlg, &drop);
    // Both conditions are needed: the load of the dropped file and the end of the stopped capture
    // may finish in either order.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return loaded.HasEnded() && dlg.m_btnStartCapture->isEnabled(); }));
    // Delivers what is still queued, so that a late event of the stopped capture would show up as
    // extra rows in the next check.
    QApplication::sendPostedEvents();
    EXPECT_EQ(ShownRows(dlg), (Strings{"1|dropped one", "2|dropped two"}));
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

// Wheel notches upward (negative: downward) over the list's rows, as a mouse sends them.
void TurnWheel(NimbrelList& list, int notches) {
    const QPointF point(50, 50);
    // Qt counts 120 units of angle for one wheel notch, and a positive y turns upward. The pixel
    // delta is left empty, as with a plain mouse.
    QWheelEvent wheel(point, list.viewport()->mapToGlobal(point), {}, QPoint(0, 120 * notches),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
}

TEST_F(CaptureWindow, ScrollingUpUnderAFastCaptureHoldsTheViewUntilEndOrTheLastRow) {
    const StandInAdb adb(dir);
    const ScopedEnv flood("PELLUCOR_ADB_FLOOD", "1");
    NimbrelList& list = *dlg.m_list;
    // The count is taken at the call, so this waits for more than `by` further rows, however many
    // there are already.
    const auto grows = [&](int by) {
        const int count = list.GetItemCount();
        return QTest::qWaitFor([&] { return list.GetItemCount() > count + by; }, 20000);
    };
    // At the end means that the last page is in view and the last row selected: with 30 rows to a
    // page and 1000 rows, the top index is 970. It is waited for, since rows keep coming.
    const auto atEnd = [&] {
        return QTest::qWaitFor([&] {
            return list.GetItemCount() > 0 &&
                   list.GetTopIndex() + list.GetCountPerPage() == list.GetItemCount() &&
                   list.GetNextItem(-1, LVNI_SELECTED) == list.GetItemCount() - 1;
        });
    };
    const auto title = [&] { return dlg.windowTitle().toStdString(); };
    Click(dlg.m_btnStartCapture);
    ASSERT_TRUE(grows(2000));
    const std::string path = dlg.m_capture.CaptureFile().ToUtf8();
    const std::string paused = path + " (following paused \u2014 End to follow)";
    ASSERT_TRUE(atEnd());
    // Each way must leave the view following again, because the next round scrolls up from the
    // end.
    const struct {
        const char* name;
        std::function<void()> resume;
    } resumes[] = {
        {"End", [&] { QTest::keyClick(&list, Qt::Key_End); }},
        {"the wheel back down",
         [&] {
             // Qt scrolls a page at most per event, as many notches as the way back takes.
             while (list.GetTopIndex() + list.GetCountPerPage() < list.GetItemCount())
                 TurnWheel(list, -1);
         }},
    };
    for (const auto& resume : resumes) {
        SCOPED_TRACE(resume.name);
        for (int notch = 0; notch < 20; ++notch) TurnWheel(list, 1);
        const int top = list.GetTopIndex();
        // The last row must be out of view by now, or the rounds below would not test a held view.
        ASSERT_LT(top + list.GetCountPerPage(), list.GetItemCount());
        const std::string topLine = Cell(dlg, top, 0);
        ASSERT_TRUE(grows(5000));
        EXPECT_EQ(list.GetTopIndex(), top);
        // An unchanged top index is not enough: the same line must still stand in that row after
        // thousands of new ones.
        EXPECT_EQ(Cell(dlg, top, 0), topLine);
        EXPECT_TRUE(QTest::qWaitFor([&] { return title() == paused; })) << title();

        resume.resume();
        // Read without a wait, unlike the paused caption above, so the caption must change within
        // the key press or wheel turn itself.
        EXPECT_EQ(title(), path) << "the note goes at once";
        ASSERT_TRUE(grows(5000));
        EXPECT_TRUE(atEnd()) << "rows that came since carry the view again";
        EXPECT_EQ(title(), path);
    }
    Click(dlg.m_btnStopCapture);
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

TEST_F(CaptureWindow, ACodePageChangeStopsTheCaptureAndKeepsItsRows) {
    StandInAdb adb(dir);
    Click(dlg.m_btnStartCapture);
    adb.Feed(Line(1, "one") + Line(2, "two"));
    ASSERT_TRUE(WaitForRowCount(dlg, 2));
    dlg.m_comboCodePage->setCurrentIndex(
        dlg.m_comboCodePage->findText("Korean", Qt::MatchStartsWith));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself.
    emit dlg.m_comboCodePage->activated(dlg.m_comboCodePage->currentIndex());
    EXPECT_FALSE(dlg.m_capture.IsActive());
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_btnStartCapture->isEnabled(); }));
    EXPECT_EQ(ShownRows(dlg), (Strings{"1|one", "2|two"}));
}

TEST_F(CaptureWindow, AFileThatCannotBeCreatedLeavesTheButtonsIdleAndSaysSo) {
    const StandInAdb adb(dir);
    // This folder is not created, so opening the capture file in it fails.
    dlg.m_capture.Settings().strCaptureDir = dir.Path("missing");
    Click(dlg.m_btnStartCapture);
    ExpectButtons(dlg, false);
    const std::string title = dlg.m_capture.CaptureFile().ToUtf8() + " (cannot create)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.windowTitle().toStdString() == title; }))
        << dlg.windowTitle().toStdString();
    // The file comes before the process: when it cannot be created, logcat is not run at all.
    EXPECT_EQ(adb.Runs().size(), 0u);
}

TEST_F(CaptureWindow, ACaptureThatEndsByItselfShowsAdbsMessageAndSaysSo) {
    StandInAdb adb(dir, "fail");
    Click(dlg.m_btnStartCapture);
    adb.Feed(Line(1, "one"));
    // Closing the feed lets the process end by itself. Its error message must then arrive as a row
    // after the line already read.
    adb.CloseFeed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_btnStartCapture->isEnabled(); }));
    ExpectButtons(dlg, false);
    ASSERT_TRUE(WaitForRowCount(dlg, 2));
    EXPECT_EQ(ShownRows(dlg), (Strings{"1|one", "2|error: device offline"}));
    const std::string title = dlg.m_capture.CaptureFile().ToUtf8() + " (capture ended)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.windowTitle().toStdString() == title; }))
        << dlg.windowTitle().toStdString();
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

TEST_F(CaptureWindow, AFullDiskEndsTheCaptureKeepsItsRowsAndSaysSo) {
    StandInAdb adb(dir);
    // Atomic because the capture may ask for room on a thread of its own while the test changes
    // the answer.
    std::atomic<bool> room{true};
    dlg.m_capture.Settings().hasRoom = [&](const std::string&) { return room.load(); };
    Click(dlg.m_btnStartCapture);
    adb.Feed(Line(1, "one"));
    ASSERT_TRUE(WaitForRowCount(dlg, 1));
    // No line is fed after this, so the capture has to notice the full disk without new input.
    room = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_btnStartCapture->isEnabled(); }, 20000));
    ExpectButtons(dlg, false);
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
    const std::string title = dlg.m_capture.CaptureFile().ToUtf8() + " (disk full)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.windowTitle().toStdString() == title; }))
        << dlg.windowTitle().toStdString();
    EXPECT_EQ(ShownRows(dlg), Strings{"1|one"});
}

// Makes its own dialog in an inner scope instead of using the fixture, so that the file can be
// read after the dialog is gone and before the folder is removed.
TEST(CaptureWindowClose, ClosingDuringACaptureLeavesNoProcessNoThreadAndKeepsTheFile) {
    const ProcessTag tag;
    const TempDir dir;
    StandInAdb adb(dir);
    std::string file;
    {
        ShownDialog shown;
        shown.dlg.m_capture.Settings().strCaptureDir = dir.Path("");
        Click(shown.dlg.m_btnStartCapture);
        adb.Feed(Line(1, "one"));
        ASSERT_TRUE(WaitForRowCount(shown.dlg, 1));
        file = shown.dlg.m_capture.CaptureFile().ToUtf8();
        // The capture thread started adb and the follower read its line.
        EXPECT_GE(CountOwnThreads(), 2);
        // The checks that follow run while the dialog object still exists, so close() must end the
        // process and the threads, not the destructor.
        shown.dlg.close();
        EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
        // The refilter worker, the capture thread and the follower have all ended.
        EXPECT_TRUE(OwnThreadsBecome(0));
    }
    std::ifstream kept(file);
    // The file must hold exactly the bytes that were fed, with nothing lost or added by closing.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), Line(1, "one"));
}

TEST_F(CaptureWindow, RealAdbListsTheDeviceAndCapturesIt) {
    // No StandInAdb is made here, so the adb client found on PATH runs and talks to this server.
    FakeAdbServer server({"R58M123", "emulator-5554"});
    Click(UpdateDevicesButton(dlg));
    EXPECT_EQ(DeviceRows(dlg), (Strings{"R58M123", "emulator-5554"}));
    dlg.m_listDevices->topLevelItem(1)->setSelected(true);
    Click(dlg.m_btnStartCapture);
    server.Stream(Line(1, "one") + Line(2, "two"));
    ASSERT_TRUE(WaitForRowCount(dlg, 2));
    EXPECT_EQ(ShownRows(dlg), (Strings{"1|one", "2|two"}));
    const Strings requests = server.Requests();
    // The request names the serial of the second row, which shows that the selection reached adb
    // and not just the first device.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "host:tport:serial:emulator-5554"),
              requests.end());
    Click(dlg.m_btnStopCapture);
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_btnStartCapture->isEnabled(); }));
    ExpectButtons(dlg, false);
    // Delivers queued events first, so that a late "(capture ended)" would be seen in the caption.
    QApplication::sendPostedEvents();
    EXPECT_EQ(dlg.windowTitle().toStdString(), dlg.m_capture.CaptureFile().ToUtf8())
        << "STOP is no end by itself";
}

TEST_F(CaptureWindow, RealAdbWithTwoDevicesAndNoneChosenSaysSo) {
    FakeAdbServer server({"R58M123", "emulator-5554"});
    Click(dlg.m_btnStartCapture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_btnStartCapture->isEnabled(); }));
    ASSERT_TRUE(WaitForRowCount(dlg, 2));
    // With no row selected adb gets no serial and gives up. What it prints is captured like log
    // lines, so its two messages become rows 1 and 2.
    EXPECT_EQ(ShownRows(dlg),
              (Strings{"1|- waiting for device -", "2|error: more than one device/emulator"}));
    // Here adb ended without a press of Stop, so the caption carries the note that the test before
    // this one must not find.
    const std::string title = dlg.m_capture.CaptureFile().ToUtf8() + " (capture ended)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.windowTitle().toStdString() == title; }));
    EXPECT_EQ(tag.Living(), std::vector<pid_t>{});
}

}  // namespace
