// Start-up's mesh generation: one embedded mesh into the mesh blocks, its
// vertex normals, and its mesh file.
//
//   for (const EmbeddedMesh& mesh : EmbeddedMeshes) DecodeMesh(mesh);
//
// Clears Vertices, Faces and VertexNormals (TexCoords is left alone), sets
// VertexCount and FaceCount, reads the signed-byte vertices (x doubled where
// the mesh says so) and the byte or 16-bit little-endian face corners, runs
// ComputeVertexNormals and SaveMesh(mesh.name).
#pragma once

#include "data/embedded_data.h"

void DecodeMesh(const EmbeddedMesh& mesh);
