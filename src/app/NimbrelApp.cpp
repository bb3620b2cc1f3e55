/*
 * Starts the Qt application, hands the command line to the main dialog and runs it until it
 * closes; the two free functions turn raw arguments into a path or into an information text.
 */
#include "app/NimbrelApp.h"

#include "app/NimbrelDlg.h"
#include "platform/PathText.h"

// Qt takes the options it knows out of argc and argv first, so m_args spans what is left. It
// points into argv, which must outlive the application.
CNimbrelApp::CNimbrelApp(int& argc, char** argv)
    : QApplication(argc, argv), m_args(argv, static_cast<size_t>(argc)) {
    // Wayland desktops find the installed entry and icon of a window by this name.
    setDesktopFileName(QStringLiteral(PELLUCOR_APP_ID));
}

bool CNimbrelApp::InitInstance() {
    CNimbrelDlg dlg;
    // Must come before DoModal, whose event loop carries out the load queued here.
    dlg.OpenCommandLine(CommandLineText(m_args));
    dlg.DoModal();
    return false;
}

WStr CommandLineText(std::span<char* const> args) {
    std::string text;
    // An unquoted name with a space still works: the arguments "my" and "log.txt" become "my
    // log.txt".
    for (size_t i = 1; i < args.size(); ++i) {
        if (i > 1) text += ' ';
        text += args[i];
    }
    return PathFromBytes(text);
}

std::optional<std::string> InfoRequestText(std::span<char* const> args) {
    // With a second argument even "--help" counts as part of a file name.
    if (args.size() != 2) return std::nullopt;
    const std::string_view arg = args[1];
    if (arg == "--version") return std::string("pellucor ") + PELLUCOR_VERSION + "\n";
    if (arg == "--help")
        return "usage: pellucor [FILE]\n"
               "       pellucor --help | --version\n"
               "Shows the log FILE in a window and filters it. Ctrl+O opens another file;\n"
               "a file dropped onto the window opens as well.\n"
               "\n"
               "  --help     print this help and exit\n"
               "  --version  print the version and exit\n";
    return std::nullopt;
}
