#include "app/NimbrelApp.h"

#include "app/NimbrelDlg.h"
#include "app/ScreenshotHook.h"
#include "platform/qt/QtText.h"

CNimbrelApp::CNimbrelApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CNimbrelApp::InitInstance() {
    CNimbrelDlg dlg;
    dlg.SetFilePath(ToWStr(CommandLineText(arguments())));
    CScreenshotHook screenshot(dlg);
    dlg.DoModal();
    return false;
}

QString CommandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}
