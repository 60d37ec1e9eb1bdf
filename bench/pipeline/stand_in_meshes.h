// Meshes for the benchmarks: the embedded six when they exist, otherwise
// generated stand-ins with the same names, counts, encodings and rough
// shapes (a relief grid for "mask", a surface of revolution for "vase", the
// latitude-longitude sphere, random letters for the text meshes).
#pragma once

#include "data/embedded_data.h"

// The six in decoding order.
const EmbeddedMesh* BenchMeshes();
// One of them by name.
const EmbeddedMesh& BenchMesh(const char* name);
