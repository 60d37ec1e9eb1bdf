// The relief mask: one open surface with four boundary loops (the rim, two
// eyes and the mouth), its front towards -y.
//
//   GeneratedMesh mask = BuildMaskMesh();   // 997 vertices, 1867 faces
//
// Built in a flat parameter plane (u across the face, v up): the four loops
// are sampled evenly (127 boundary corners in all), 868 points of a
// hexagonal lattice fill the inside, and a Delaunay triangulation joins
// them. The inside points are then moved, a few rounds, towards the middle
// of their faces as large as those faces come out on the finished mask, and
// triangulated again, so that the faces are of one size there: the render
// pass skips faces that look too small, and a small one among larger ones
// would let the backdrop show through. The plane is then wrapped round like a face (the sides turn back
// a little past square, which gives the faces there a winding normal with
// y >= 0), raised by nose, brows, cheeks, lips and chin, and scaled to the
// extents x -57..63, y -27..56, z -88..76 and rounded to whole units
// (nearest, exact halves towards minus infinity).
// How far it wraps is chosen so that exactly 1703 faces keep a negative-y
// winding normal. Vertices 244 and 667 are the two eye centres, which no
// face uses.
#pragma once

#include "generated_mesh.h"

GeneratedMesh BuildMaskMesh();
