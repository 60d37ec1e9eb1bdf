// Extruded capital letters: a word's flat outlines become a text mesh.
//
//   std::vector<LetterOutline> word = OxlinOutlines();
//   GeneratedMesh mesh = BuildTextMesh(word);
//
// Outlines lie in the (x, z) plane, x to the right and z up, as the letters
// are read from the front (from -y). Every corner of every loop becomes a
// vertex on the front plane y = -15 (letters in order, each letter's outer
// loop first, then its holes), and vertex n + i repeats vertex i on the back
// plane y = +15. Each letter is its own closed surface: front and back
// triangulated, every loop edge walled by two triangles. For a letter of V
// corners and H holes that is 4V + 4H - 4 faces.
#pragma once

#include <vector>

#include "generated_mesh.h"
#include "polygon_triangulation.h"

struct LetterOutline {
  // loops[0] counter-clockwise, holes clockwise.
  std::vector<std::vector<Point2>> loops;
};

inline constexpr int kTextFrontY = -15;
inline constexpr int kTextBackY = 15;

GeneratedMesh BuildTextMesh(const std::vector<LetterOutline>& letters);
