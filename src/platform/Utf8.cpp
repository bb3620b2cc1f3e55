/*
 * Converts between UTF-8 and UTF-16 without keeping state between calls, so a sequence split
 * across two decode calls is not joined. Decoding widens ASCII in blocks and passes each other
 * lead byte to a scalar step, which checks the sequence and reports how many bytes it used.
 * Encoding joins surrogate pairs into code points and appends the bytes of each one. Malformed
 * input in either direction becomes U+FFFD instead of an error.
 */
#include "platform/Utf8.h"

#include <emmintrin.h>

#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

inline bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Decodes one non-ASCII sequence at s[0]; returns the bytes consumed (at least 1).
size_t DecodeSequence(const unsigned char* s, size_t left, char16_t*& out) {
    const unsigned char lead = s[0];
    size_t need;
    uint32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        // After E0 a second byte below A0 would spell a value that fits in two bytes, such as E0
        // 80 80 for NUL. The narrowed bound rejects such overlong forms.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        // F0 below 90 would be overlong, and F4 above 8F would pass U+10FFFF.
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        *out++ = kReplacement;
        return 1;
    }
    size_t i = 1;
    for (; i <= need; ++i) {
        if (i >= left) break;
        const unsigned char c = s[i];
        if (i == 1 ? (c < lo || c > hi) : !IsContinuation(c)) break;
        cp = (cp << 6) | (c & 0x3F);
    }
    // i counts the lead and the continuation bytes accepted, not the byte that broke the sequence.
    // E2 82 41 returns 2, and the 41 is then decoded as "A".
    if (i <= need) {  // truncated or broken: the bytes read so far make one replacement
        *out++ = kReplacement;
        return i;
    }
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600 here: the upper ten bits 0x3D give D83D, the lower ten 0x200 give
        // DE00.
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(cp);
    }
    return need + 1;
}

}  // namespace

size_t DecodeUtf8(const char* bytes, size_t length, char16_t* out) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    char16_t* const start = out;
    size_t i = 0;
    while (i < length) {
        // Sixteen ASCII bytes widen to sixteen units with two unpacks.
        while (i + 16 <= length) {
            // A sequence never yields more units than the bytes it used, so out is never further
            // along than i and the sixteen units stored below fit in a buffer of length units.
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(chunk) != 0) break;
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(chunk, zero));
            out += 16;
            i += 16;
        }
        if (i >= length) break;
        if (s[i] < 0x80) {
            *out++ = s[i++];
        } else {
            i += DecodeSequence(s + i, length - i, out);
        }
    }
    return static_cast<size_t>(out - start);
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment skips
            // the low half, which would otherwise be replaced as a lone surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
