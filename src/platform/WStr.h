#pragma once
// An immutable, reference-counted UTF-16 string of one machine word.
//
// Millions of records each hold eight of these, so the string is a single 64-bit value:
//  - 0: the empty string;
//  - bit 0 clear: bits 0..47 point at the characters inside a string chunk (StrArena.h),
//    bits 48..63 hold the length (1..65535); the chunk's reference count sits at the
//    start of its aligned block, so every string cut from one line shares one buffer;
//  - bit 0 set: the rest points at a heap block of its own, for strings of 64 Ki units
//    and longer.
// Copies share the characters and only touch an atomic count, so records may be copied
// on any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    WStr& operator=(WStr&& other) noexcept;

    // A string made from UTF-8, for literals and command-line texts.
    static WStr FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    const char16_t* data() const noexcept {
        if (m_bits == 0) return u"";
        if (IsHeap()) return HeapData();
        return reinterpret_cast<const char16_t*>(m_bits & kPointerMask);
    }
    size_t size() const noexcept {
        if (IsHeap()) return HeapSize();
        return static_cast<size_t>(m_bits >> kLengthShift);
    }
    bool empty() const noexcept { return m_bits == 0; }
    std::u16string_view view() const noexcept { return {data(), size()}; }
    operator std::u16string_view() const noexcept { return view(); }  // NOLINT
    char16_t operator[](size_t i) const noexcept { return data()[i]; }

    // The part [pos, pos + count); shares the characters where the representation allows.
    WStr Mid(size_t pos, size_t count = std::u16string_view::npos) const;

    friend bool operator==(const WStr& a, const WStr& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const WStr& a, std::u16string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const WStr& a, const char16_t* b) noexcept {
        return a.view() == std::u16string_view(b);
    }

    // For the chunk allocator: adopts a string whose reference it has already counted.
    static WStr AdoptChunkText(const char16_t* chars, size_t length) noexcept;
    static constexpr size_t kMaxChunkLength = 0xFFFF;

private:
    friend class WStrReleaser;
    static constexpr uint64_t kHeapTag = 1;
    static constexpr int kLengthShift = 48;
    static constexpr uint64_t kPointerMask = (uint64_t(1) << kLengthShift) - 1;

    bool IsHeap() const noexcept { return (m_bits & kHeapTag) != 0; }
    const char16_t* HeapData() const noexcept;
    size_t HeapSize() const noexcept;
    void AddRef() const noexcept;
    void Release() noexcept;

    uint64_t m_bits = 0;
};

static_assert(sizeof(WStr) == 8);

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
