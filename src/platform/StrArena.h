#pragma once
// Strings cut from shared chunks (StrChunk.h): a loader's parse thread fills one arena, so
// that the fields of many records share a few large blocks.
#include <cstddef>
#include <string_view>

#include "platform/StrChunk.h"
#include "platform/WStr.h"

class StrArena {
public:
    StrArena() = default;
    StrArena(const StrArena&) = delete;
    StrArena& operator=(const StrArena&) = delete;

    // Room for `count` units of one or two bytes in the current chunk (a new chunk when it
    // is full); count must not exceed WStr::kMaxChunkLength. Commit then keeps the first
    // `used` of them.
    char* ReserveNarrow(size_t count) { return m_filler.ReserveNarrow(count); }
    void CommitNarrow(size_t used) noexcept { m_filler.CommitNarrow(used); }
    char16_t* ReserveWide(size_t count) { return m_filler.ReserveWide(count); }
    void CommitWide(size_t used) noexcept { m_filler.CommitWide(used); }
    // A string over units that Reserve handed out; empty for a zero length.
    WStr Make(const char* units, size_t length) noexcept { return Adopt(units, length); }
    WStr Make(const char16_t* units, size_t length) noexcept { return Adopt(units, length); }
    // A copy of any text, one byte per unit where the text allows; texts too long for a
    // chunk get a heap block of their own.
    WStr Copy(std::u16string_view text) { return WStr::CopyInto(m_filler, text); }

private:
    template <class Unit>
    WStr Adopt(const Unit* units, size_t length) noexcept {
        if (length == 0) return {};
        m_filler.CountString();
        return WStr::AdoptChunkText(units, length);
    }

    strchunk::Filler m_filler;
};
