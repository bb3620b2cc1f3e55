#pragma once
// The SSE2 compare of one unit type, sixteen lanes of bytes or eight of UTF-16 units, which
// the plain and the caseless searches both scan with.
#include <emmintrin.h>

inline __m128i Splat(char unit) {
    return _mm_set1_epi8(unit);
}
inline __m128i Splat(char16_t unit) {
    return _mm_set1_epi16(static_cast<short>(unit));
}
inline __m128i Equal(__m128i a, __m128i b, char) {
    return _mm_cmpeq_epi8(a, b);
}
inline __m128i Equal(__m128i a, __m128i b, char16_t) {
    return _mm_cmpeq_epi16(a, b);
}
