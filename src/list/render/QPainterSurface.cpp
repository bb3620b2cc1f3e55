#include "list/render/QPainterSurface.h"

#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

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

// Characters that may set text right to left, or change the order runs are shown in. Text
// holding one is shaped whole, since the part past the box may come first on screen.
bool MayReorder(char16_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0xD800 && c <= 0xDFFF) || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Texts up to this long are shaped whole without looking for a cut.
constexpr size_t kAlwaysShaped = 256;

}  // namespace

size_t ShapedLength(std::u16string_view text, int boxWidth, int minAsciiAdvance,
                    Qt::LayoutDirection direction) {
    if (text.size() <= kAlwaysShaped || minAsciiAdvance <= 0 || direction == Qt::RightToLeft)
        return text.size();
    // Every printable ASCII character advances at least `minAsciiAdvance`; kerning can take a
    // little of that back, so the cut waits for twice the box's width and then some.
    const int64_t needed = 2 * int64_t(std::max(boxWidth, 0)) + 64 * int64_t(minAsciiAdvance);
    int64_t reached = 0;
    // Left to decide, the direction is that of the first letter, which must lie before the cut.
    bool bLeftToRight = direction == Qt::LeftToRight;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (MayReorder(c)) return text.size();
        if (c <= 0x7E && (c >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n')) {
            bLeftToRight = bLeftToRight || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
            reached += minAsciiAdvance;
            if (reached >= needed && i + 1 >= kAlwaysShaped && bLeftToRight) return i + 1;
        }
    }
    return text.size();
}

QFont RowFont(const QFont& font) {
    QFont row = font;
    row.setKerning(false);
    return row;
}

QPainterSurface::QPainterSurface(QPainter& painter)
    : m_painter(painter),
      m_painterFont(RowFont(painter.font()), painter.device()),
      m_pFont(&m_painterFont) {
    m_painter.setFont(m_painterFont.font());
}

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
    const AsciiGlyphs* ascii = m_pFont->Ascii();
    const qreal advance = ascii ? ascii->Advance(text) : -1;
    return {advance >= 0 ? qRound(advance) : metrics.horizontalAdvance(Borrow(text)),
            metrics.height()};
}

qreal QPainterSurface::DrawAscii(std::u16string_view text, const QRect& rect) {
    const AsciiGlyphs* ascii = m_pFont->Ascii();
    if (!ascii || !ascii->Lay(text, m_line)) return -1;
    // Placed as a one-line layout places its line: centred on the line's whole pixel height,
    // the glyphs on its baseline.
    const qreal height = std::ceil(ascii->Ascent() + ascii->Descent());
    const QPointF at(rect.left(), rect.top() + (rect.height() - height) / 2);
    const bool bClip = !QRectF(rect).contains(QRectF(at, QSizeF(m_line.textWidth, height)));
    if (bClip) {
        m_painter.save();
        m_painter.setClipRect(rect, Qt::IntersectClip);
    }
    QGlyphRun run;
    run.setRawFont(ascii->RawFont());
    run.setRawData(m_line.glyphs.constData(), m_line.positions.constData(),
                   int(m_line.glyphs.size()));
    m_painter.drawGlyphRun(QPointF(at.x(), at.y() + ascii->Ascent()), run);
    if (bClip) m_painter.restore();
    return m_line.width;
}

int QPainterSurface::DrawText(std::u16string_view text, const Rect& box) {
    if (box.Width() <= 0 || box.Height() <= 0) return 0;
    // One layout both draws the text and measures it: shaping is most of the cost of a
    // row, and the markup renderer places every run after the one before. It draws as the
    // painter's single-line drawText into a rectangle does, pixel for pixel. A long line is
    // shaped only as far as it could show: a follow-the-end repaint meets such a line in
    // every batch until it scrolls away.
    // A font without an ASCII table gives no least advance, and its lines are shaped whole.
    const AsciiGlyphs* ascii = m_pFont->Ascii();
    text = text.substr(0, ShapedLength(text, box.Width(), ascii ? ascii->MinAdvance() : 0,
                                       m_painter.layoutDirection()));
    const QRect rect = ToQRect(box);
    if (const qreal advance = DrawAscii(text, rect); advance >= 0) return qRound(advance);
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
