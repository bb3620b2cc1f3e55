// pellucor-screenshot OUT.png [FILE [FIND]]: starts the viewer's window, drops FILE onto it,
// types FIND into Find, saves a picture of the result and exits. scripts/screenshot runs it
// on a private X server.
#include <QStringList>
#include <cstdio>

#include "ScreenshotHook.h"
#include "app/NimbrelApp.h"
#include "app/NimbrelDlg.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: pellucor-screenshot OUT.png [FILE [FIND]]\n");
        return 2;
    }
    CNimbrelApp app(argc, argv);
    const QStringList args = app.arguments();
    CNimbrelDlg dlg;
    ScreenshotHook hook(dlg, args[1], args.value(2), args.value(3));
    dlg.DoModal();
    return hook.Saved() ? 0 : 1;
}
