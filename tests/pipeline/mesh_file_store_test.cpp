// SaveMesh and LoadMesh on the private drive: the 36000-byte layout, the
// round trip, missing and short files, replacing, and truncation before
// deletion.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "shell/mesh_file_store.h"
#include "shell/shared_buffers.h"
#include "temp_drive_fixture.h"
#include "test_meshes.h"

namespace {

// The three stored blocks, back to back, as the file should hold them.
std::vector<uint8_t> StoredBlocks() {
  std::vector<uint8_t> bytes(3 * kBlockBytes);
  std::memcpy(bytes.data(), &Vertices[1], kBlockBytes);
  std::memcpy(bytes.data() + kBlockBytes, &Faces[1], kBlockBytes);
  std::memcpy(bytes.data() + 2 * kBlockBytes, &VertexNormals[1], kBlockBytes);
  return bytes;
}

// Every byte of the blocks that LoadMesh must not touch, and the counts.
std::vector<uint8_t> UntouchedState() {
  std::vector<uint8_t> bytes(4 * kBlockBytes + 4);
  std::memcpy(bytes.data(), &TexCoords[1], kBlockBytes);
  std::memcpy(bytes.data() + kBlockBytes, &ViewVertices[1], kBlockBytes);
  std::memcpy(bytes.data() + 2 * kBlockBytes, &ViewNormals[1], kBlockBytes);
  std::memcpy(bytes.data() + 3 * kBlockBytes, &FaceOrder[1], kBlockBytes);
  std::memcpy(bytes.data() + 4 * kBlockBytes, &VertexCount, 2);
  std::memcpy(bytes.data() + 4 * kBlockBytes + 2, &FaceCount, 2);
  return bytes;
}

void ScrambleMeshBlocks(uint8_t seed) {
  FillBlockBytes(Vertices, seed);
  FillBlockBytes(Faces, static_cast<uint8_t>(seed + 1));
  FillBlockBytes(VertexNormals, static_cast<uint8_t>(seed + 2));
}

using MeshFileStore = TempDriveTest;

TEST_F(MeshFileStore, FileHoldsTheThreeWholeBlocksWithTheirZeroTails) {
  BuildTestSphere();
  VertexNormals[114] = {1, 2, 3};
  SaveMesh("sphere");
  std::vector<uint8_t> file = ReadFile(HostPath("sphere.$$$"));
  ASSERT_EQ(file.size(), 36000u);
  EXPECT_EQ(file, StoredBlocks());
  EXPECT_EQ(file[24000 + 114 * 12 - 12], 1);  // normal 114 lies in the third block
  for (size_t i = 24000 + 114 * 12; i < 36000; ++i) ASSERT_EQ(file[i], 0) << "byte " << i;
}

TEST_F(MeshFileStore, LoadRestoresTheBlocksConsumesTheFileAndTouchesNothingElse) {
  BuildTestSphere();
  std::vector<uint8_t> saved = StoredBlocks();
  SaveMesh("vase");
  ScrambleMeshBlocks(17);
  FillBlockBytes(TexCoords, 3);
  FillBlockBytes(FaceOrder, 4);
  VertexCount = 5;
  FaceCount = 6;
  std::vector<uint8_t> others = UntouchedState();

  LoadMesh("vase");
  EXPECT_EQ(StoredBlocks(), saved);
  EXPECT_EQ(UntouchedState(), others);
  EXPECT_FALSE(Exists("vase.$$$"));
}

TEST_F(MeshFileStore, LoadOfAMissingFileChangesNoMemoryAndLeavesNoFile) {
  ScrambleMeshBlocks(5);
  std::vector<uint8_t> before = StoredBlocks();
  std::vector<uint8_t> others = UntouchedState();
  LoadMesh("mask");
  EXPECT_EQ(StoredBlocks(), before);
  EXPECT_EQ(UntouchedState(), others);
  EXPECT_FALSE(Exists("mask.$$$"));
}

TEST_F(MeshFileStore, ShortFileMovesWhatItHoldsAndTheRestKeepsItsBytes) {
  ScrambleMeshBlocks(9);
  std::vector<uint8_t> before = StoredBlocks();
  std::vector<uint8_t> shortFile(15000);
  for (size_t i = 0; i < shortFile.size(); ++i) shortFile[i] = static_cast<uint8_t>(i * 13 + 1);
  WriteFile("oxlin.$$$", shortFile);

  LoadMesh("oxlin");
  std::vector<uint8_t> expected = before;
  std::copy(shortFile.begin(), shortFile.end(), expected.begin());  // all of Vertices, 3000 of Faces
  EXPECT_EQ(StoredBlocks(), expected);
  EXPECT_FALSE(Exists("oxlin.$$$"));
}

TEST_F(MeshFileStore, FileIsTruncatedBeforeItIsDeleted) {
  BuildTestSphere();
  SaveMesh("horblin");
  // A second name for the same file outlives the deletion and shows its length.
  std::string witness = HostPath("witness");
  ASSERT_EQ(link(HostPath("horblin.$$$").c_str(), witness.c_str()), 0);
  ASSERT_EQ(ReadFile(witness).size(), 36000u);
  LoadMesh("horblin");
  EXPECT_FALSE(Exists("horblin.$$$"));
  EXPECT_EQ(ReadFile(witness).size(), 0u);
}

TEST_F(MeshFileStore, SaveReplacesAnExistingFile) {
  WriteFile("tamrik.$$$", std::vector<uint8_t>(50000, 0xAB));
  BuildTestSphere();
  SaveMesh("tamrik");
  EXPECT_EQ(ReadFile(HostPath("tamrik.$$$")), StoredBlocks());
}

TEST_F(MeshFileStore, NameThatIsNoPlainFileNameStoresNothing) {
  BuildTestSphere();
  SaveMesh("../escape");
  SaveMesh(std::string(300, 'n').c_str());
  EXPECT_FALSE(Exists("escape.$$$"));
  EXPECT_EQ(access((DosDrivePath() + "/../escape.$$$").c_str(), F_OK), -1);
}

}  // namespace
