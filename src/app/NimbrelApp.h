#pragma once
#include <QApplication>
#include <optional>
#include <span>
#include <string>

#include "platform/WStr.h"

// The application: runs the main window modally and ends when it closes.
class CNimbrelApp : public QApplication {
    Q_OBJECT

public:
    CNimbrelApp(int& argc, char** argv);
    // Returns false: the program ends once the window has closed.
    bool InitInstance();

private:
    // The arguments as the program got them: Qt's copies lose bytes that are not UTF-8.
    std::span<char*> m_args;
};

// The command-line text: the arguments after the program's name, joined by single spaces,
// with every byte kept (see PathText.h).
WStr CommandLineText(std::span<char* const> args);

// The text a lone --help or --version asks for; nothing when the command line names a file.
std::optional<std::string> InfoRequestText(std::span<char* const> args);
