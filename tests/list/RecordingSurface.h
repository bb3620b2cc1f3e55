/*
 * Gives the row painter tests a surface whose output can be read back. The selected font and the
 * text colour are shared state: SelectFont and SetTextColor change them, GetTextExtent measures
 * with the font, DrawText stores the weight and colour with the text, and Save and Restore keep
 * both on a stack. Texts and fills go to separate lists, so the order between a fill and a text is
 * not kept.
 */
#pragma once
// A surface that records what is drawn where, in which colour and weight, with a fixed
// font metric: every UTF-16 unit is 7 px wide in normal weight and 8 px in bold, and every
// text is 14 px high.
#include <memory>
#include <string>
#include <vector>

#include "list/render/Surface.h"

struct DrawnText {
    std::u16string text;
    Rect box;
    Color color;
    FontWeight weight;
};

struct FilledRect {
    Rect rect;
    Color color;
};

class RecordingSurface final : public Surface {
public:
    static constexpr int kNormalWidth = 7;
    static constexpr int kBoldWidth = 8;
    static constexpr int kTextHeight = 14;

    class Font final : public SurfaceFont {
    public:
        // The entry font passes a null counter, so the live count covers just the fonts made by
        // CreateFont.
        Font(FontWeight weight, int* pLiveCount) : m_weight(weight), m_pLiveCount(pLiveCount) {
            if (m_pLiveCount) ++*m_pLiveCount;
        }
        ~Font() override {
            if (m_pLiveCount) --*m_pLiveCount;
        }
        FontWeight weight() const { return m_weight; }

    private:
        FontWeight m_weight;
        int* m_pLiveCount;
    };

    explicit RecordingSurface(Color textColor = {}, FontWeight weight = FontWeight::Normal)
        : m_entryFont(weight, nullptr), m_pFont(&m_entryFont), m_textColor(textColor) {}

    const SurfaceFont& CurrentFont() const override { return *m_pFont; }
    std::unique_ptr<SurfaceFont> CreateFont(const SurfaceFont&, FontWeight weight) override {
        ++m_nFontsCreated;
        return std::make_unique<Font>(weight, &m_nFontsAlive);
    }
    // Keeps a pointer, not a copy, and casts without a check: the font must be a
    // RecordingSurface::Font and must live as long as it is selected.
    void SelectFont(const SurfaceFont& font) override { m_pFont = &static_cast<const Font&>(font); }
    Color GetTextColor() const override { return m_textColor; }
    void SetTextColor(Color color) override { m_textColor = color; }
    TextExtent GetTextExtent(std::u16string_view text) const override {
        // The selected font decides the width: "abc" is 21 px in normal weight and 24 px in bold.
        const int unit = m_pFont->weight() == FontWeight::Bold ? kBoldWidth : kNormalWidth;
        return {static_cast<int>(text.size()) * unit, kTextHeight};
    }
    // Like a real surface, an empty box shows nothing, so nothing is recorded.
    int DrawText(std::u16string_view text, const Rect& box) override {
        if (box.Width() <= 0 || box.Height() <= 0) return 0;
        texts.push_back({std::u16string(text), box, m_textColor, m_pFont->weight()});
        return GetTextExtent(text).cx;
    }
    void FillRect(const Rect& rect, Color color) override { fills.push_back({rect, color}); }
    void Save() override { m_saved.push_back({m_pFont, m_textColor}); }
    // Needs a matching Save before it, since back() on an empty vector is undefined.
    void Restore() override {
        m_pFont = m_saved.back().pFont;
        m_textColor = m_saved.back().color;
        m_saved.pop_back();
    }

    const Font& EntryFont() const { return m_entryFont; }
    size_t SavedDepth() const { return m_saved.size(); }
    int FontsCreated() const { return m_nFontsCreated; }
    int FontsAlive() const { return m_nFontsAlive; }

    std::vector<DrawnText> texts;
    std::vector<FilledRect> fills;

private:
    struct SavedState {
        const Font* pFont;
        Color color;
    };
    Font m_entryFont;
    const Font* m_pFont;
    Color m_textColor;
    std::vector<SavedState> m_saved;
    int m_nFontsCreated = 0;
    int m_nFontsAlive = 0;
};
