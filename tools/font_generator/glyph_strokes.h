// Usage: std::vector<PenPath> strokes = GlyphStrokes('Q', 7);
//
// The letters of the show's font as pen strokes: tall, narrow capitals whose
// bodies run from the top of row 0 to row 38 (Q's tail to row 40), drawn
// with a round pen about two and a half pixels wide. Each letter fits the
// ink width it is given (its advance less the gap column).
#pragma once

#include <vector>

#include "pen_path.h"

// Strokes of capital `letter` ('A'-'Z') for a glyph `width` columns wide.
std::vector<PenPath> GlyphStrokes(char letter, int width);
