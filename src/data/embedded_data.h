// The show's embedded content. Generated files (made by the tools in tools/
// and committed beside this header) are compiled in as byte arrays; the
// tables that are fixed by design are written out in .cpp files here.
#pragma once

#include <cstdint>

// The music: a MOD file with 8 channels, 41570 bytes.
extern const unsigned char EmbeddedModule[];
extern const unsigned long EmbeddedModuleSize;

// Packed 4-bit images, 128x128, 8192 bytes each, high nibble left.
extern const unsigned char PackedPicture[];
extern const unsigned long PackedPictureSize;
extern const unsigned char PackedTexture[];
extern const unsigned long PackedTextureSize;

// The font: 256 x 41 bytes, values 0-6.
extern const unsigned char FontBitmap[];
extern const unsigned long FontBitmapSize;
// First column of glyphs 'A'..'Z' and the end of 'Z' (index c - 'A').
extern const uint8_t GlyphStartTable[27];

// 44 records of 21 bytes: length, then 20 characters.
extern const unsigned char Greetings[];
extern const unsigned long GreetingsSize;
inline constexpr int kGreetingCount = 44;
inline constexpr int kGreetingRecordBytes = 21;

// The environment-map reshaping table.
extern const uint8_t EnvTable[256];

// The six meshes: vertices as signed bytes (x, y, z), then faces (a, b, c)
// as bytes or 16-bit little-endian words.
extern const unsigned char MeshMask[];
extern const unsigned long MeshMaskSize;
extern const unsigned char MeshOxlin[];
extern const unsigned long MeshOxlinSize;
extern const unsigned char MeshHorblin[];
extern const unsigned long MeshHorblinSize;
extern const unsigned char MeshSphere[];
extern const unsigned long MeshSphereSize;
extern const unsigned char MeshVase[];
extern const unsigned long MeshVaseSize;
extern const unsigned char MeshTamrik[];
extern const unsigned long MeshTamrikSize;

struct EmbeddedMesh {
  const char* name;        // passed to SaveMesh and LoadMesh
  int16_t vertexCount;
  int16_t faceCount;
  bool wordFaces;          // face elements are 16-bit words
  bool doubleX;            // x is doubled while decoding
  const unsigned char* data;
  const unsigned long* size;
};

// In decoding order: mask, oxlin, horblin, sphere, vase, tamrik.
extern const EmbeddedMesh EmbeddedMeshes[6];
