#pragma once
// An immutable, reference-counted string of UTF-16 units in one machine word.
//
// Millions of records each hold eight of these, so the string is a single 64-bit value,
// and a text whose units are all below 256 (nearly every log line) keeps one byte per unit:
//  - 0: the empty string;
//  - bits 48..63 hold the length (1..65535): bits 0..46 point at the units inside a string
//    chunk (StrChunk.h), one byte each when bit 47 is set and UTF-16 otherwise; the chunk's
//    reference count sits at the start of its aligned block, so every string cut from one
//    line shares one buffer;
//  - bits 48..63 clear: bits 0..46 point at a heap block of its own, for texts of 64 Ki
//    units and longer; bit 47 again tells one-byte units.
// Callers see UTF-16 units whatever the storage: length, indexing, comparison and slicing
// count units, and View() widens a one-byte text into a buffer of the caller's.
// Copies share the units and only touch an atomic count, so records may be copied on any
// thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace strchunk {
class Filler;
}

class WStr {
public:
    WStr() noexcept = default;
    WStr(std::u16string_view text);  // NOLINT: texts convert freely, as the framework's strings do
    WStr(const char16_t* text) : WStr(std::u16string_view(text)) {}  // NOLINT
    WStr(const WStr& other) noexcept : m_bits(other.m_bits) { AddRef(); }
    WStr(WStr&& other) noexcept : m_bits(other.m_bits) { other.m_bits = 0; }
    ~WStr() {
        if (m_bits != 0) Release();
    }

    WStr& operator=(const WStr& other) noexcept;
    // Inline: the loader moves every field of every record.
    WStr& operator=(WStr&& other) noexcept {
        if (this != &other) {
            if (m_bits != 0) Release();
            m_bits = other.m_bits;
            other.m_bits = 0;
        }
        return *this;
    }

    // A string made from UTF-8, for literals and command-line texts.
    static WStr FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    size_t size() const noexcept {
        if (m_bits == 0) return 0;
        if (IsHeap()) return HeapSize();
        return static_cast<size_t>(m_bits >> kLengthShift);
    }
    bool empty() const noexcept { return m_bits == 0; }
    // Asks the cache for the start of the text, for a loop that reads it a little later.
    void Prefetch() const noexcept {
        __builtin_prefetch(reinterpret_cast<const void*>(m_bits & kPointerMask));
    }
    // Whether every unit is below 256 and kept in one byte.
    bool IsNarrow() const noexcept { return (m_bits & kNarrowBit) != 0; }
    // The units of a one-byte text (Latin-1); only when IsNarrow().
    std::string_view Narrow() const noexcept { return {static_cast<const char*>(Units()), size()}; }
    // The units of a UTF-16 text; only when !IsNarrow().
    std::u16string_view Wide() const noexcept {
        return {static_cast<const char16_t*>(Units()), size()};
    }
    // The text as UTF-16: its own units, or a one-byte text widened into `buffer`.
    std::u16string_view View(std::u16string& buffer) const;
    std::u16string ToU16() const;
    // Writes the size() units of the text to `out`.
    void CopyTo(char16_t* out) const noexcept;
    char16_t operator[](size_t i) const noexcept {
        return IsNarrow() ? static_cast<unsigned char>(Narrow()[i]) : Wide()[i];
    }

    // The part [pos, pos + count); shares the units where the representation allows.
    WStr Mid(size_t pos, size_t count = std::u16string_view::npos) const;

    friend bool operator==(const WStr& a, const WStr& b) noexcept;
    friend bool operator==(const WStr& a, std::u16string_view b) noexcept;
    friend bool operator==(const WStr& a, const char16_t* b) noexcept {
        return a == std::u16string_view(b);
    }

    // A copy of `text` in `filler`'s chunk, one byte per unit where the text allows; a text
    // too long for a chunk gets a heap block of its own.
    static WStr CopyInto(strchunk::Filler& filler, std::u16string_view text);

    // For the chunk allocator: adopt a text whose reference it has already counted.
    static WStr AdoptChunkText(const char16_t* units, size_t length) noexcept {
        return FromBits((reinterpret_cast<uint64_t>(units) & kPointerMask) |
                        (static_cast<uint64_t>(length) << kLengthShift));
    }
    static WStr AdoptChunkText(const char* units, size_t length) noexcept {
        return FromBits((reinterpret_cast<uint64_t>(units) & kPointerMask) | kNarrowBit |
                        (static_cast<uint64_t>(length) << kLengthShift));
    }
    static constexpr size_t kMaxChunkLength = 0xFFFF;

private:
    friend class WStrReleaser;
    static constexpr int kLengthShift = 48;
    static constexpr uint64_t kNarrowBit = uint64_t(1) << 47;
    static constexpr uint64_t kPointerMask = kNarrowBit - 1;

    static WStr FromBits(uint64_t bits) noexcept {
        WStr s;
        s.m_bits = bits;
        return s;
    }
    bool IsHeap() const noexcept { return m_bits != 0 && (m_bits >> kLengthShift) == 0; }
    // Inline for chunk texts, which nearly all are: a search reads them by the million.
    const void* Units() const noexcept {
        if ((m_bits >> kLengthShift) != 0)
            return reinterpret_cast<const void*>(m_bits & kPointerMask);
        return m_bits == 0 ? static_cast<const void*>(u"") : HeapUnits();
    }
    const void* HeapUnits() const noexcept;
    size_t HeapSize() const noexcept;
    void AddRef() const noexcept;
    void Release() noexcept;
    static WStr MakeHeap(const void* units, size_t length, bool narrow);

    uint64_t m_bits = 0;
};

static_assert(sizeof(WStr) == 8);

// Whether every unit of `text` is below 256, so that it fits one byte per unit.
bool FitsNarrow(std::u16string_view text) noexcept;
// Writes the low bytes of the units of `text` to `out`.
void NarrowUnits(std::u16string_view text, char* out) noexcept;
// Writes `text`'s bytes as UTF-16 units to `out`.
void WidenUnits(std::string_view text, char16_t* out) noexcept;

// Drops many strings at once: consecutive references to one chunk are returned in a single
// atomic step, which makes emptying a store of millions of records several times faster.
class WStrReleaser {
public:
    WStrReleaser() = default;
    WStrReleaser(const WStrReleaser&) = delete;
    WStrReleaser& operator=(const WStrReleaser&) = delete;
    ~WStrReleaser() { Flush(); }

    // Leaves `text` empty.
    void Drop(WStr& text) noexcept;
    void Flush() noexcept;

private:
    void* m_pChunk = nullptr;
    int64_t m_nCount = 0;
};
