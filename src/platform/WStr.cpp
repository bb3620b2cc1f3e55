#include "platform/WStr.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/StrArena.h"
#include "platform/Utf8.h"

namespace {

// Texts too long for a chunk live in a block of their own.
struct HeapText {
    std::atomic<int64_t> refs;
    size_t length;
    char16_t chars[1];
};

HeapText* AsHeap(uint64_t bits) {
    return reinterpret_cast<HeapText*>(bits & ~uint64_t(1));
}

}  // namespace

WStr::WStr(std::u16string_view text) {
    if (text.empty()) return;
    if (text.size() <= kMaxChunkLength) {
        *this = StrArena::ForThisThread().Copy(text);
        return;
    }
    void* raw = std::malloc(offsetof(HeapText, chars) + text.size() * sizeof(char16_t));
    if (!raw) throw std::bad_alloc();
    auto* heap = new (raw) HeapText{};
    heap->refs.store(1, std::memory_order_relaxed);
    heap->length = text.size();
    std::memcpy(heap->chars, text.data(), text.size() * sizeof(char16_t));
    m_bits = reinterpret_cast<uint64_t>(heap) | kHeapTag;
}

WStr WStr::AdoptChunkText(const char16_t* chars, size_t length) noexcept {
    WStr s;
    s.m_bits = (reinterpret_cast<uint64_t>(chars) & kPointerMask) |
               (static_cast<uint64_t>(length) << kLengthShift);
    return s;
}

WStr& WStr::operator=(const WStr& other) noexcept {
    if (this != &other) {
        other.AddRef();
        Release();
        m_bits = other.m_bits;
    }
    return *this;
}

WStr& WStr::operator=(WStr&& other) noexcept {
    if (this != &other) {
        Release();
        m_bits = other.m_bits;
        other.m_bits = 0;
    }
    return *this;
}

const char16_t* WStr::HeapData() const noexcept {
    return AsHeap(m_bits)->chars;
}

size_t WStr::HeapSize() const noexcept {
    return AsHeap(m_bits)->length;
}

void WStr::AddRef() const noexcept {
    if (m_bits == 0) return;
    if (IsHeap())
        AsHeap(m_bits)->refs.fetch_add(1, std::memory_order_relaxed);
    else
        strchunk::AddRef(data());
}

void WStr::Release() noexcept {
    if (m_bits == 0) return;
    if (IsHeap()) {
        HeapText* heap = AsHeap(m_bits);
        if (heap->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            heap->~HeapText();
            std::free(heap);
        }
    } else {
        strchunk::Release(data());
    }
    m_bits = 0;
}

WStr WStr::Mid(size_t pos, size_t count) const {
    const std::u16string_view whole = view();
    if (pos >= whole.size()) return {};
    const std::u16string_view part = whole.substr(pos, count);
    if (part.size() == whole.size()) return *this;
    if (IsHeap()) return WStr(part);
    AddRef();
    return AdoptChunkText(part.data(), part.size());
}

WStr WStr::FromUtf8(std::string_view utf8) {
    std::u16string wide(utf8.size(), u'\0');
    wide.resize(DecodeUtf8(utf8.data(), utf8.size(), wide.data()));
    return WStr(std::u16string_view(wide));
}

std::string WStr::ToUtf8() const {
    return EncodeUtf8(view());
}

void WStrReleaser::Drop(WStr& text) noexcept {
    if (text.m_bits == 0) return;
    if (text.IsHeap()) {
        text.Release();
        return;
    }
    void* chunk = strchunk::HeaderOf(text.data());
    if (chunk != m_pChunk) {
        Flush();
        m_pChunk = chunk;
    }
    ++m_nCount;
    text.m_bits = 0;
}

void WStrReleaser::Flush() noexcept {
    if (m_nCount > 0) strchunk::ReleaseMany(static_cast<strchunk::Header*>(m_pChunk), m_nCount);
    m_pChunk = nullptr;
    m_nCount = 0;
}
