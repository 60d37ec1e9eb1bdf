// GlyphStartTable: the first font column of each capital, then the end of Z.
// The font generator draws its glyphs into exactly these columns.
#include "data/embedded_data.h"

extern const uint8_t GlyphStartTable[27] = {
    0,   10,  20,  27,  36,  46,  55,  63,  73,  77,  84,  95,  102, 113,  // A-N
    120, 128, 136, 144, 154, 160, 167, 175, 183, 194, 202, 210,       // O-Z
    217,                                                              // end
};
