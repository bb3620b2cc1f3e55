/*
 * Turns UTF-8 text into UTF-8, UTF-16LE or CP949 bytes and finds line ends in the result. Preamble
 * gives the bytes for the start of the file; Encode hands UTF-8 back untouched, converts UTF-16 in
 * its own loop and leaves CP949 to iconv. Both converting paths write into m_out, so a call
 * overwrites the bytes behind the view of the last one. EndOfLineAtOrAfter and CountLineEnds work
 * on encoded bytes and step by whole code units.
 */
#include "gen/TextEncoder.h"

#include <cerrno>
#include <stdexcept>

namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// The width of a line-end unit: LF is one byte in UTF-8 and CP949, two in UTF-16.
size_t UnitSize(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16 ? 2 : 1;
}

// The second byte matters in UTF-16: U+010A is stored as 0A 01 and is no line end. The caller must
// leave a whole unit at `at`.
bool IsLineEnd(std::string_view encoded, size_t at, size_t unit) {
    return encoded[at] == '\n' && (unit == 1 || encoded[at + 1] == '\0');
}

}  // namespace

TextEncoder::TextEncoder(TextEncoding encoding) : m_encoding(encoding) {
    if (encoding == TextEncoding::Cp949) {
        m_iconv = iconv_open("CP949", "UTF-8");
        if (m_iconv == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert UTF-8 to CP949");
        }
    }
}

TextEncoder::~TextEncoder() {
    if (m_iconv != reinterpret_cast<iconv_t>(-1)) iconv_close(m_iconv);
}

std::string_view TextEncoder::Preamble() const {
    return m_encoding == TextEncoding::Utf16 ? kUtf16Mark : std::string_view();
}

std::string_view TextEncoder::Encode(std::string_view utf8) {
    switch (m_encoding) {
        case TextEncoding::Utf8:
            // The caller's own bytes come back, so this view lives as long as they do and m_out
            // stays unused.
            return utf8;
        case TextEncoding::Utf16:
            return EncodeUtf16(utf8);
        case TextEncoding::Cp949:
            return EncodeWithIconv(utf8);
    }
    return utf8;
}

std::string_view TextEncoder::EncodeUtf16(std::string_view utf8) {
    // Four bytes of UTF-8 make one surrogate pair, so two bytes out per byte in suffice.
    if (m_out.size() < utf8.size() * 2) m_out.resize(utf8.size() * 2);
    char* out = m_out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = in + utf8.size();
    const auto put = [&out](uint32_t unit) {
        *out++ = static_cast<char>(unit & 0xFF);
        *out++ = static_cast<char>(unit >> 8);
    };
    const auto continuation = [&in, end]() -> uint32_t {
        if (in == end || (*in & 0xC0) != 0x80) throw std::runtime_error("invalid UTF-8");
        return *in++ & 0x3Fu;
    };
    while (in < end) {
        const uint32_t lead = *in++;
        if (lead < 0x80) {
            put(lead);
        } else if (lead >= 0xC2 && lead < 0xE0) {
            put((lead & 0x1F) << 6 | continuation());
        } else if (lead >= 0xE0 && lead < 0xF0) {
            // Read in its own statement because C++ does not fix the order in which the operands
            // of | are evaluated, and two continuation() calls in one expression could swap the
            // bytes.
            const uint32_t second = continuation();
            put((lead & 0x0F) << 12 | second << 6 | continuation());
        } else if (lead >= 0xF0 && lead < 0xF5) {
            uint32_t code = (lead & 0x07) << 18 | continuation() << 12;
            code |= continuation() << 6;
            // U+1F600 gives 0xF600 here, whose upper ten bits make D83D and lower ten DE00.
            code = (code | continuation()) - 0x10000;
            put(0xD800 | code >> 10);
            put(0xDC00 | (code & 0x3FF));
        } else {
            throw std::runtime_error("invalid UTF-8");
        }
    }
    // m_out only grows, so its size is no measure of the result; the distance `out` has moved is.
    return {m_out.data(), static_cast<size_t>(out - m_out.data())};
}

std::string_view TextEncoder::EncodeWithIconv(std::string_view utf8) {
    // Every character of the code page takes at most as many bytes as in UTF-8.
    if (m_out.size() < utf8.size()) m_out.resize(utf8.size());
    char* in = const_cast<char*>(utf8.data());  // iconv's signature, not a write
    size_t inLeft = utf8.size();
    char* out = m_out.data();
    size_t outLeft = m_out.size();
    if (iconv(m_iconv, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        throw std::runtime_error(errno == EILSEQ ? "text outside code page 949"
                                                 : "conversion to code page 949 failed");
    }
    return {m_out.data(), m_out.size() - outLeft};
}

size_t TextEncoder::EndOfLineAtOrAfter(std::string_view encoded, size_t offset) const {
    const size_t unit = UnitSize(m_encoding);
    // The unit that ends at or after `offset` starts no earlier than offset - unit.
    size_t at = offset >= unit ? offset - unit : 0;
    // Starting between units could misread U+0A41 U+0100, stored as 41 0A 00 01, as having a line
    // end in its middle bytes.
    at -= at % unit;
    for (; at + unit <= encoded.size(); at += unit) {
        if (IsLineEnd(encoded, at, unit)) return at + unit;
    }
    return encoded.size();
}

size_t TextEncoder::CountLineEnds(std::string_view encoded) const {
    const size_t unit = UnitSize(m_encoding);
    size_t count = 0;
    for (size_t at = 0; at + unit <= encoded.size(); at += unit)
        count += IsLineEnd(encoded, at, unit);
    return count;
}
