#include <cstdio>

#include "app/NimbrelApp.h"

int main(int argc, char** argv) {
    // Answered before the application exists: it needs no display.
    if (const std::optional<std::string> info = InfoRequestText({argv, size_t(argc)})) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    CNimbrelApp app(argc, argv);
    app.InitInstance();
    return 0;
}
