#include "list/render/MarkupRenderer.h"

#include <cwctype>
#include <optional>
#include <string>

namespace {

constexpr int kStyleBold = 1;

// The colours that open font tags replaced; program-wide, user-interface thread only.
constexpr int kColorStackSize = 8;
Color s_colorStack[kColorStackSize];  // black until the first push ever
int s_nColorCount = 0;

bool IsWhiteSpace(char16_t c) {
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

char16_t AsciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

// Whether `text` begins with `prefix` (lower case ASCII), ignoring case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(text[i]) != prefix[i]) return false;
    return true;
}

struct MarkupTag {
    std::u16string_view name;
    int token;
    bool bTakesAttributes;
};

// Searched in this order; a tag name only has to begin with one of these.
constexpr MarkupTag kTags[] = {
    {u"font", kMarkupFont, true},
    {u"b", kMarkupBold, false},
};

const MarkupTag* FindTag(std::u16string_view name) {
    for (const MarkupTag& tag : kTags)
        if (StartsWithNoCase(name, tag.name)) return &tag;
    return nullptr;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
}

// The colour an opening font tag at the start of `tag` asks for, if it asks for one. The
// attribute is looked for at a fixed place, right after "<font" and one more character.
std::optional<Color> ReadTagColor(std::u16string_view tag) {
    constexpr size_t kAttributeAt = 6;
    constexpr std::u16string_view kAttribute = u"color=";
    if (tag.size() < kAttributeAt || !StartsWithNoCase(tag.substr(kAttributeAt), kAttribute))
        return std::nullopt;
    return ParseMarkupColor(tag.substr(kAttributeAt + kAttribute.size()));
}

// One call of DrawMarkupText. Saves the surface on construction and restores it on
// destruction, before the bold font it may have made is deleted.
class MarkupPass {
public:
    MarkupPass(Surface& surface, const Rect& box)
        : m_surface(surface), m_box(box), m_baseFont(surface.CurrentFont()) {
        m_surface.Save();
        constexpr std::u16string_view kLineProbe(u"\uD75D\0", 2);
        m_nLineHeight = surface.GetTextExtent(kLineProbe).cy;
    }
    ~MarkupPass() { m_surface.Restore(); }
    MarkupPass(const MarkupPass&) = delete;
    MarkupPass& operator=(const MarkupPass&) = delete;

    void Run(const char16_t* p, int nRemaining) {
        for (;;) {
            const std::u16string_view rest(p, static_cast<size_t>(nRemaining));
            int nLength = 0;
            const int token = ReadMarkupToken(p, nRemaining, nLength, &m_bGap);
            if (token == kMarkupEnd) return;
            if (!Apply(token, rest.substr(0, static_cast<size_t>(nLength)), rest)) return;
            p += nLength;
        }
    }

    // False once drawing has to stop.
    bool Draw(const HighlightRun& run, Color found) {
        if (run.text.empty()) return true;
        if (IsWhiteSpace(run.text[0])) m_bGap = true;
        if (!run.bFound) return DrawRun(run.text);
        PushTextColor(m_surface, found);
        m_nStyle |= kStyleBold;
        const bool more = DrawRun(run.text);
        m_nStyle &= ~kStyleBold;
        PopTextColor(m_surface);
        return more;
    }

private:
    // False once drawing has to stop.
    bool Apply(int token, std::u16string_view tokenText, std::u16string_view rest) {
        const bool bClosing = token >= kMarkupClosing;
        switch (bClosing ? token - kMarkupClosing : token) {
            case kMarkupBold:
                m_nStyle = bClosing ? m_nStyle & ~kStyleBold : m_nStyle | kStyleBold;
                return true;
            case kMarkupFont:
                if (bClosing) {
                    PopTextColor(m_surface);
                } else if (const std::optional<Color> color = ReadTagColor(rest)) {
                    PushTextColor(m_surface, *color);
                }
                return true;
            case kMarkupText:
                return bClosing || DrawRun(tokenText);
        }
        return true;
    }

    bool DrawRun(std::u16string_view run) {
        if (m_nStyle != m_nCurrentStyle) SelectStyle();
        if (m_bGap) m_nX += m_nSpaceWidth;
        const int width = m_box.Width();
        const Rect box{m_box.left + m_nX, m_box.top, m_box.left + width, m_box.top + m_nLineHeight};
        // Drawing measures the run as well; past the right edge the box is empty, nothing
        // shows and the run is only measured.
        m_nX += box.Width() > 0 && box.Height() > 0 ? m_surface.DrawText(run, box)
                                                    : m_surface.GetTextExtent(run).cx;
        m_bGap = false;
        // A run that did not fit was cut at the edge; nothing after it could be seen.
        return m_nX <= width;
    }

