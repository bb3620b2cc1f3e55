/*
 * Builds, shares, slices and frees the one-word strings. Texts up to kMaxChunkLength are written
 * into a filler's chunk and longer ones into a malloc block with its own count; in both cases
 * units that all fit a byte are stored narrow. Copies and slices take a reference on the chunk or
 * block, and whoever drops the last one frees it. WStrReleaser gathers chunk references so that a
 * run from one chunk costs a single atomic step.
 */
#include "platform/WStr.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/StrChunk.h"
#include "platform/Utf8.h"

namespace {

// Texts too long for a chunk live in a block of their own.
struct HeapText {
    std::atomic<int64_t> refs;
    size_t length;
    alignas(char16_t) char units[1];
};

// Strips the narrow tag, which would otherwise be part of the address. The mask is a parameter
// because WStr keeps its own private.
HeapText* AsHeap(uint64_t bits, uint64_t pointerMask) {
    return reinterpret_cast<HeapText*>(bits & pointerMask);
}

// A one-byte text against UTF-16 units.
bool SameUnits(std::string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (static_cast<unsigned char>(a[i]) != b[i]) return false;
    return true;
}

}  // namespace

bool FitsNarrow(std::u16string_view text) noexcept {
    const char16_t* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // A lane compares equal to zero only if its high byte is clear, so 0xFFFF means that all
        // eight units are below 256. An empty text counts as narrow.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) !=
            0xFFFF)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] > 0xFF) return false;
    return true;
}

void NarrowUnits(std::u16string_view text, char* out) noexcept {
    const char16_t* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        // The pack saturates instead of truncating, so it yields the low byte only for units up to
        // 0xFF. Callers check FitsNarrow first.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
    for (; i < n; ++i) out[i] = static_cast<char>(p[i]);
}

void WidenUnits(std::string_view text, char16_t* out) noexcept {
    const char* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    // The cast keeps 0xE9 as 0x00E9; a signed char would be sign-extended to 0xFFE9.
    for (; i < n; ++i) out[i] = static_cast<unsigned char>(p[i]);
}

WStr::WStr(std::u16string_view text) {
    if (text.empty()) return;
    if (text.size() <= kMaxChunkLength) {
        *this = CopyInto(strchunk::Filler::ForThisThread(), text);
        return;
    }
    const bool narrow = FitsNarrow(text);
    if (!narrow) {
        *this = MakeHeap(text.data(), text.size(), false);
        return;
    }
    std::string bytes(text.size(), '\0');
    NarrowUnits(text, bytes.data());
    *this = MakeHeap(bytes.data(), bytes.size(), true);
}

WStr WStr::CopyInto(strchunk::Filler& filler, std::u16string_view text) {
    if (text.empty()) return {};
    // The constructor tests the same limit and takes its heap branch for such a text, so the two
    // do not call each other endlessly.
    if (text.size() > kMaxChunkLength) return WStr(text);
    if (FitsNarrow(text)) {
        char* units = filler.ReserveNarrow(text.size());
        NarrowUnits(text, units);
        filler.CommitNarrow(text.size());
        // Adopting takes no reference, so the string must be counted here. Otherwise the chunk
        // could be unmapped while the string still points into it.
        filler.CountString();
        return AdoptChunkText(units, text.size());
    }
    char16_t* units = filler.ReserveWide(text.size());
    std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
    filler.CommitWide(text.size());
    filler.CountString();
    return AdoptChunkText(units, text.size());
}

// Copies the units into a new block whose count starts at 1 for the returned string. The address
// must lie below bit 47, which holds the narrow tag; the clear bits above it mark the text as
// heap-held. Throws std::bad_alloc when malloc fails.
WStr WStr::MakeHeap(const void* units, size_t length, bool narrow) {
    const size_t bytes = length * (narrow ? 1 : sizeof(char16_t));
    void* raw = std::malloc(offsetof(HeapText, units) + bytes);
    if (!raw) throw std::bad_alloc();
    auto* heap = new (raw) HeapText{};
    heap->refs.store(1, std::memory_order_relaxed);
    heap->length = length;
    std::memcpy(heap->units, units, bytes);
    return FromBits(reinterpret_cast<uint64_t>(heap) | (narrow ? kNarrowBit : 0));
}

WStr& WStr::operator=(const WStr& other) noexcept {
    // On self-assignment Release would clear the very bits that are copied next, leaving the
    // string empty and its reference leaked.
    if (this != &other) {
        other.AddRef();
        Release();
        m_bits = other.m_bits;
    }
    return *this;
}

const void* WStr::HeapUnits() const noexcept {
    return AsHeap(m_bits, kPointerMask)->units;
}

size_t WStr::HeapSize() const noexcept {
    return AsHeap(m_bits, kPointerMask)->length;
}

