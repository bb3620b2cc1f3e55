#include "log/LogBytes.h"

#include <cstring>

#include "log/LineEnd.h"
#include "log/LogParser.h"
#include "platform/CodePage.h"

LineDecoder::LineDecoder(int codePage, bool bUnicodeText)
    : m_nCodePage(codePage),
      m_bUnicodeText(bUnicodeText),
      m_bAsciiAsIs(!bUnicodeText && KeepsPlainAsciiBytes(codePage)),
      m_units(kDecodeUnits, u'\0') {}

std::u16string_view LineDecoder::Decode(std::string_view bytes) {
    size_t units;
    if (m_bUnicodeText) {
        units = bytes.size() / sizeof(char16_t);
        if (m_units.size() < units) m_units.resize(units);
        std::memcpy(m_units.data(), bytes.data(), units * sizeof(char16_t));
    } else {
        units = DecodeToUnicode(m_nCodePage, bytes.data(), bytes.size(), m_units.data());
    }
    return TrimLineEnd(std::u16string_view(m_units.data(), units));
}

LogInfo ParseLogBytes(std::string_view bytes, LineDecoder& decoder, StrArena& arena) {
    // A line of plain ASCII in a code page that keeps it needs no decoding: its bytes are
    // its units, which is nearly every line of a log.
    if (decoder.KeepsAsciiBytes()) {
        const std::string_view line = TrimLineEnd(bytes);
        if (IsPlainAsciiText(line)) return ParseLogLine(line, arena);
    }
    return ParseLogLine(decoder.Decode(bytes), arena);
}
