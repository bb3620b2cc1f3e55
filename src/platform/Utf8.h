#pragma once
// The UTF-8 codec behind code page 65001: a hand-written decoder that copies ASCII runs
// sixteen bytes at a time, since nearly every log byte is ASCII.
#include <cstddef>
#include <string>
#include <string_view>

// Decodes `length` bytes into `out`, which must have room for `length` units; returns the
// number of units written. Each maximal ill-formed subsequence becomes one U+FFFD, as the
// Unicode standard recommends; NUL bytes are decoded like any other character.
size_t DecodeUtf8(const char* bytes, size_t length, char16_t* out) noexcept;

// Encodes UTF-16; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

// Appends the UTF-8 bytes of one code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t cp);
