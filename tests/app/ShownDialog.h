#pragma once
// A main window, created and shown on the offscreen platform, closed at the end of a test.
#include <dirent.h>
#include <QTest>
#include <fstream>
#include <string>

#include "app/NimbrelDlg.h"
#include "platform/ThreadName.h"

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

// The threads this program started and has not ended yet; those of the libraries it uses,
// Qt's pooled paint threads among them, come and go as they please and are not counted.
inline int CountOwnThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with(kThreadNamePrefix)) ++count;
    }
    closedir(tasks);
    return count;
}

// Waits until CountOwnThreads() is `count`: a thread names itself once it runs, and one that
// has been joined may still be listed for a moment while the kernel lets it go.
inline bool OwnThreadsBecome(int count) {
    return QTest::qWaitFor([count] { return CountOwnThreads() == count; }, 5000);
}
