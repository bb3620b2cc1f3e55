#include "list/render/QPainterSurface.h"

#include <QString>
#include <QTextLayout>

#include "list/render/SurfaceQt.h"

namespace {

// The characters as a QString that borrows them; it must not outlive `text`.
QString Borrow(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                static_cast<qsizetype>(text.size()));
}

// The text as one line shows it: a tab, CR or LF as a space. It may borrow `text`.
QString OneLine(std::u16string_view text) {
    QString line = Borrow(text);
    if (line.contains(u'\t') || line.contains(u'\r') || line.contains(u'\n'))
        for (QChar& c : line)
            if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return line;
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

int QPainterSurface::DrawText(std::u16string_view text, const Rect& box) {
    if (box.Width() <= 0 || box.Height() <= 0) return 0;
    // One layout both draws the text and measures it: shaping is most of the cost of a
    // row, and the markup renderer places every run after the one before. It draws as the
    // painter's single-line drawText into a rectangle does, pixel for pixel.
    QTextLayout layout(OneLine(text), m_painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(m_painter.layoutDirection());
    layout.setTextOption(option);
    // Without the cache the layout drops its glyphs once laid out and shapes them again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(box.Width());
    layout.endLayout();
    const QRect rect = ToQRect(box);
    const QPointF at(rect.left(), rect.top() + (rect.height() - line.height()) / 2);
    const bool bClip =
        !QRectF(rect).contains(QRectF(at, QSizeF(line.naturalTextWidth(), line.height())));
    if (bClip) {
        m_painter.save();
        m_painter.setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(&m_painter, at);
    if (bClip) m_painter.restore();
    return qRound(line.horizontalAdvance());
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
