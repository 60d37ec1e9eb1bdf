// The 13 shared buffers, allocated once at start-up in this order and held
// until Shutdown. The three 64 KiB image buffers are addressed with uint16_t
// offsets, which wrap inside the buffer as the effects expect.
//
// The mesh blocks are numbered from 1, as the mesh data are: Vertices[1] is
// the first vertex. Each block has one unused record in front (element 0) so
// that the numbering reads directly; the 12000 bytes of records 1..N are the
// block proper (what the mesh files store).
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

inline constexpr int kImageBufferBytes = 65536;
inline constexpr int kTexture128Bytes = 32768;
inline constexpr int kTrigEntries = 1024;

extern uint8_t* ScreenBuffer;   // 65536: the 320x200 off-screen image in bytes 0-63999
extern uint8_t* Texture256;     // 65536: a 256x256 map or a second 320x200 image
extern uint8_t* TunnelMap;      // 65536: the tunnel's angle and depth planes
extern uint8_t* Texture128;     // 32768: a 128-wide map, or a 320x100 image
extern int16_t* SineTable;      // 1024 entries, 256 * sin
extern int16_t* CosineTable;    // 1024 entries, 256 * cos
extern Vec3* Vertices;          // [1..1000]
extern Vec3* VertexNormals;     // [1..1000]
extern Face* Faces;             // [1..2000]
extern Vec3* ViewVertices;      // [1..1000]
extern Vec3* ViewNormals;       // [1..1000]
extern FaceOrderEntry* FaceOrder;  // [1..2000]
extern Vec3* TexCoords;         // [1..1000]
extern EnvCoord EnvCoords[kMaxVertices + 1];  // [1..1000], a static array

// Size of the current mesh.
extern int16_t VertexCount;
extern int16_t FaceCount;

// Step 2 of start-up: allocates the 13 buffers (zero-filled), in table order.
void AllocateSharedBuffers();
// Shutdown step 4.
void ReleaseSharedBuffers();
