#include "list/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>
#include <new>

bool SetClipboardText(const QByteArray& utf8) {
    if (utf8.isEmpty()) return true;
    // The bytes are what a paste into another program sends, so serving one converts and
    // allocates nothing: text kept as a string would be turned into UTF-8 anew on the
    // window's thread for every paste, a second copy of a text that may be gigabytes long.
    // Both formats share the one array; "text/plain" is what the X11 clipboard offers as
    // UTF8_STRING and what this program's own edits read.
    std::unique_ptr<QMimeData> data;
    try {
        data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
        data->setData(QStringLiteral("text/plain"), utf8);
    } catch (const std::bad_alloc&) {
        return false;
    }
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
    return true;
}
