#pragma once
// The drawing surface on a QPainter: the text colour is the pen's colour, fonts are the
// painter's font and its variants, measured for the painter's device.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <memory>
#include <vector>

#include "list/render/AsciiGlyphs.h"
#include "list/render/Surface.h"

// The font rows are drawn and measured in: `font` without kerning, as a list shows text, so
// that plain ASCII text can be placed by advances alone.
QFont RowFont(const QFont& font);

// How much of `text` to shape for a box `boxWidth` wide, set in `direction`: all of it, or a
// prefix that surely reaches well past the box's right edge and whose runs come first on
// screen, so what shows is the same either way.
size_t ShapedLength(std::u16string_view text, int boxWidth, int minAsciiAdvance,
                    Qt::LayoutDirection direction);

class QPainterSurface final : public Surface {
public:
    // Selects the painter's font, as a row font. The painter must outlive the surface, and
    // the surface every Save it was given must be matched by a Restore.
    explicit QPainterSurface(QPainter& painter);

    const SurfaceFont& CurrentFont() const override;
    std::unique_ptr<SurfaceFont> CreateFont(const SurfaceFont& base, FontWeight weight) override;
    void SelectFont(const SurfaceFont& font) override;
    Color GetTextColor() const override;
    void SetTextColor(Color color) override;
    TextExtent GetTextExtent(std::u16string_view text) const override;
    int DrawText(std::u16string_view text, const Rect& box) override;
    void FillRect(const Rect& rect, Color color) override;
    void Save() override;
    void Restore() override;

    // A font with its metrics, measured once for the device it was made for.
    class Font final : public SurfaceFont {
    public:
        Font(const QFont& font, QPaintDevice* pDevice)
            : m_font(font), m_metrics(font, pDevice), m_ascii(AsciiGlyphs::For(font, pDevice)) {}
        const QFont& font() const { return m_font; }
        const QFontMetrics& metrics() const { return m_metrics; }
        // The font's ASCII table for the device; null for a font without one.
        const AsciiGlyphs* Ascii() const { return m_ascii.get(); }

    private:
        QFont m_font;
        QFontMetrics m_metrics;
        std::shared_ptr<const AsciiGlyphs> m_ascii;
    };

private:
    // Draws `text` as DrawText does if the ASCII table can lay it out, and gives its
    // advance; a negative number when it could not.
    qreal DrawAscii(std::u16string_view text, const QRect& rect);

    QPainter& m_painter;
    AsciiGlyphs::Line m_line;
    Font m_painterFont;
    const Font* m_pFont;
    std::vector<const Font*> m_savedFonts;
};
