#include "app/NimbrelApp.h"

int main(int argc, char** argv) {
    CNimbrelApp app(argc, argv);
    app.InitInstance();
    return 0;
}
