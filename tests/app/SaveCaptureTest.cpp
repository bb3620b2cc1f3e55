// A capture's shown lines are saved from its capture file, as adb wrote them; its bookmarks are
// not kept beside it unless its file is opened.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ShownDialog.h"
#include "capture/CaptureFixture.h"
#include "list/NimbrelList.h"
#include "platform/PathText.h"

namespace {

// Binary mode returns the bytes as they lie on disk, line ends included. A file that can't be
// opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SaveCapture, TheShownLinesComeFromTheCaptureFile) {
    const ProcessTag tag;
    const TempDir dir;
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
    dlg.m_capture.Settings().strCaptureDir = dir.Path("");
    const std::string target = dir.Path("saved.txt");
    dlg.SetSaveChooser([&](QWidget*, const QString&, SaveKind) {
        return SaveChoice{QString::fromStdString(target), SaveEncoding::AsSource};
    });
    {
        const StandInAdb adb(dir);
        const ScopedEnv flood("PELLUCOR_ADB_FLOOD", "1");
        QTest::mouseClick(dlg.m_btnStartCapture, Qt::LeftButton);
        // Stopping only after more than 1000 rows makes sure that lines were flowing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.m_list->GetItemCount() > 1000; }, 20000));
        QTest::mouseClick(dlg.m_btnStopCapture, Qt::LeftButton);
        dlg.m_capture.WaitForFollower();
    }
    const std::string capture = PathToBytes(dlg.m_capture.CaptureFile().ToU16());
    const std::string bytes = ReadBytes(capture);
    // Without this, a missing capture file would compare equal to a missing saved file further
    // down.
    ASSERT_FALSE(bytes.empty());
    // The follower holds back a last line without its end.
    const std::string whole = bytes.substr(0, bytes.rfind('\n') + 1);
    // The log must catch up with the file before saving. For "a\nb\nc" the whole part is "a\nb\n",
    // so two lines are awaited.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return dlg.m_engine.m_allLogs.GetSize() == std::count(whole.begin(), whole.end(), '\n');
        },
        20000));
    QTest::keyClick(dlg.m_list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(target), whole);

    QTest::keyClick(dlg.m_list, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(std::filesystem::exists(capture + ".bookmarks"));
}

}  // namespace
