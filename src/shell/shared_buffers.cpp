// The shared buffers and the current mesh's size.
#include "shell/shared_buffers.h"

#include <new>

uint8_t* ScreenBuffer = nullptr;
uint8_t* Texture256 = nullptr;
uint8_t* TunnelMap = nullptr;
uint8_t* Texture128 = nullptr;
int16_t* SineTable = nullptr;
int16_t* CosineTable = nullptr;
Vec3* Vertices = nullptr;
Vec3* VertexNormals = nullptr;
Face* Faces = nullptr;
Vec3* ViewVertices = nullptr;
Vec3* ViewNormals = nullptr;
FaceOrderEntry* FaceOrder = nullptr;
Vec3* TexCoords = nullptr;
EnvCoord EnvCoords[kMaxVertices + 1];

int16_t VertexCount = 0;
int16_t FaceCount = 0;

// Allocates the 13 buffers in the order of the show's table, zero-filled.
// An allocation failure ends the process (std::bad_alloc is not caught).
void AllocateSharedBuffers() {
  ScreenBuffer = new uint8_t[kImageBufferBytes]();
  Texture256 = new uint8_t[kImageBufferBytes]();
  TunnelMap = new uint8_t[kImageBufferBytes]();
  Texture128 = new uint8_t[kTexture128Bytes]();
  SineTable = new int16_t[kTrigEntries]();
  CosineTable = new int16_t[kTrigEntries]();
  Vertices = new Vec3[kMaxVertices + 1]();
  VertexNormals = new Vec3[kMaxVertices + 1]();
  Faces = new Face[kMaxFaces + 1]();
  ViewVertices = new Vec3[kMaxVertices + 1]();
  ViewNormals = new Vec3[kMaxVertices + 1]();
  FaceOrder = new FaceOrderEntry[kMaxFaces + 1]();
  TexCoords = new Vec3[kMaxVertices + 1]();
}

// Releases the buffers; the pointers become null.
void ReleaseSharedBuffers() {
  delete[] ScreenBuffer;
  delete[] Texture256;
  delete[] TunnelMap;
  delete[] Texture128;
  delete[] SineTable;
  delete[] CosineTable;
  delete[] Vertices;
  delete[] VertexNormals;
  delete[] Faces;
  delete[] ViewVertices;
  delete[] ViewNormals;
  delete[] FaceOrder;
  delete[] TexCoords;
  ScreenBuffer = Texture256 = TunnelMap = Texture128 = nullptr;
  SineTable = CosineTable = nullptr;
  Vertices = VertexNormals = ViewVertices = ViewNormals = TexCoords = nullptr;
  Faces = nullptr;
  FaceOrder = nullptr;
}
