#pragma once
#include <QApplication>

// The application: runs the main window modally and ends when it closes.
class CNimbrelApp : public QApplication {
    Q_OBJECT

public:
    CNimbrelApp(int& argc, char** argv);
    // Returns false: the program ends once the window has closed.
    bool InitInstance();
};

// The command-line text: the arguments after the program's name, joined by single spaces.
QString CommandLineText(const QStringList& arguments);
