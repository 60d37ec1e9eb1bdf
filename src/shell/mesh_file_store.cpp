// Parking meshes in files between start-up and their scene.
#include "shell/mesh_file_store.h"

#include <string>

#include "platform/dos_files.h"
#include "shell/shared_buffers.h"

namespace {

std::string MeshPath(const char* name) { return std::string("c:\\") + name + ".$$$"; }

// The 12000-byte block proper of a 1-based mesh block.
template <typename Record>
unsigned char* BlockBytes(Record* block) {
  return reinterpret_cast<unsigned char*>(&block[1]);
}

}  // namespace

// Writes Vertices, Faces and VertexNormals whole, 36000 bytes, to
// "c:\<name>.$$$"; nothing is written when the file cannot be created.
void SaveMesh(const char* name) {
  std::string path = MeshPath(name);
  int handle = DosCreate(path.c_str());
  if (handle < 0) return;
  DosWrite(handle, BlockBytes(Vertices), kBlockBytes);
  DosWrite(handle, BlockBytes(Faces), kBlockBytes);
  DosWrite(handle, BlockBytes(VertexNormals), kBlockBytes);
  DosClose(handle);
}

// Reads the three blocks back (as much as the file holds), then truncates
// and deletes the file. A missing file changes no memory.
void LoadMesh(const char* name) {
  std::string path = MeshPath(name);
  int handle = DosOpenRead(path.c_str());
  if (handle >= 0) {
    DosRead(handle, BlockBytes(Vertices), kBlockBytes);
    DosRead(handle, BlockBytes(Faces), kBlockBytes);
    DosRead(handle, BlockBytes(VertexNormals), kBlockBytes);
    DosClose(handle);
  }
  int truncating = DosCreate(path.c_str());
  DosClose(truncating);
  DosDelete(path.c_str());
}
