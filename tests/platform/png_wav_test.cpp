// PNG and WAV files: contents back as written, and the same bytes every time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/capture/png_file.h"
#include "platform/capture/wav_file.h"

namespace {

// Writes PNG and WAV files into a temporary directory that lasts for one test, then compares what
// is on disk with what went in. ReadAll fetches a file as raw bytes, which lets the tests compare
// two PNG files whole and check a WAV file's header and samples separately.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/oxlin-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  void TearDown() override {
    // Names a test did not create just fail to unlink. A test that writes another name must add it
    // here, since rmdir removes only an empty directory.
    for (const char* name : {"a.png", "b.png", "a.wav"}) unlink((directory + "/" + name).c_str());
    rmdir(directory.c_str());
  }
  std::string directory;
};

TEST_F(FileTest, PngHoldsThePixelsAndIsTheSameEveryTime) {
  const int width = 37;
  const int height = 11;
  std::vector<uint8_t> rgb(3 * width * height);
  // A row is 3 * 37 = 111 bytes, not a multiple of four, so row padding slipping into the pixels
  // would show in the comparison.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 5);
  std::string error;
  ASSERT_TRUE(WritePngFile(directory + "/a.png", rgb.data(), width, height, &error)) << error;
  ASSERT_TRUE(WritePngFile(directory + "/b.png", rgb.data(), width, height, &error)) << error;
  EXPECT_EQ(ReadAll(directory + "/a.png"), ReadAll(directory + "/b.png"));
  // A tIME chunk holds the time of the last change, so two files written in different seconds
  // would differ.
  EXPECT_EQ(ReadAll(directory + "/a.png").find("tIME"), std::string::npos);
  std::string back;
  int backWidth = 0;
  int backHeight = 0;
  ASSERT_TRUE(ReadPngFile(directory + "/a.png", &back, &backWidth, &backHeight));
  EXPECT_EQ(backWidth, width);
  EXPECT_EQ(backHeight, height);
  EXPECT_EQ(back, std::string(rgb.begin(), rgb.end()));
}

TEST_F(FileTest, PngIntoAMissingDirectoryFailsWithTheReason) {
  uint8_t pixel[3] = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(WritePngFile(directory + "/missing/a.png", pixel, 1, 1, &error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(WavHeader, DescribesSixteenBitStereoPcm) {
  uint8_t header[44];
  // 480 stereo frames of 4 bytes make 1920 data bytes, and the RIFF size is 36 more, 1956.
  WavHeader(header, 48000, 480);
  const uint8_t expected[44] = {'R', 'I', 'F', 'F', 0xA4, 0x07, 0, 0, 'W', 'A', 'V', 'E',
                                'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
                                0x80, 0xBB, 0, 0, 0x00, 0xEE, 0x02, 0, 4, 0, 16, 0,
                                'd', 'a', 't', 'a', 0x80, 0x07, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(header, header + 44), std::vector<uint8_t>(expected, expected + 44));
}

TEST_F(FileTest, WavGetsItsSizesWhenClosed) {
  WavFile wav;
  std::string error;
  int fd = open((directory + "/a.wav").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(wav.Open(fd, "a.wav", 44100, &error)) << error;
  const int16_t samples[6] = {1, -1, 0x1234, -0x1234, 32767, -32768};
  ASSERT_TRUE(wav.Write(samples, 2));
  // The count is in frames, not samples: two frames took the first four values, and this one takes
  // the last two.
  ASSERT_TRUE(wav.Write(samples + 4, 1));
  ASSERT_TRUE(wav.Close(&error)) << error;
  std::string bytes = ReadAll(directory + "/a.wav");
  ASSERT_EQ(bytes.size(), 44u + 12u);
  uint8_t header[44];
  // Three frames over two writes must give the header of a single run of three.
  WavHeader(header, 44100, 3);
  EXPECT_EQ(bytes.substr(0, 44), std::string(header, header + 44));
  // The length is passed because the data contains zero bytes, which would end the string early.
  // Samples are stored low byte first, so 0x1234 becomes 34 12.
  EXPECT_EQ(bytes.substr(44), std::string("\x01\x00\xff\xff\x34\x12\xcc\xed\xff\x7f\x00\x80", 12));
}

}  // namespace
