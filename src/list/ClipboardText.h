#pragma once
// The system clipboard as the list uses it: Unicode text, in one piece.
#include <QString>

// Replaces the clipboard's contents with `text`. An empty text leaves the clipboard as it was.
void SetClipboardText(const QString& text);
