// The relief mask: one open surface with four boundary loops (the rim and
// the free edges of the backings behind the eyes and the mouth), its front
// towards -y.
//
//   GeneratedMesh mask = BuildMaskMesh();   // 997 vertices, 1867 faces
//
// Built in a flat parameter plane (u across the face, v up): the rim and
// the outlines of the eyes and the mouth are sampled evenly, 354 points of
// a hexagonal lattice fill the front (839 faces), and a Delaunay triangulation joins
// them. The inside points are then moved, a few rounds, towards the middle
// of their faces as large as those faces come out on the finished mask, and
// triangulated again, so that the faces are of one size there.
//
// The render pass skips faces that look too small, and what was painted
// before shows through them. So each hole's edge is hemmed: a narrow step
// under its outline folds into a middle layer that runs outwards under the
// front, turned away (the eyes' over the upper half, the mouth's over the
// lower, overlapping a little), which folds into a backing (868 faces) that
// runs back towards the hole, 12 units behind the front (6 at its free
// edge, which lies well outside the hole), turned towards the viewer and
// lit like the front above it. The backing is drawn first, being farther,
// and shows where a front face is skipped; where one of its faces is
// skipped too, the front face above it is seldom skipped as well. The 127 boundary corners are
// then the rim's and the backings' free edges'; the 164 faces not towards
// -y are the steps (58), the middle layers (102) and 4 front faces at the
// sides. `layers` tells each face's layer.
//
// The plane is then wrapped round like a face (the sides turn back a little
// past square), the layers behind lying along the wrap's normal, raised by
// nose, brows, cheeks, lips and chin, and scaled to the extents x -57..63,
// y -27..56, z -88..76 and rounded to whole units (nearest, exact halves
// towards minus infinity).
// How far it wraps is chosen so that exactly 1703 faces keep a negative-y
// winding normal. Vertices 244 and 667 are the two eye centres, which no
// face uses.
#pragma once

#include "generated_mesh.h"

GeneratedMesh BuildMaskMesh();
