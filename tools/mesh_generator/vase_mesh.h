// The vase: a closed surface of revolution about the z axis.
//
//   GeneratedMesh vase = BuildVaseMesh();   // 300 vertices, 596 faces
//
// 25 rings of 12 vertices (ring r is vertices 12r + 1 to 12r + 12), each a
// circle in a plane z = constant, starting on +y and turning 30 degrees at
// a time towards -x. The rings are stored in modelling order: rings 0-12
// are the profile's key rings from the base (z = -106, radius 37) to the
// top (z = 118), rings 13-24 the rings drawn in between them afterwards
// (ring 12 + j lies between key rings j - 1 and j). The base and top rings
// are closed by 10 triangles each, every pair of rings that are neighbours
// along the profile by a band of 24. Ring points are rounded to nearest
// with exact halves towards minus infinity, so the first ring reads
// (0, 37), (-19, 32), (-32, 18), (-37, 0), ...
#pragma once

#include "generated_mesh.h"

GeneratedMesh BuildVaseMesh();
