// Parking meshes in files between start-up and their scene.
#include "shell/mesh_file_store.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "data/embedded_data.h"
#include "platform/dos_files.h"
#include "shell/shared_buffers.h"
#include "shell/temp_file_failure.h"

namespace {

constexpr long kMeshFileBytes = 3L * kBlockBytes;

std::string FileName(const char* name) { return std::string(name) + ".$$$"; }
std::string MeshPath(const char* name) { return "c:\\" + FileName(name); }

// The 12000-byte block proper of a 1-based mesh block.
template <typename Record>
unsigned char* BlockBytes(Record* block) {
  return reinterpret_cast<unsigned char*>(&block[1]);
}

// The counts the scene that loads `name` will set. The file does not hold
// them; they are the embedded mesh's. A name that is no embedded mesh is
// only held to the blocks' capacity.
void SceneCounts(const char* name, int* vertexCount, int* faceCount) {
  *vertexCount = kMaxVertices;
  *faceCount = 0;
  for (const EmbeddedMesh& mesh : EmbeddedMeshes) {
    if (std::strcmp(mesh.name, name) == 0) {
      *vertexCount = mesh.vertexCount;
      *faceCount = mesh.faceCount;
    }
  }
}

// Why the faces just read cannot be drawn, or "" when they can: the
// scene's faces must name its vertices (1 to its count); the unused rest of
// the block must at least stay inside the blocks (0 to 1000).
std::string FaceFault(const char* name) {
  int vertexCount = 0;
  int faceCount = 0;
  SceneCounts(name, &vertexCount, &faceCount);
  for (int i = 1; i <= kMaxFaces; ++i) {
    const int lowest = i <= faceCount ? 1 : 0;
    const int highest = i <= faceCount ? vertexCount : kMaxVertices;
    for (uint16_t vertex : {Faces[i].a, Faces[i].b, Faces[i].c}) {
      if (vertex < lowest || vertex > highest) {
        return "face " + std::to_string(i) + " names vertex " + std::to_string(vertex) +
               " of " + std::to_string(highest);
      }
    }
  }
  return {};
}

// Reads one whole block; anything less ends the run.
void ReadBlock(int handle, unsigned char* block, long* total, const std::string& fileName) {
  long got = DosRead(handle, block, kBlockBytes);
  if (got < 0) {
    int error = errno;
    DosClose(handle);
    FailTempFile("read", fileName.c_str(), std::strerror(error));
  }
  *total += got;
  if (got != kBlockBytes) {
    DosClose(handle);
    FailTempFile("read", fileName.c_str(),
                 "it holds " + std::to_string(*total) + " bytes, not " + std::to_string(kMeshFileBytes));
  }
}

// Writes one whole block; anything less ends the run.
void WriteBlock(int handle, const unsigned char* block, const std::string& fileName) {
  if (DosWrite(handle, block, kBlockBytes) != kBlockBytes) {
    int error = errno;
    DosClose(handle);
    FailTempFile("write", fileName.c_str(), std::strerror(error));
  }
}

}  // namespace

// Writes Vertices, Faces and VertexNormals whole, 36000 bytes, to
// "c:\<name>.$$$". A name that is no plain file name stores nothing.
void SaveMesh(const char* name) {
  const std::string fileName = FileName(name);
  int handle = DosCreate(MeshPath(name).c_str());
  if (handle < 0) {
    if (DosHostPath(MeshPath(name).c_str()).empty()) return;
    FailTempFile("create", fileName.c_str(), std::strerror(errno));
  }
  WriteBlock(handle, BlockBytes(Vertices), fileName);
  WriteBlock(handle, BlockBytes(Faces), fileName);
  WriteBlock(handle, BlockBytes(VertexNormals), fileName);
  if (DosClose(handle) != 0) FailTempFile("write", fileName.c_str(), std::strerror(errno));
}

// Reads the three blocks back, checks that the file ended there and that
// its faces fit the scene's mesh, then truncates and deletes the file.
void LoadMesh(const char* name) {
  const std::string fileName = FileName(name);
  const std::string path = MeshPath(name);
  int handle = DosOpenRead(path.c_str());
  if (handle < 0) FailTempFile("read", fileName.c_str(), std::strerror(errno));
  long total = 0;
  ReadBlock(handle, BlockBytes(Vertices), &total, fileName);
  ReadBlock(handle, BlockBytes(Faces), &total, fileName);
  ReadBlock(handle, BlockBytes(VertexNormals), &total, fileName);
  unsigned char beyond = 0;
  long extra = DosRead(handle, &beyond, 1);
  int error = errno;
  DosClose(handle);
  if (extra != 0) {
    FailTempFile("read", fileName.c_str(),
                 extra < 0 ? std::string(std::strerror(error))
                           : "it is longer than " + std::to_string(kMeshFileBytes) + " bytes");
  }
  std::string fault = FaceFault(name);
  if (!fault.empty()) FailTempFile("use", fileName.c_str(), "it is damaged: " + fault);
  int truncating = DosCreate(path.c_str());
  DosClose(truncating);
  DosDelete(path.c_str());
}
