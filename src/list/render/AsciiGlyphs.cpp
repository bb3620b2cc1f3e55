/*
 * Measures and lays out simple text from a table of glyphs and advances, without shaping it. The
 * first request for a font and resolution builds the table through Load; later ones share it, and
 * Lay and Advance only read it. One character without a slot makes the whole text fail, so callers
 * need another way to draw it.
 */
#include "list/render/AsciiGlyphs.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

std::shared_ptr<const AsciiGlyphs> AsciiGlyphs::For(const QFont& font,
                                                    const QPaintDevice* pDevice) {
    // Kerning makes an advance depend on the neighbouring glyph, which a table of single advances
    // cannot express.
    if (font.kerning()) return nullptr;
    const int dpi = pDevice ? pDevice->logicalDpiY() : 0;
    // Painting asks for a font's table for every row; a handful of fonts ever show.
    static std::mutex s_lock;
    static std::vector<std::pair<std::pair<QFont, int>, std::shared_ptr<const AsciiGlyphs>>>
        s_tables;
    const std::lock_guard lock(s_lock);
    for (const auto& [key, table] : s_tables)
        if (key.second == dpi && key.first == font) return table;
    // Sized for the device, as the painter sizes the font it draws with.
    std::shared_ptr<AsciiGlyphs> table(
        new AsciiGlyphs(QRawFont::fromFont(pDevice ? QFont(font, pDevice) : font)));
    // A failed load is stored as null too, so an unsuitable font is not tried again for every row.
    if (!table->Load()) table.reset();
    s_tables.push_back({{font, dpi}, table});
    return table;
}

bool AsciiGlyphs::Load() {
    if (!m_raw.isValid()) return false;
    QChar chars[kCount];
    for (size_t i = 0; i < kCount; ++i) chars[i] = QChar(char16_t(kFirst + i));
    int n = int(kCount);
    if (!m_raw.glyphIndexesForChars(chars, int(kCount), m_glyphs.data(), &n) || n != int(kCount))
        return false;
    // Glyph 0 stands for a character the font lacks; one such gap rejects the table.
    for (const quint32 glyph : m_glyphs)
        if (glyph == 0) return false;
    QPointF advances[kCount];
    if (!m_raw.advancesForGlyphIndexes(m_glyphs.data(), advances, int(kCount))) return false;
    for (size_t i = 0; i < kCount; ++i) m_advances[i] = advances[i].x();
    m_nMinAdvance = int(std::floor(*std::min_element(m_advances.begin(), m_advances.end())));
    return true;
}

// After false the line is only partly filled and must not be drawn.
bool AsciiGlyphs::Lay(std::u16string_view text, Line& line) const {
    line.glyphs.resize(qsizetype(text.size()));
    line.positions.resize(qsizetype(text.size()));
    qreal x = 0;
    line.textWidth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int slot = Slot(text[i]);
        if (slot < 0) return false;
        line.glyphs[qsizetype(i)] = m_glyphs[size_t(slot)];
        line.positions[qsizetype(i)] = QPointF(x, 0);
        x += m_advances[size_t(slot)];
        // Slot 0 at the end counts in width but not in textWidth: with advances of 7, slots 3, 0,
        // 5, 0 give 28 and 21.
        if (slot != 0) line.textWidth = x;
    }
    line.width = x;
    return true;
}

qreal AsciiGlyphs::Advance(std::u16string_view text) const {
    qreal x = 0;
    for (const char16_t c : text) {
        const int slot = Slot(c);
        // Empty text gives 0, so -1 is kept for text the table cannot measure.
        if (slot < 0) return -1;
        x += m_advances[size_t(slot)];
    }
    return x;
}
