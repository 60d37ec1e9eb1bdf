// Mesh files: each generated mesh parked in "c:\<name>.$$$" (36000 bytes:
// Vertices, Faces, VertexNormals) until its scene loads and deletes it.
//
// A file that cannot be written or read whole, or whose faces name vertices
// the scene's mesh does not have, ends the run (see temp_file_failure.h):
// the show never draws a half-stored mesh or reads past its vertices.
#pragma once

void SaveMesh(const char* name);
void LoadMesh(const char* name);
