#pragma once
// The glyphs and advances of the printable ASCII characters in one font, taken from the font
// once. A text of those characters alone is laid out by adding advances: no shaping, no
// script runs, no fallback fonts, which is most of the cost of painting a row.
#include <QFont>
#include <QPaintDevice>
#include <QPointF>
#include <QRawFont>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <string_view>

class AsciiGlyphs {
public:
    // A text laid out as a run of glyphs with their pen positions, x from 0.
    struct Line {
        QVarLengthArray<quint32, 256> glyphs;
        QVarLengthArray<QPointF, 256> positions;
        qreal width = 0;
        qreal textWidth = 0;  // without the spaces at the end
    };

    // The table of `font` as drawn on `pDevice`, shared by every caller that asks for the
    // same; null when the font lacks a glyph for some printable ASCII character. Fonts
    // without kerning only: kerning would move glyphs that the table places apart.
    static std::shared_ptr<const AsciiGlyphs> For(const QFont& font, const QPaintDevice* pDevice);

    // Lays out `text`, a tab, CR or LF as a space; false when it holds any other character.
    bool Lay(std::u16string_view text, Line& line) const;
    // The advance of `text`, or a negative number when Lay would refuse it.
    qreal Advance(std::u16string_view text) const;

    // The least advance of a printable ASCII character, in whole pixels rounded down.
    int MinAdvance() const { return m_nMinAdvance; }
    const QRawFont& RawFont() const { return m_raw; }
    qreal Ascent() const { return m_raw.ascent(); }
    qreal Descent() const { return m_raw.descent(); }

private:
    static constexpr char16_t kFirst = 0x20;
    static constexpr char16_t kLast = 0x7E;
    static constexpr size_t kCount = kLast - kFirst + 1;

    explicit AsciiGlyphs(QRawFont raw) : m_raw(std::move(raw)) {}
    bool Load();
    // The table slot of `c`, or -1.
    static int Slot(char16_t c) {
        if (c == u'\t' || c == u'\r' || c == u'\n') return 0;
        return c >= kFirst && c <= kLast ? c - kFirst : -1;
    }

    QRawFont m_raw;
    std::array<quint32, kCount> m_glyphs{};
    std::array<qreal, kCount> m_advances{};
    int m_nMinAdvance = 0;
};
