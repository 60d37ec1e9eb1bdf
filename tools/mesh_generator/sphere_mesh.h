// The latitude-longitude sphere of radius 125 about the y axis.
//
//   GeneratedMesh sphere = BuildSphereMesh();   // 114 vertices, 224 faces
//
// Vertex 1 is the pole (0, -125, 0), vertex 114 the pole (0, 125, 0); seven
// rings of 16 lie between them, each starting on +z and stepping 22.5
// degrees towards -x, coordinates rounded to nearest (halves away from
// zero, though no ring point lands on a half).
#pragma once

#include "generated_mesh.h"

GeneratedMesh BuildSphereMesh();
