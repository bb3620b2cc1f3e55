#pragma once
// The drawing surface the list paints its rows on: just what row painting and the markup
// renderer need, so both can be tested without a window against a surface that records.
#include <cstdint>
#include <memory>
#include <string_view>

// A rectangle in device pixels; right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

struct TextExtent {
    int cx = 0;
    int cy = 0;
};

enum class FontWeight { Normal = 400, Bold = 700 };

// A font of one surface, handed out by that surface only. Fonts carry no colour.
class SurfaceFont {
public:
    virtual ~SurfaceFont() = default;
};

class Surface {
public:
    virtual ~Surface() = default;

    // The selected font; it stays valid while it is selected or saved by Save.
    virtual const SurfaceFont& CurrentFont() const = 0;
    // A font equal to `base` in every respect but its weight.
    virtual std::unique_ptr<SurfaceFont> CreateFont(const SurfaceFont& base, FontWeight weight) = 0;
    // The font must outlive its selection (and any saved state that holds it).
    virtual void SelectFont(const SurfaceFont& font) = 0;

    virtual Color GetTextColor() const = 0;
    virtual void SetTextColor(Color color) = 0;

    // Width and height of the text in the selected font.
    virtual TextExtent GetTextExtent(std::u16string_view text) const = 0;
    // One line of text in the text colour, left-aligned and centred vertically in `box`
    // and clipped to it; characters are drawn as they are, "&" included, but a tab, CR or LF
    // shows as a space. The background shows through between the glyphs. Returns the
    // width the text takes, clipped or not: where text drawn after it starts; for a text
    // far wider than the box, possibly only a width well past its right edge. An empty box
    // draws nothing and returns 0.
    virtual int DrawText(std::u16string_view text, const Rect& box) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;

    // Save keeps the selected font and the text colour; Restore brings back the latest
    // saved state. Calls pair up like brackets.
    virtual void Save() = 0;
    virtual void Restore() = 0;
};
