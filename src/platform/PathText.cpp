/*
 * Converts file names between bytes and UTF-16, carrying each undecodable byte as one escape unit.
 */
#include "platform/PathText.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point; 0
// when the first byte does not start one.
size_t ValidSequence(std::string_view bytes, char32_t& cp) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t b0 = byte(0);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t length;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // The minimum rejects overlong forms: C0 80 would give 0, below 0x80. Accepting them would
    // lose the original bytes on the way back.
    if (cp < min || cp > 0x10FFFF || surrogate) return 0;
    return length;
}

}  // namespace

WStr PathFromBytes(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t cp;
        size_t length = ValidSequence(bytes, cp);
        if (length == 0) {
            // A lone byte E9 becomes U+DCE9. Bytes below 0x80 are always valid, so escapes span
            // U+DC80 to U+DCFF.
            cp = kEscapeBase + static_cast<uint8_t>(bytes[0]);
            length = 1;
        }
        if (cp >= 0x10000) {
            // U+1F600 splits into D83D and DE00.
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(cp);
        }
        bytes.remove_prefix(length);
    }
    return WStr(text);
}

std::string PathToBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // Pairs are tested before escapes, because a low half can lie in the escape range: D800
        // DC80 is U+10080, not an escaped byte 80.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - kEscapeBase);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Other lone surrogates stand for no byte and have no UTF-8 form.
            AppendUtf8(bytes, 0xFFFD);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}
