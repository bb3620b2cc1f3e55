/*
 * Checks how the program's words become either a printed answer or a path that the window opens.
 * CommandLineText and InfoRequestText are called on an argument vector alone, with no dialog. The
 * fixture then hands paths to OpenCommandLine of a shown dialog and reads the outcome in three
 * places: the list's row count, the caption and the engine's file path.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "ShownDialog.h"
#include "TestSupport.h"
#include "app/NimbrelApp.h"
#include "list/NimbrelList.h"
#include "platform/PathText.h"

namespace {

// The program's argument vector from its words.
struct Argv {
    explicit Argv(std::vector<std::string> words) : words(std::move(words)) {
        // The pointers go into the member's strings, since the parameter of the same name has been
        // moved from by now. They hold only while this object lives and its words stay unchanged.
        for (std::string& word : this->words) argv.push_back(word.data());
    }
    std::vector<std::string> words;
    std::vector<char*> argv;
};

TEST(CommandLine, ArgumentsAfterTheProgramJoinedBySpaces) {
    auto text = [](std::vector<std::string> args) {
        return PathToBytes(CommandLineText(Argv(std::move(args)).argv).ToU16());
    };
    EXPECT_EQ(text({"pellucor"}), "");
    EXPECT_EQ(text({"pellucor", "/tmp/a.log"}), "/tmp/a.log");
    // Joining adds no quotes, so a space inside an argument looks the same as one between two;
    // quotes that belong to an argument stay.
    EXPECT_EQ(text({"pellucor", "my log.txt", "\"x\""}), "my log.txt \"x\"");
    // Bytes that are not UTF-8 come back as they were.
    EXPECT_EQ(text({"pellucor", "bad\xffname.log"}), "bad\xffname.log");
}

TEST(CommandLine, ALoneHelpOrVersionIsAnsweredWithoutTheWindow) {
    auto info = [](std::vector<std::string> args) {
        return InfoRequestText(Argv(std::move(args)).argv);
    };
    EXPECT_EQ(info({"pellucor", "--version"}), "pellucor " PELLUCOR_VERSION "\n");
    ASSERT_TRUE(info({"pellucor", "--help"}));
    EXPECT_TRUE(info({"pellucor", "--help"})->starts_with("usage: pellucor [FILE]\n"));
    // Anything else is a file name for the window.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"pellucor"},
                                               {"pellucor", "a.log"},
                                               {"pellucor", "--help", "a.log"},
                                               {"pellucor", "-h"}})
        EXPECT_FALSE(info(args)) << args.back();
}

class CommandLineFile : public testing::Test {
protected:
    static constexpr const char* kLines = "I/Alpha( 10): one\nE/Beta( 20): two\n";
    TempDir dir;
    // Declared after dir, so the dialog is destroyed before the directory object, and before dlg,
    // which refers into it.
    ShownDialog shown;
    CNimbrelDlg& dlg = shown.dlg;
};

TEST_F(CommandLineFile, ARegularFileOpensAsADropWould) {
    const std::string path = dir.Write("my log.txt", kLines);
    AndSettle(dlg, [&] { dlg.OpenCommandLine(PathFromBytes(path)); });
    EXPECT_EQ(dlg.m_list->GetItemCount(), 2);
    EXPECT_EQ(dlg.windowTitle().toStdString(), path);
    EXPECT_EQ(PathToBytes(dlg.m_engine.GetFilePath().ToU16()), path);
}

// The help stays, and the caption says why the file named did not open.
TEST_F(CommandLineFile, AnythingElseLoadsNothingAndStaysTheReloadPath) {
    const std::string log = dir.Write("a.log", kLines);
    const std::string missing = std::string(" (cannot open: ") + std::strerror(ENOENT) + ")";
    const std::string title = dlg.windowTitle().toStdString();
    // Two existing names joined by a space, or one wrapped in quotes, count as a single name that
    // does not exist, hence ENOENT; the directory itself gives EISDIR. The empty text runs first,
    // while the caption is still the starting one.
    const struct {
        std::string text;
        std::string caption;
    } cases[] = {
        {"", title},
        {dir.Path(""), dir.Path("") + " (cannot open: " + std::strerror(EISDIR) + ")"},
        {dir.Path("missing.log"), dir.Path("missing.log") + missing},
        {log + " " + log, log + " " + log + missing},
        {"\"" + log + "\"", "\"" + log + "\"" + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dlg.OpenCommandLine(PathFromBytes(c.text));
        QApplication::sendPostedEvents();
        // Loading a.log would show 2 rows, so 23 tells that the help is still there.
        EXPECT_EQ(dlg.m_list->GetItemCount(), 23);
        EXPECT_EQ(dlg.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(PathToBytes(dlg.m_engine.GetFilePath().ToU16()), c.text);
    }
}

}  // namespace
