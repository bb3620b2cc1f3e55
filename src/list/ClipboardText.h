#pragma once
// The system clipboard as the list uses it: text in one piece, handed over as UTF-8 bytes.
#include <QByteArray>

// Replaces the clipboard's contents with the UTF-8 text `utf8`. An empty text leaves the
// clipboard as it was, and so does a lack of memory for handing it over, which returns false.
bool SetClipboardText(const QByteArray& utf8);
