#include "log/LogBytes.h"

#include <cstring>
#include <utility>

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

namespace {

// The length of a colour escape (ESC "[" digits and ";" "m") at `pos`, or 0.
template <class Unit>
size_t ColourEscapeLength(std::basic_string_view<Unit> line, size_t pos) {
    if (pos + 2 >= line.size() || line[pos] != Unit('\x1b') || line[pos + 1] != Unit('[')) return 0;
    for (size_t i = pos + 2; i < line.size(); ++i) {
        if (line[i] == Unit('m')) return i + 1 - pos;
        if (line[i] != Unit(';') && (line[i] < Unit('0') || line[i] > Unit('9'))) return 0;
    }
    return 0;
}

// Whether the line ends with the escape that ends a colour, as the last line of a long entry
// written in colour does.
template <class Unit>
bool EndsWithColourReset(std::basic_string_view<Unit> line) {
    constexpr std::string_view kReset = "\x1b[0m";
    if (line.size() < kReset.size()) return false;
    for (size_t i = 0; i < kReset.size(); ++i)
        if (line[line.size() - kReset.size() + i] != Unit(kReset[i])) return false;
    return true;
}

// The line without its colour escapes, written to `out`, when it begins with one or ends a
// colour (as a log written in colour does); else the line as it is.
template <class Unit>
std::basic_string_view<Unit> WithoutColour(std::basic_string_view<Unit> line,
                                           std::basic_string<Unit>& out) {
    if (line.empty() ||
        (line[0] == Unit('\x1b') ? ColourEscapeLength(line, 0) == 0 : !EndsWithColourReset(line)))
        return line;
    out.clear();
    for (size_t i = 0; i < line.size();) {
        if (const size_t escape = ColourEscapeLength(line, i); escape > 0) {
            i += escape;
        } else {
            out.push_back(line[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace

LogInfo ParseLogBytes(std::string_view bytes, LineDecoder& decoder, StrArena& arena,
                      LineFacts* facts) {
    // A line of plain ASCII in a code page that keeps it needs no decoding: its bytes are
    // its units, which is nearly every line of a log.
    if (decoder.KeepsAsciiBytes()) {
        const std::string_view line = TrimLineEnd(bytes);
        if (IsPlainAsciiText(line))
            return ParseLogLine(WithoutColour(line, decoder.m_plainBytes), arena, facts);
    }
    std::u16string_view units = decoder.Decode(bytes);
    // Editors save UTF-8 logs with a byte-order mark, and joined files carry one at each
    // join: it is no text of the line, and would hide the line's fields from the parser.
    if (!units.empty() && units.front() == u'\uFEFF') units.remove_prefix(1);
    return ParseLogLine(WithoutColour(units, decoder.m_plainUnits), arena, facts);
}

bool IsWrappedLine(const LogInfo& record) {
    const WStr& text = record.m_strMessage;
    if (!record.m_strLevel.empty() || text.empty() || text[0] != u' ') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i] != u' ') return true;
    return false;
}

namespace {

// "--------- beginning of main", as logcat parts its buffers, and the IDE's process banners.
bool IsDivider(const WStr& message) {
    constexpr std::u16string_view kDashes = u"---------";
    if (message.size() < kDashes.size()) return false;
    for (size_t i = 0; i < kDashes.size(); ++i)
        if (message[i] != u'-') return false;
    return true;
}

void TakeFields(LogInfo& record, const LogInfo& head) {
    record.m_strDate = head.m_strDate;
    record.m_strTime = head.m_strTime;
    record.m_strPid = head.m_strPid;
    record.m_strLevel = head.m_strLevel;
    record.m_strTag = head.m_strTag;
}

}  // namespace

bool MayContinue(const LogInfo& record, const LineFacts& facts) {
    return !facts.m_bIdeLine && !facts.m_bLongHeader && record.m_strLevel.empty() &&
           !IsDivider(record.m_strMessage);
}

void WrappedLines::Take(LogInfo& record, LineFacts& facts) {
    if (facts.m_bIdeLine) {
        m_nMode = Mode::Wrapped;
        m_head = record;
    } else if (facts.m_bLongHeader) {
        m_nMode = Mode::Long;
        m_head = std::move(facts.m_header);
    } else if (m_nMode != Mode::None) {
        if (MayContinue(record, facts))
            TakeFollowing(record);
        else
            m_nMode = Mode::None;
    }
}

void WrappedLines::TakeFollowing(LogInfo& record) {
    if (m_nMode == Mode::Long) {
        if (!record.m_strMessage.empty()) TakeFields(record, m_head);
        return;
    }
    if (m_nMode != Mode::Wrapped) return;
    if (!IsWrappedLine(record)) {
        m_nMode = Mode::None;
        return;
    }
    size_t spaces = 0;
    while (spaces < record.m_strMessage.size() && record.m_strMessage[spaces] == u' ') ++spaces;
    record.m_strMessage = record.m_strMessage.Mid(spaces, record.m_strMessage.size() - spaces);
    TakeFields(record, m_head);
}
