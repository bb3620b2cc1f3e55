#pragma once
// Turns the generator's UTF-8 into the bytes of the chosen file encoding, and finds line
// ends in those bytes.
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

enum class TextEncoding {
    Utf8,   // no byte-order mark
    Utf16,  // UTF-16LE after the mark FF FE
    Cp949,  // the Korean code page, through iconv
};

class TextEncoder {
public:
    explicit TextEncoder(TextEncoding encoding);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // The bytes that open the file.
    std::string_view Preamble() const;
    // `utf8` in the target encoding; the view lasts until the next call. Throws
    // std::runtime_error for text the encoding cannot hold.
    std::string_view Encode(std::string_view utf8);

    // The offset just past the first line end that ends at or after `offset` in `encoded`,
    // or the size of `encoded` when no line ends there.
    size_t EndOfLineAtOrAfter(std::string_view encoded, size_t offset) const;
    size_t CountLineEnds(std::string_view encoded) const;

private:
    std::string_view EncodeUtf16(std::string_view utf8);
    std::string_view EncodeWithIconv(std::string_view utf8);

    TextEncoding m_encoding;
    iconv_t m_iconv = reinterpret_cast<iconv_t>(-1);
    std::string m_out;
};
