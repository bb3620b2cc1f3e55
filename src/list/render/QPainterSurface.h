#pragma once
// The drawing surface on a QPainter: the text colour is the pen's colour, fonts are the
// painter's font and its variants, measured for the painter's device.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <vector>

#include "list/render/Surface.h"

class QPainterSurface final : public Surface {
public:
    // Starts with the painter's font selected. The painter must outlive the surface, and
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
        Font(const QFont& font, QPaintDevice* pDevice) : m_font(font), m_metrics(font, pDevice) {}
        const QFont& font() const { return m_font; }
        const QFontMetrics& metrics() const { return m_metrics; }

    private:
        QFont m_font;
        QFontMetrics m_metrics;
    };

private:
    QPainter& m_painter;
    Font m_painterFont;
    const Font* m_pFont;
    std::vector<const Font*> m_savedFonts;
};
