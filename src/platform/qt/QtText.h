/*
 * Converts in both directions by pointer and explicit length, so embedded null characters are
 * kept.
 */
#pragma once
// Conversions between the program's strings and Qt's.
#include <QString>

#include "platform/WStr.h"

inline QString ToQString(const WStr& text) {
    // Latin-1 maps each byte to the code point of the same value: 0xE9 becomes U+00E9.
    if (text.IsNarrow()) return QString::fromLatin1(text.Narrow().data(), qsizetype(text.size()));
    return QString::fromUtf16(text.Wide().data(), qsizetype(text.size()));
}

inline WStr ToWStr(const QString& text) {
    return WStr(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}
