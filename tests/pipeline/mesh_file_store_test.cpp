// SaveMesh and LoadMesh on the private drive: the 36000-byte layout, the
// round trip, replacing, truncation before deletion, and the files that end
// the run instead of being drawn (missing, short, long, damaged, unreadable,
// unwritable).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "data/embedded_data.h"
#include "pipeline/decode_mesh.h"
#include "platform/dos_files.h"
#include "platform/virtual_clock_host.h"
#include "shell/lookup_tables.h"
#include "shell/mesh_file_store.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "support/run_until_it_ends.h"
#include "temp_drive_fixture.h"
#include "test_meshes.h"

namespace {

// The three stored blocks, back to back, as the file should hold them.
std::vector<uint8_t> StoredBlocks() {
  // Copies from element 1, since element 0 is not part of the file. The order is fixed: vertices
  // at byte 0, faces at 12000, normals at 24000, each block whole whatever the mesh's counts are.
  std::vector<uint8_t> bytes(3 * kBlockBytes);
  std::memcpy(bytes.data(), &Vertices[1], kBlockBytes);
  std::memcpy(bytes.data() + kBlockBytes, &Faces[1], kBlockBytes);
  std::memcpy(bytes.data() + 2 * kBlockBytes, &VertexNormals[1], kBlockBytes);
  return bytes;
}

// Every byte of the blocks that LoadMesh must not touch, and the counts.
std::vector<uint8_t> UntouchedState() {
  // The last 4 bytes hold the two 16-bit counts, so one comparison of the vectors covers the four
  // blocks and both counts.
  std::vector<uint8_t> bytes(4 * kBlockBytes + 4);
  std::memcpy(bytes.data(), &TexCoords[1], kBlockBytes);
  std::memcpy(bytes.data() + kBlockBytes, &ViewVertices[1], kBlockBytes);
  std::memcpy(bytes.data() + 2 * kBlockBytes, &ViewNormals[1], kBlockBytes);
  std::memcpy(bytes.data() + 3 * kBlockBytes, &FaceOrder[1], kBlockBytes);
  std::memcpy(bytes.data() + 4 * kBlockBytes, &VertexCount, 2);
  std::memcpy(bytes.data() + 4 * kBlockBytes + 2, &FaceCount, 2);
  return bytes;
}

// Overwrites what SaveMesh stored, so that a LoadMesh that did nothing could not pass for a round
// trip. The three seeds differ so that swapped blocks would show as well.
void ScrambleMeshBlocks(uint8_t seed) {
  FillBlockBytes(Vertices, seed);
  FillBlockBytes(Faces, static_cast<uint8_t>(seed + 1));
  FillBlockBytes(VertexNormals, static_cast<uint8_t>(seed + 2));
}

using MeshFileStore = TempDriveTest;

TEST_F(MeshFileStore, FileHoldsTheThreeWholeBlocksWithTheirZeroTails) {
  BuildTestSphere();
  // A known value in the last normal that the sphere uses. It starts at 24000 + 113 * 12 = 25356,
  // and everything from 25368 on must be zero.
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
  // The order matters here: the expected blocks are copied before the scrambling, and the
  // untouched state only after its blocks and counts have their new values.
  std::vector<uint8_t> saved = StoredBlocks();
  SaveMesh("sphere");  // the test sphere has the counts of the show's sphere
  ScrambleMeshBlocks(17);
  FillBlockBytes(TexCoords, 3);
  FillBlockBytes(FaceOrder, 4);
  // Counts that do not belong to the sphere: LoadMesh must neither set them to the sphere's own
  // nor refuse the file because of them.
  VertexCount = 5;
  FaceCount = 6;
  std::vector<uint8_t> others = UntouchedState();

  LoadMesh("sphere");
  EXPECT_EQ(StoredBlocks(), saved);
  EXPECT_EQ(UntouchedState(), others);
  EXPECT_FALSE(Exists("sphere.$$$"));
}

// Deleting removes only one name of a file, so without the truncation the second name would still
// show 36000 bytes.
TEST_F(MeshFileStore, FileIsTruncatedBeforeItIsDeleted) {
  BuildTestSphere();
  // The link is made inside the drive's own directory because a hard link cannot cross file
  // systems.
  SaveMesh("sphere");
  // A second name for the same file outlives the deletion and shows its length.
  std::string witness = HostPath("witness");
  ASSERT_EQ(link(HostPath("sphere.$$$").c_str(), witness.c_str()), 0);
  ASSERT_EQ(ReadFile(witness).size(), 36000u);
  LoadMesh("sphere");
  EXPECT_FALSE(Exists("sphere.$$$"));
  EXPECT_EQ(ReadFile(witness).size(), 0u);
}

TEST_F(MeshFileStore, SaveReplacesAnExistingFile) {
  // Longer than a mesh file, so writing over it without truncating would leave 14000 old bytes
  // behind the new ones.
  WriteFile("tamrik.$$$", std::vector<uint8_t>(50000, 0xAB));
  BuildTestSphere();
  SaveMesh("tamrik");
  EXPECT_EQ(ReadFile(HostPath("tamrik.$$$")), StoredBlocks());
}

// One name would climb out of the drive's directory, the other is too long for a file name.
// SaveMesh has to return from both without ending the run, unlike a failure to create a file under
// a plain name.
TEST_F(MeshFileStore, NameThatIsNoPlainFileNameStoresNothing) {
  BuildTestSphere();
  SaveMesh("../escape");
  SaveMesh(std::string(300, 'n').c_str());
  EXPECT_FALSE(Exists("escape.$$$"));
  // This is where the first name would have landed, beside the drive's directory.
  EXPECT_EQ(access((DosDrivePath() + "/../escape.$$$").c_str(), F_OK), -1);
}

// A run that meets a bad mesh file ends with status 1, drive C removed (so
// nothing is left) and the reason on stderr (RunUntilItEnds).

// The mask as DecodeMesh stores it (997 vertices, 1867 faces).
std::vector<uint8_t> MaskFile() {
  // DecodeMesh also writes mask.$$$, which is deleted again below so that only the bytes in memory
  // remain for the caller to alter.
  for (const EmbeddedMesh& mesh : EmbeddedMeshes) {
    if (std::strcmp(mesh.name, "mask") == 0) DecodeMesh(mesh);
  }
  std::vector<uint8_t> bytes = StoredBlocks();
  DeleteTempFile("mask.$$$");
  return bytes;
}

// The fixed seed makes every run test the same bytes.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

struct CorruptFile {
  const char* name;
  // A function and not the bytes themselves: the table is built at start-up, but MaskFile needs
  // the drive that the fixture sets up for each test.
  std::vector<uint8_t> (*bytes)();
  const char* reason;  // what the message says about the file
};

const CorruptFile kCorruptFiles[] = {
    {"RandomBytes", [] { return RandomBytes(36000, 1); }, "it is damaged: face 1 names vertex"},
    {"AllOnes", [] { return std::vector<uint8_t>(36000, 0xFF); },
     "it is damaged: face 1 names vertex 65535 of 997"},
    {"RandomFaceBlock",
     [] {
       // Vertices and normals stay intact, so only a check of the face corners can reject this
       // file.
       std::vector<uint8_t> bytes = MaskFile();
       std::vector<uint8_t> faces = RandomBytes(12000, 2);
       std::copy(faces.begin(), faces.end(), bytes.begin() + 12000);
       return bytes;
     },
     "it is damaged: face 1 names vertex"},
    {"OneFaceOnePastTheVertices",
     [] {
       std::vector<uint8_t> bytes = MaskFile();
       // Face 1867 starts at 12000 + 6 * 1866 = 23196 and its corner c four bytes later. 998 is
       // stored as 0xE6, 0x03. As the last face, it shows that the check reaches the end of the
       // list.
       bytes[12000 + 6 * 1866 + 4] = 998 & 0xFF;  // face 1867, corner c
       bytes[12000 + 6 * 1866 + 5] = 998 >> 8;
       return bytes;
     },
     "it is damaged: face 1867 names vertex 998 of 997"},
    {"SmallerMeshUnderTheName",  // the 224 faces of a sphere, then the zero tail
     [] {
       // The file has the right size and its 224 faces are valid for the mask too. Face 225 comes
       // from the cleared tail, and its corner 0 is out of range because vertices count from 1.
       BuildTestSphere();
       return StoredBlocks();
     },
     "it is damaged: face 225 names vertex 0 of 997"},
    {"OneMebibyte", [] { return RandomBytes(1 << 20, 3); }, "it is longer than 36000 bytes"},
    {"OneByteLong",
     [] {
       // The first 36000 bytes are a valid mask, so the length alone must reject it.
       std::vector<uint8_t> bytes = MaskFile();
       bytes.push_back(0);
       return bytes;
     },
     "it is longer than 36000 bytes"},
    {"Short", [] { return std::vector<uint8_t>(15000, 1); }, "it holds 15000 bytes, not 36000"},
    {"Empty", [] { return std::vector<uint8_t>(); }, "it holds 0 bytes, not 36000"},
};

class CorruptMeshFile : public TempDriveTest, public testing::WithParamInterface<CorruptFile> {};

// The name passed to LoadMesh decides the limits: the messages speak of the mask's 997 vertices
// although most of these cases never decode the mask.
TEST_P(CorruptMeshFile, EndsTheRunNamingTheFileAndLeavesNothing) {
  WriteFile("mask.$$$", GetParam().bytes());
  // Kept before the run, which removes the drive that the message names.
  const std::string drive = DosDrivePath();
  RunEnd end = RunUntilItEnds([] { LoadMesh("mask"); });
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.errors.find("the temporary file mask.$$$ in " + drive + ": " + GetParam().reason),
            std::string::npos)
      << end.errors;
  // One newline means that the reason is a single line with no further messages after it.
  EXPECT_EQ(std::count(end.errors.begin(), end.errors.end(), '\n'), 1) << end.errors;
  struct stat info;
  EXPECT_NE(stat(drive.c_str(), &info), 0) << "drive C is still there";
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptMeshFile, testing::ValuesIn(kCorruptFiles),
                         [](const testing::TestParamInfo<CorruptFile>& file) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each name to be unique.
                           return std::string(file.param.name);
                         });

