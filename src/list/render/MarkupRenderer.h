#pragma once
// A one-line renderer for the little markup that marks found words in the Message column:
// <b>...</b> for bold and <font color=#rrggbb>...</font> for a colour. Every other "<..."
// that is not one of these is drawn as text (opening) or dropped (closing).
//
// All of it runs on the user-interface thread only: the colour stack below is one for the
// whole program and is not guarded.
#include <memory>
#include <span>
#include <string_view>

#include "list/render/Surface.h"

// Token numbers of ReadMarkupToken; a closing tag adds kMarkupClosing to its tag's number.
inline constexpr int kMarkupEnd = -1;
inline constexpr int kMarkupText = 0;
inline constexpr int kMarkupBold = 1;
inline constexpr int kMarkupFont = 3;
inline constexpr int kMarkupClosing = 256;

// Draws nLength characters of pText (all of it up to its terminating zero when nLength is
// negative) as markup on one line from the top left of `box`. The first run, and every run
// that starts with white space after a tag, begins one space width further right. A run
// that reaches past the box's right edge is drawn clipped there and is the last one drawn.
// The surface gets back its font and text colour before the call returns.
void DrawMarkupText(Surface* pSurface, const char16_t* pText, int nLength, const Rect& box);

// A part of a text drawn as it stands, found (bold, in the found colour) or not.
struct HighlightRun {
    std::u16string_view text;
    bool bFound = false;
};

// Draws the runs as DrawMarkupText draws the same text with every found run wrapped in a bold
// tag inside a font tag of `found`, and every other run free of tags: a run's characters are
// never read as markup.
void DrawTextRuns(Surface* pSurface, std::span<const HighlightRun> runs, Color found,
                  const Rect& box);

// Reads the token at s among the nRemaining characters left: returns its number (or
// kMarkupEnd when none are left), sets nTokenLength to the characters it covers and takes
// them off nRemaining. The caller moves on by nTokenLength. When pGap is given it is set
// if the token starts with white space, and left as it was otherwise.
int ReadMarkupToken(const char16_t* s, int& nRemaining, int& nTokenLength, bool* pGap);

// The colour of an optionally quoted "#rrggbb"; missing or non-hexadecimal digits count
// as 0.
Color ParseMarkupColor(std::u16string_view text);

// Sets the text colour and remembers the one it replaces, up to eight deep; deeper pushes
// still set the colour but remember nothing.
void PushTextColor(Surface& surface, Color color);
// Brings back the colour the matching push replaced. With nothing remembered it sets the
// colour in the bottom slot, which keeps what the latest push at the bottom stored, in
// this call or an earlier one (black before any push).
void PopTextColor(Surface& surface);

// The base font in bold when bit 0 of nStyle is set, in normal weight otherwise.
std::unique_ptr<SurfaceFont> CreateStyledFont(int nStyle, Surface& surface,
                                              const SurfaceFont& baseFont);
