// The letter designs of the three words; see letter_outlines.h. Each glyph
// is drawn in its own box (x from 0, z from the word's baseline to its cap
// line) and then moved to its place along x.
#include "letter_outlines.h"

#include <initializer_list>

namespace {

using Loop = std::vector<Point2>;

// A glyph moved right by `offset`.
LetterOutline Place(std::initializer_list<Loop> loops, int offset) {
  LetterOutline letter;
  for (const Loop& loop : loops) {
    Loop moved;
    for (const Point2& corner : loop) moved.push_back({corner[0] + offset, corner[1]});
    letter.loops.push_back(moved);
  }
  return letter;
}

}  // namespace

// O, X, L, I, N.
std::vector<LetterOutline> OxlinOutlines() {
  // Height 80 (z -40..40), strokes 14; boxes O 56, X 56, L 40, I 14, N 52,
  // 7 apart, from x = -121.
  const Loop o = {{0, -40}, {42, -40}, {56, -26}, {56, 40}, {14, 40}, {0, 26}};
  const Loop oCounter = {{14, -26}, {14, 26}, {42, 26}, {42, -26}};
  const Loop x = {{0, -40}, {16, -40}, {28, -22}, {40, -40}, {56, -40}, {42, 0},
                  {56, 40}, {40, 40}, {28, 22}, {16, 40}, {0, 40}, {14, 0}};
  const Loop xCentre = {{28, 8}, {33, 0}, {28, -8}, {23, 0}};
  const Loop l = {{0, -40}, {40, -40}, {40, -26}, {14, -26}, {14, 40}, {0, 40}};
  const Loop i = {{0, -40}, {14, -40}, {14, 40}, {0, 40}};
  const Loop n = {{0, -40}, {14, -40}, {14, 8}, {38, -40}, {52, -40},
                  {52, 40}, {38, 40}, {38, -8}, {14, 40}, {0, 40}};
  return {Place({o, oCounter}, -121), Place({x, xCentre}, -58), Place({l}, 5),
          Place({i}, 52), Place({n}, 73)};
}

// H, O, R, B, L, I, N.
std::vector<LetterOutline> HorblinOutlines() {
  // Height 60 (z -30..30), strokes 11, bars 10; boxes H, O, R, B and N 36,
  // L 30, I 11, gaps 5, 5, 4, 5, 5, 4 from x = -126.
  const Loop h = {{0, -30}, {11, -30}, {11, -5}, {25, -5}, {25, -30}, {36, -30},
                  {36, 30}, {25, 30}, {25, 5}, {11, 5}, {11, 30}, {0, 30}};
  // The O's counter opens through a slit in the middle of its top bar.
  const Loop o = {{0, -30}, {27, -30}, {36, -21}, {36, 30}, {20, 30}, {20, 20}, {25, 20},
                  {25, -20}, {11, -20}, {11, 20}, {16, 20}, {16, 30}, {0, 30}};
  // The R's bowl stops short of the stem; the leg starts at the bowl's end.
  const Loop r = {{0, -30}, {11, -30}, {11, 20}, {25, 20}, {25, 8},  {13, 8}, {13, -2},
                  {22, -30}, {36, -30}, {28, -4}, {36, 4}, {36, 30}, {0, 30}};
  // The B's bowls stop short of the stem above and below, like a stencil's,
  // and meet at a dent in its right side.
  const Loop b = {{0, -30}, {11, -30}, {11, -5}, {25, -5}, {25, -20}, {13, -20},
                  {13, -30}, {36, -30}, {32, 0}, {36, 30}, {13, 30}, {13, 20},
                  {25, 20}, {25, 5}, {11, 5}, {11, 30}, {0, 30}};
  const Loop l = {{0, -30}, {30, -30}, {30, -20}, {11, -20}, {11, 30}, {0, 30}};
  const Loop i = {{0, -30}, {11, -30}, {11, 30}, {0, 30}};
  const Loop n = {{0, -30}, {11, -30}, {11, 2}, {25, -30}, {36, -30},
                  {36, 30}, {25, 30}, {25, -2}, {11, 30}, {0, 30}};
  return {Place({h}, -126), Place({o}, -85), Place({r}, -44), Place({b}, -4),
          Place({l}, 37),   Place({i}, 72),  Place({n}, 87)};
}

// T, A, M, R, I, K.
std::vector<LetterOutline> TamrikOutlines() {
  // Decoded units, every x even. Height 72 (z -36..36), stems 16, bars 12;
  // boxes T 104, A 88, M 96, R 80, I 16, K 80, 8 apart, from x = -252.
  const Loop t = {{44, -36}, {60, -36}, {60, 24}, {104, 24},
                  {104, 36}, {0, 36},   {0, 24},  {44, 24}};
  // A pointed A whose bar, a spur off the right leg, stops short of the
  // left one.
  const Loop a = {{0, -36}, {18, -36}, {44, 10}, {52, -4}, {36, -12},
                  {58, -16}, {70, -36}, {88, -36}, {44, 36}};
  // Pointed tops; the V reaches down to the baseline.
  const Loop m = {{0, -36},  {16, -36}, {16, -2}, {48, -36}, {80, -2},
                  {80, -36}, {96, -36}, {96, 36}, {48, -15}, {0, 36}};
  const Loop r = {{0, -36}, {16, -36}, {16, 24}, {62, 24}, {62, 6}, {24, 6},
                  {52, -36}, {80, -36}, {80, 36}, {0, 36}};
  const Loop i = {{0, -36}, {16, -36}, {16, 36}, {0, 36}};
  const Loop k = {{0, -36}, {16, -36}, {16, -12}, {50, -36}, {80, -36}, {40, 0},
                  {80, 36}, {50, 36}, {16, 12},  {16, 36},  {0, 36}};
  return {Place({t}, -252), Place({a}, -140), Place({m}, -44),
          Place({r}, 60),   Place({i}, 148),  Place({k}, 172)};
}
