#pragma once
// Code pages by their Windows numbers: the locale's own, their iconv names, and the decoding
// of one piece of a byte line into UTF-16.
#include <cstddef>
#include <string_view>

// Size of the decode buffer in UTF-16 units, terminator included.
inline constexpr size_t kDecodeUnits = 4096;

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageKorean = 949;
inline constexpr int kCodePageAscii = 20127;

// The code page of a locale code set as nl_langinfo(CODESET) spells it ("UTF-8",
// "EUC-KR", "ISO-8859-15", "ANSI_X3.4-1968", ...); case, '-' and '_' do not matter.
// kCodePageAscii for code sets without a number.
int CodePageOfCodeSet(std::string_view codeSet);

// The code page of the calling thread's LC_CTYPE locale.
int GetACP();

// The iconv name of a code page; nullptr for numbers without one.
const char* IconvNameOfCodePage(int codePage);

// Whether DecodeToUnicode can decode the code page here (-1 and 0 stand for GetACP()).
bool CanDecodeCodePage(int codePage);

// Decodes `bytes` up to the first NUL byte or `length`, whichever comes first, into `output`
// (kDecodeUnits units) and terminates it. Code pages -1 and 0 stand for GetACP(). Invalid
// bytes become U+FFFD. Returns the number of units before the terminator: at most
// kDecodeUnits - 1, the rest of a longer text is cut off; 0 for a code page that cannot be
// decoded here.
size_t DecodeToUnicode(int codePage, const char* bytes, size_t length, char16_t* output);

// Whether every byte is plain ASCII: printable, tab, CR or LF.
bool IsPlainAsciiText(std::string_view bytes) noexcept;

// Whether plain ASCII decodes to itself in the code page (-1 and 0 stand for GetACP()), so
// that a piece of plain ASCII needs no decoding: its bytes are its UTF-16 units.
bool KeepsPlainAsciiBytes(int codePage);