TEST_F(MeshFileStore, MissingOrUnreadableFileEndsTheRunWithTheSystemsReason) {
  const std::string drive = DosDrivePath();
  RunEnd missing = RunUntilItEnds([] { LoadMesh("vase"); });
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("cannot read the temporary file vase.$$$ in " + drive +
                                ": No such file or directory"),
            std::string::npos)
      << missing.errors;

  // The first run removed the drive, so the second case needs a new one, with a new path to look
  // for in the message.
  ASSERT_TRUE(DosDriveCreate());
  const std::string secondDrive = DosDrivePath();
  BuildTestSphere();
  SaveMesh("sphere");
  // Set after the save, so the file is whole and only reading it fails.
  SetDosFaults({.readError = EIO});
  RunEnd unreadable = RunUntilItEnds([] { LoadMesh("sphere"); });
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.errors.find("cannot read the temporary file sphere.$$$ in " + secondDrive +
                                   ": Input/output error"),
            std::string::npos)
      << unreadable.errors;
  struct stat info;
  EXPECT_NE(stat(secondDrive.c_str(), &info), 0) << "drive C is still there";
}

// A full disk part-way through any of the three blocks, or one that takes
// no file at all: never a short file left for the scene to draw.
TEST_F(MeshFileStore, SaveThatCannotWriteTheWholeFileEndsTheRun) {
  // The limits fall before the first byte, one byte short of the vertices, exactly after them,
  // inside the normals, and one byte short of the whole file.
  for (long room : {0L, 11999L, 12000L, 30000L, 35999L}) {
    // The fixture's drive serves the first round; each ended run removes its drive, so later
    // rounds create their own.
    if (DosDrivePath().empty()) {
      ASSERT_TRUE(DosDriveCreate());
    }
    const std::string drive = DosDrivePath();
    BuildTestSphere();
    SetDosFaults({.writableBytes = room});
    RunEnd end = RunUntilItEnds([] { SaveMesh("vase"); });
    EXPECT_EQ(end.status, 1) << room;
    EXPECT_NE(end.errors.find("cannot write the temporary file vase.$$$ in " + drive +
                              ": No space left on device"),
              std::string::npos)
        << room << ": " << end.errors;
    struct stat info;
    EXPECT_NE(stat(drive.c_str(), &info), 0) << room << ": drive C is still there";
  }
  ASSERT_TRUE(DosDriveCreate());
  const std::string drive = DosDrivePath();
  // Here the file cannot be opened at all, which has its own message: "cannot create" instead of
  // "cannot write".
  SetDosFaults({.openError = ENAMETOOLONG});
  RunEnd end = RunUntilItEnds([] { SaveMesh("vase"); });
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.errors.find("cannot create the temporary file vase.$$$ in " + drive +
                            ": File name too long"),
            std::string::npos)
      << end.errors;
}

TEST_F(MeshFileStore, WholeFileWithRoomToSpareIsStored) {
  BuildTestSphere();
  // Exactly the size of a mesh file, the counterpart of the 35999 bytes that end the run: SaveMesh
  // must not need even one byte more.
  SetDosFaults({.writableBytes = 36000});
  SaveMesh("sphere");
  SetDosFaults({});
  EXPECT_EQ(ReadFile(HostPath("sphere.$$$")), StoredBlocks());
}

}  // namespace
