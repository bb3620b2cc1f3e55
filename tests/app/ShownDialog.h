#pragma once
// A main window, created and shown on the offscreen platform, closed at the end of a test.
#include <dirent.h>
#include <QTest>

#include "app/NimbrelDlg.h"

class ShownDialog {
public:
    ShownDialog() {
        dlg.Create();
        dlg.show();
        if (!QTest::qWaitForWindowExposed(&dlg)) qFatal("the window never showed");
    }
    ~ShownDialog() { dlg.close(); }

    CNimbrelDlg dlg;
};

// The threads of this process.
inline int CountThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}
