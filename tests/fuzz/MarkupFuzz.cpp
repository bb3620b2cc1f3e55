// Fuzzes the markup renderer: its tokenizer on arbitrary text, and whole lines drawn on a
// surface that records them.
//
// Input: byte 0 picks the width of the box, the rest is the line in UTF-8. The line is
// handed over in a buffer of exactly its length, so that a read past its end is caught.
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <string_view>
#include <vector>

#include "list/RecordingSurface.h"
#include "list/render/MarkupRenderer.h"
#include "platform/Utf8.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool StartsWithWhiteSpace(std::u16string_view text) {
    return !text.empty() && std::iswspace(static_cast<wint_t>(text[0])) != 0;
}

bool IsToken(int token) {
    switch (token) {
        case kMarkupText:
        case kMarkupBold:
        case kMarkupFont:
        case kMarkupText + kMarkupClosing:
        case kMarkupBold + kMarkupClosing:
        case kMarkupFont + kMarkupClosing:
            return true;
    }
    return false;
}

// The tokens cover the text without gaps or overlaps, and every "<" starts one.
void CheckTokens(const std::vector<char16_t>& text) {
    const char16_t* p = text.data();
    int nRemaining = static_cast<int>(text.size());
    for (;;) {
        const int nBefore = nRemaining;
        int nLength = -1;
        bool bGap = false;
        const int token = ReadMarkupToken(p, nRemaining, nLength, &bGap);
        if (token == kMarkupEnd) {
            Require(nBefore == 0 && nRemaining == 0 && nLength == 0);
            return;
        }
        Require(IsToken(token));
        Require(nLength >= 1 && nLength <= nBefore && nRemaining == nBefore - nLength);
        const std::u16string_view tokenText(p, static_cast<size_t>(nLength));
        Require(bGap == StartsWithWhiteSpace(tokenText));
        Require(tokenText.find(u'<', 1) == std::u16string_view::npos);
        if (token != kMarkupText) Require(tokenText[0] == u'<');
        if (token >= kMarkupClosing) Require(tokenText.starts_with(u"</"));
        p += nLength;
    }
}

// Draws the line and checks that the surface is left as it was found, and that drawing
// stopped at the first run that reached past the right edge.
std::vector<DrawnText> Draw(const char16_t* text, int nLength, const Rect& box) {
    constexpr Color kInk{1, 2, 3};
    RecordingSurface surface(kInk);
    DrawMarkupText(&surface, text, nLength, box);
    Require(surface.SavedDepth() == 0);
    Require(&surface.CurrentFont() == &surface.EntryFont());
    Require(surface.GetTextColor() == kInk);
    Require(surface.FontsCreated() <= 1 && surface.FontsAlive() == 0);
    for (size_t i = 0; i < surface.texts.size(); ++i) {
        const DrawnText& drawn = surface.texts[i];
        Require(!drawn.text.empty() && drawn.text.find(u'<', 1) == std::u16string::npos);
        Require(drawn.box.top == box.top && drawn.box.right == box.right);
        Require(drawn.box.left >= box.left);
        const int unit = drawn.weight == FontWeight::Bold ? RecordingSurface::kBoldWidth
                                                          : RecordingSurface::kNormalWidth;
        const int end = drawn.box.left + static_cast<int>(drawn.text.size()) * unit;
        if (i + 1 < surface.texts.size()) Require(end <= box.right);
    }
    return std::move(surface.texts);
}

bool SameRuns(const std::vector<DrawnText>& a, const std::vector<DrawnText>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].box != b[i].box || a[i].color != b[i].color ||
            a[i].weight != b[i].weight)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Rect box{5, 7, 5 + data[0] * 4 - 32, 7 + 20};
    std::vector<char16_t> decoded(size);
    decoded.resize(DecodeUtf8(reinterpret_cast<const char*>(data) + 1, size - 1, decoded.data()));
    const std::vector<char16_t> text(decoded.begin(), decoded.end());

    CheckTokens(text);
    const std::vector<DrawnText> runs = Draw(text.data(), static_cast<int>(text.size()), box);
    // A negative length reads up to the terminating zero: the same as the text before its
    // first NUL.
    std::vector<char16_t> terminated(text);
    terminated.push_back(u'\0');
    const int nBeforeNul = static_cast<int>(std::u16string_view(terminated.data()).size());
    Require(SameRuns(Draw(terminated.data(), -1, box), Draw(text.data(), nBeforeNul, box)));
    if (nBeforeNul == static_cast<int>(text.size()))
        Require(SameRuns(runs, Draw(terminated.data(), -1, box)));
    return 0;
}
