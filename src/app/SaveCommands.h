#pragma once
// The commands that write the user's work to files: the shown lines (Ctrl+S) and the
// bookmarks beside the log (Ctrl+Shift+S), from the keys and the window's popup menu.
#include <QString>
#include <functional>
#include <string>

class QWidget;

#include "log/SaveShownLines.h"
#include "res/Resource.h"

// What a save dialog is asked for.
enum class SaveKind { ShownLines, Bookmarks, Filter };

// Where to save and how; an empty path when the user cancelled.
struct SaveChoice {
    QString path;
    SaveEncoding encoding = SaveEncoding::AsSource;
};
// Asks for the file to write, starting in `start` (a folder, or a file's name).
using SaveChooser = std::function<SaveChoice(QWidget* parent, const QString& start, SaveKind kind)>;

// The desktop's file dialog; for the shown lines, its second file type writes UTF-8.
SaveChoice ChooseSaveFile(QWidget* parent, const QString& start, SaveKind kind);

// What the caption says after a save that wrote nothing; empty after one that wrote.
std::u16string SaveNote(const SaveOutcome& outcome);
