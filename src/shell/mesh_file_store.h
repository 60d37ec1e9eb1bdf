// Mesh files: each generated mesh parked in "c:\<name>.$$$" (36000 bytes:
// Vertices, Faces, VertexNormals) until its scene loads and deletes it.
#pragma once

void SaveMesh(const char* name);
void LoadMesh(const char* name);
