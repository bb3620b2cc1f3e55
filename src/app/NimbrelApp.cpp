#include "app/NimbrelApp.h"

#include "app/NimbrelDlg.h"
#include "platform/PathText.h"

CNimbrelApp::CNimbrelApp(int& argc, char** argv)
    : QApplication(argc, argv), m_args(argv, static_cast<size_t>(argc)) {
    // Wayland desktops find the installed entry and icon of a window by this name.
    setDesktopFileName(QStringLiteral(PELLUCOR_APP_ID));
}

bool CNimbrelApp::InitInstance() {
    CNimbrelDlg dlg;
    dlg.SetFilePath(CommandLineText(m_args));
    dlg.DoModal();
    return false;
}

WStr CommandLineText(std::span<char* const> args) {
    std::string text;
    for (size_t i = 1; i < args.size(); ++i) {
        if (i > 1) text += ' ';
        text += args[i];
    }
    return PathFromBytes(text);
}
