#include "list/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>

void SetClipboardText(const QString& text) {
    if (text.isEmpty()) return;
    // The clipboard shares the string's characters; it converts them only when a program
    // asks to paste.
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
