// The outlines of the three words, designed here on a unit grid.
//
//   GeneratedMesh oxlin = BuildTextMesh(OxlinOutlines());
//
// A geometric, stencil-like face: straight strokes, chamfered O corners,
// pointed diagonals. "oxlin" (letters 80 high, x -121..125) has two holes in
// all, the counter of the O and the open centre of the X; "horblin"
// (60 high, x -126..123) and "tamrik" (72 high, x -252..252 in decoded
// units, every x even because the file stores half of it) keep every
// counter open to the outside by a slit or a gap, so they have none.
#pragma once

#include <vector>

#include "text_mesh.h"

std::vector<LetterOutline> OxlinOutlines();
std::vector<LetterOutline> HorblinOutlines();
std::vector<LetterOutline> TamrikOutlines();
