#include "list/render/QPainterSurface.h"

#include <QString>

#include "list/render/SurfaceQt.h"

namespace {

// The characters as a QString that borrows them; it must not outlive `text`.
QString Borrow(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                static_cast<qsizetype>(text.size()));
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter& painter)
    : m_painter(painter),
      m_painterFont(painter.font(), painter.device()),
      m_pFont(&m_painterFont) {}

const SurfaceFont& QPainterSurface::CurrentFont() const {
    return *m_pFont;
}

std::unique_ptr<SurfaceFont> QPainterSurface::CreateFont(const SurfaceFont& base,
                                                         FontWeight weight) {
    QFont font = static_cast<const Font&>(base).font();
    font.setWeight(static_cast<QFont::Weight>(weight));
    return std::make_unique<Font>(font, m_painter.device());
}

void QPainterSurface::SelectFont(const SurfaceFont& font) {
    m_pFont = &static_cast<const Font&>(font);
    m_painter.setFont(m_pFont->font());
}

Color QPainterSurface::GetTextColor() const {
    const QColor color = m_painter.pen().color();
    return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
            static_cast<uint8_t>(color.blue())};
}

void QPainterSurface::SetTextColor(Color color) {
    m_painter.setPen(ToQColor(color));
}

TextExtent QPainterSurface::GetTextExtent(std::u16string_view text) const {
    const QFontMetrics& metrics = m_pFont->metrics();
    return {metrics.horizontalAdvance(Borrow(text)), metrics.height()};
}

void QPainterSurface::DrawText(std::u16string_view text, const Rect& box) {
    if (box.Width() <= 0 || box.Height() <= 0) return;
    // Without Qt::TextDontClip the painter clips the text to the box.
    m_painter.drawText(ToQRect(box), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       Borrow(text));
}

void QPainterSurface::FillRect(const Rect& rect, Color color) {
    m_painter.fillRect(ToQRect(rect), ToQColor(color));
}

void QPainterSurface::Save() {
    m_painter.save();
    m_savedFonts.push_back(m_pFont);
}

void QPainterSurface::Restore() {
    m_painter.restore();
    m_pFont = m_savedFonts.back();
    m_savedFonts.pop_back();
}
