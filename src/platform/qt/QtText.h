#pragma once
// Conversions between the program's UTF-16 strings and Qt's.
#include <QString>

#include "platform/WStr.h"

inline QString ToQString(const WStr& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

inline WStr ToWStr(const QString& text) {
    return WStr(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}