void WStr::AddRef() const noexcept {
    if (m_bits == 0) return;
    if (IsHeap())
        AsHeap(m_bits, kPointerMask)->refs.fetch_add(1, std::memory_order_relaxed);
    else
        strchunk::AddRef(Units());
}

void WStr::Release() noexcept {
    if (m_bits == 0) return;
    if (IsHeap()) {
        HeapText* heap = AsHeap(m_bits, kPointerMask);
        // fetch_sub returns the old count, so 1 means this was the last owner. The acquire-release
        // order makes other threads' use of the block finish before it is freed.
        if (heap->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            heap->~HeapText();
            std::free(heap);
        }
    } else {
        strchunk::Release(Units());
    }
    m_bits = 0;
}

// The result points into this string or into buffer, so it must not outlive either. A UTF-16 text
// leaves buffer untouched.
std::u16string_view WStr::View(std::u16string& buffer) const {
    if (!IsNarrow()) return Wide();
    buffer.resize(size());
    WidenUnits(Narrow(), buffer.data());
    return buffer;
}

std::u16string WStr::ToU16() const {
    std::u16string text(size(), u'\0');
    CopyTo(text.data());
    return text;
}

void WStr::CopyTo(char16_t* out) const noexcept {
    if (IsNarrow())
        WidenUnits(Narrow(), out);
    else if (!empty())
        std::memcpy(out, Wide().data(), size() * sizeof(char16_t));
}

WStr WStr::Mid(size_t pos, size_t count) const {
    const size_t length = size();
    if (pos >= length) return {};
    // pos is below length here, so the subtraction cannot wrap, and npos simply means the rest:
    // Mid(2) of five units takes three.
    const size_t partLength = std::min(count, length - pos);
    if (partLength == 0) return {};
    if (partLength == length) return *this;
    // A heap string's address must be the start of its block, where count and length sit, so it
    // cannot denote an inner part. The part is copied and its storage chosen afresh.
    if (IsHeap()) {
        std::u16string buffer;
        return WStr(View(buffer).substr(pos, partLength));
    }
    // The slice needs a reference of its own because adopting takes none. Even a short slice keeps
    // the whole chunk mapped.
    AddRef();
    if (IsNarrow()) return AdoptChunkText(Narrow().data() + pos, partLength);
    return AdoptChunkText(Wide().data() + pos, partLength);
}

// Storage can differ for equal texts: a slice of a UTF-16 chunk text stays wide even when its
// units would all fit a byte. Mixed pairs are therefore compared unit by unit.
bool operator==(const WStr& a, const WStr& b) noexcept {
    if (a.IsNarrow() && b.IsNarrow()) return a.Narrow() == b.Narrow();
    if (a.IsNarrow()) return SameUnits(a.Narrow(), b.Wide());
    return b == a.Wide();
}

bool operator==(const WStr& a, std::u16string_view b) noexcept {
    if (a.IsNarrow()) return SameUnits(a.Narrow(), b);
    return a.Wide() == b;
}

WStr WStr::FromUtf8(std::string_view utf8) {
    // One unit per byte is enough room, since decoding never writes more units than it reads
    // bytes.
    std::u16string wide(utf8.size(), u'\0');
    wide.resize(DecodeUtf8(utf8.data(), utf8.size(), wide.data()));
    return WStr(std::u16string_view(wide));
}

std::string WStr::ToUtf8() const {
    if (!IsNarrow()) return EncodeUtf8(Wide());
    std::string utf8;
    utf8.reserve(size());
    for (const char c : Narrow()) {
        if (static_cast<unsigned char>(c) < 0x80)
            utf8 += c;
        else
            AppendUtf8(utf8, static_cast<unsigned char>(c));
    }
    return utf8;
}

// Chunk references are only counted here and returned when another chunk comes up or on Flush;
// until then they keep the chunk mapped. Strings from chunks A, A, B, A cost three atomic steps,
// so dropping in storage order pays off. Heap texts are released at once and do not break the run.
void WStrReleaser::Drop(WStr& text) noexcept {
    if (text.m_bits == 0) return;
    if (text.IsHeap()) {
        text.Release();
        return;
    }
    void* chunk = strchunk::HeaderOf(text.Units());
    if (chunk != m_pChunk) {
        Flush();
        m_pChunk = chunk;
    }
    ++m_nCount;
    // Cleared without Release, because the reference now belongs to the batch and the destructor
    // must not return it again.
    text.m_bits = 0;
}

void WStrReleaser::Flush() noexcept {
    if (m_nCount > 0) strchunk::ReleaseMany(static_cast<strchunk::Header*>(m_pChunk), m_nCount);
    // The chunk may be unmapped by now, so its address must not be matched against a later one.
    m_pChunk = nullptr;
    m_nCount = 0;
}
