// The committed mesh files are what the generator makes, and what the
// program embeds.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mesh_topology.h"

// POSIX leaves the declaration of this variable to the program; RunGenerator passes it on so that
// the child gets the same environment.
extern char** environ;

namespace {

// The name looks up the embedded mesh; the file name is the same in the generator's output and in
// the committed directory.
struct MeshFile {
  const char* name;
  const char* file;
};

constexpr MeshFile kFiles[] = {
    {"mask", "mesh_mask.bin"},     {"oxlin", "mesh_oxlin.bin"}, {"horblin", "mesh_horblin.bin"},
    {"sphere", "mesh_sphere.bin"}, {"vase", "mesh_vase.bin"},   {"tamrik", "mesh_tamrik.bin"},
};

// The whole file, or nothing (and a failure) if it cannot be read.
std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Does not stop the caller: an unreadable file is recorded as a failure and comes back as an
  // empty vector.
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the generator with the directory as its only argument; its exit status.
int RunGenerator(const std::string& directory) {
  // A local copy, because argv needs pointers to non-const characters. The list must end with
  // nullptr.
  std::string program = MESH_GENERATOR_PATH;
  std::vector<char*> argv = {program.data(), const_cast<char*>(directory.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns an error number, not -1, so any value but 0 means that no child was
  // started.
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A child ended by a signal has no exit status and gives -1, which differs from the success
  // value 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(MeshGenerator, ReproducesTheCommittedFilesByteForByte) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/oxlin_meshes_XXXXXX";
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
  // holds the real path only after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string directory = pattern;

  ASSERT_EQ(RunGenerator(directory), 0);
  for (const MeshFile& mesh : kFiles) {
    const std::string made = directory + "/" + mesh.file;
    EXPECT_EQ(ReadFile(made), ReadFile(std::string(MESH_DATA_DIRECTORY) + "/" + mesh.file))
        << mesh.file << " differs from what the generator makes";
    // Each file is deleted once compared, since the rmdir below removes only an empty directory.
    std::remove(made.c_str());
  }
  rmdir(directory.c_str());
}

TEST(MeshGenerator, RefusesAMissingOutputDirectory) {
  EXPECT_NE(RunGenerator("/nonexistent/oxlin/meshes"), 0);
}

// Completes the chain: the test above ties the generator to the committed files, and this one ties
// those files to the bytes in the program.
TEST(EmbeddedMeshes, HoldTheCommittedFiles) {
  for (const MeshFile& mesh : kFiles) {
    const EmbeddedMesh& embedded = FindEmbedded(mesh.name);
    // The size is stored as a pointer and has to be dereferenced to get the end of the data.
    const std::vector<unsigned char> bytes(embedded.data, embedded.data + *embedded.size);
    EXPECT_EQ(bytes, ReadFile(std::string(MESH_DATA_DIRECTORY) + "/" + mesh.file)) << mesh.name;
  }
}