    void SelectStyle() {
        if (m_nStyle & kStyleBold) {
            if (!m_pBoldFont) m_pBoldFont = CreateStyledFont(m_nStyle, m_surface, m_baseFont);
            m_surface.SelectFont(*m_pBoldFont);
        } else {
            m_surface.SelectFont(m_baseFont);
        }
        m_nCurrentStyle = m_nStyle;
        m_nSpaceWidth = m_surface.GetTextExtent(u" ").cx;
    }

    Surface& m_surface;
    const Rect m_box;
    const SurfaceFont& m_baseFont;
    std::unique_ptr<SurfaceFont> m_pBoldFont;
    int m_nLineHeight = 0;
    int m_nStyle = 0;
    int m_nCurrentStyle = -1;
    int m_nSpaceWidth = 0;
    int m_nX = 0;
    bool m_bGap = true;
};

}  // namespace

void DrawMarkupText(Surface* pSurface, const char16_t* pText, int nLength, const Rect& box) {
    if (!pSurface || !pText) return;
    if (nLength < 0) nLength = static_cast<int>(std::char_traits<char16_t>::length(pText));
    if (box.Width() < 0) return;
    s_nColorCount = 0;
    MarkupPass pass(*pSurface, box);
    pass.Run(pText, nLength);
}

void DrawTextRuns(Surface* pSurface, std::span<const HighlightRun> runs, Color found,
                  const Rect& box) {
    if (!pSurface || box.Width() < 0) return;
    s_nColorCount = 0;
    MarkupPass pass(*pSurface, box);
    for (const HighlightRun& run : runs)
        if (!pass.Draw(run, found)) return;
}

int ReadMarkupToken(const char16_t* s, int& nRemaining, int& nTokenLength, bool* pGap) {
    const int n = nRemaining;
    if (pGap && n > 0 && IsWhiteSpace(s[0])) *pGap = true;
    if (n <= 0) {
        nTokenLength = 0;
        return kMarkupEnd;
    }
    int e = 1;
    int token = kMarkupText;
    if (s[0] != u'<') {
        while (e < n && s[e] != u'<') ++e;
    } else {
        const bool bClosing = n > 1 && s[1] == u'/';
        const int k = bClosing ? 2 : 1;
        e = k;
        while (e < n && !IsWhiteSpace(s[e]) && s[e] != u'<' && s[e] != u'>') ++e;
        const MarkupTag* pTag = FindTag({s + k, static_cast<size_t>(e - k)});
        if (pTag && pTag->bTakesAttributes && !bClosing) {
            while (e < n && s[e] != u'>' && s[e] != u'<') ++e;
        } else if (pTag && (e >= n || s[e] != u'>')) {
            pTag = nullptr;
        }
        if (e < n && s[e] == u'>') ++e;
        token = (pTag ? pTag->token : kMarkupText) + (bClosing ? kMarkupClosing : 0);
    }
    nTokenLength = e;
    nRemaining -= e;
    return token;
}

Color ParseMarkupColor(std::u16string_view text) {
    if (!text.empty() && (text[0] == u'\'' || text[0] == u'"')) text.remove_prefix(1);
    if (!text.empty() && text[0] == u'#') text.remove_prefix(1);
    int digits[6] = {};
    for (size_t i = 0; i < 6 && i < text.size(); ++i) digits[i] = HexDigit(text[i]);
    return {static_cast<uint8_t>(digits[0] * 16 + digits[1]),
            static_cast<uint8_t>(digits[2] * 16 + digits[3]),
            static_cast<uint8_t>(digits[4] * 16 + digits[5])};
}

void PushTextColor(Surface& surface, Color color) {
    if (s_nColorCount < kColorStackSize) s_colorStack[s_nColorCount++] = surface.GetTextColor();
    surface.SetTextColor(color);
}

void PopTextColor(Surface& surface) {
    if (s_nColorCount > 0) --s_nColorCount;
    surface.SetTextColor(s_colorStack[s_nColorCount]);
}

std::unique_ptr<SurfaceFont> CreateStyledFont(int nStyle, Surface& surface,
                                              const SurfaceFont& baseFont) {
    return surface.CreateFont(baseFont,
                              (nStyle & kStyleBold) ? FontWeight::Bold : FontWeight::Normal);
}
