// The two capture outputs: a frame directory, and ffmpeg through pipes
// (with stand-in ffmpeg programs, so that the failure paths can be shown).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/capture/ffmpeg_output.h"
#include "platform/capture/frame_directory_output.h"
#include "platform/capture/png_file.h"
#include "support/directory_entries.h"

namespace {

class OutputTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/oxlin-outputs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    RemoveTree(root);
  }
  // A stand-in for ffmpeg on PATH: a shell script with `body`.
  void FakeFfmpeg(const std::string& body) {
    mkdir((root + "/bin").c_str(), 0755);
    std::string script = root + "/bin/ffmpeg";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    chmod(script.c_str(), 0755);
    setenv("PATH", (root + "/bin").c_str(), 1);
  }
  std::string root;
  std::string savedPath;
};

TEST_F(OutputTest, FrameDirectoryHoldsNumberedPngsAndTheWav) {
  FrameDirectoryOutput output;
  std::string error;
  std::string directory = root + "/shots/";
  ASSERT_TRUE(output.Start(directory, 4, 3, 48000, &error)) << error;
  std::vector<uint8_t> frame(3 * 4 * 3, 9);
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  frame[0] = 200;
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  int16_t audio[4] = {1, 2, 3, 4};
  ASSERT_TRUE(output.WriteAudio(audio, 2));
  ASSERT_TRUE(output.Finish(&error)) << error;
  EXPECT_EQ(DirectoryEntries(root + "/shots"),
            (std::set<std::string>{"audio.wav", "frame-00000.png", "frame-00001.png"}));
  std::string rgb;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPngFile(root + "/shots/frame-00001.png", &rgb, &width, &height));
  EXPECT_EQ(static_cast<uint8_t>(rgb[0]), 200);
}

TEST_F(OutputTest, AShorterCaptureRemovesTheFramesThatFollowItsLast) {
  std::string directory = root + "/shots/";
  std::vector<uint8_t> frame(3 * 2 * 2, 1);
  std::string error;
  {
    FrameDirectoryOutput first;
    ASSERT_TRUE(first.Start(directory, 2, 2, 48000, &error));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(first.WriteFrame(frame.data()));
    ASSERT_TRUE(first.Finish(&error));
  }
  FrameDirectoryOutput second;
  ASSERT_TRUE(second.Start(directory, 2, 2, 48000, &error));
  ASSERT_TRUE(second.WriteFrame(frame.data()));
  ASSERT_TRUE(second.Finish(&error));
  EXPECT_EQ(DirectoryEntries(root + "/shots"), (std::set<std::string>{"audio.wav", "frame-00000.png"}));
}

TEST_F(OutputTest, AnAbortedCaptureLeavesNothing) {
  FrameDirectoryOutput output;
  std::string error;
  ASSERT_TRUE(output.Start(root + "/shots/", 2, 2, 48000, &error));
  std::vector<uint8_t> frame(12, 1);
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  output.Abort();
  EXPECT_EQ(DirectoryEntries(root), std::set<std::string>{});
}

TEST_F(OutputTest, AFrameDirectoryUnderAMissingParentIsRefused) {
  FrameDirectoryOutput output;
  std::string error;
  EXPECT_FALSE(output.Start(root + "/no/such/", 2, 2, 48000, &error));
  EXPECT_NE(error.find("cannot make the directory"), std::string::npos) << error;
}

TEST(FfmpegArguments, BitExactSingleThreadedWithTheFormatsCodecs) {
  CaptureOptions options;
  options.output = "show.mp4";
  options.format = CaptureFormat::kMp4;
  options.scale = 1;
  options.fps = 60;
  std::vector<std::string> mp4 = FfmpegArguments(options, "/x/t.mp4");
  auto has = [](const std::vector<std::string>& arguments, std::vector<std::string> run) {
    return std::search(arguments.begin(), arguments.end(), run.begin(), run.end()) !=
           arguments.end();
  };
  EXPECT_TRUE(has(mp4, {"-video_size", "320x240", "-framerate", "60", "-i", "pipe:3"}));
  EXPECT_TRUE(has(mp4, {"-ar", "48000", "-ac", "2", "-i", "pipe:4"}));
  EXPECT_TRUE(has(mp4, {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact"}));
  EXPECT_TRUE(has(mp4, {"-threads", "1"}));
  EXPECT_TRUE(has(mp4, {"-c:v", "libx264"}));
  EXPECT_TRUE(has(mp4, {"-c:a", "aac"}));
  EXPECT_TRUE(has(mp4, {"-f", "mp4", "/x/t.mp4"}));
  options.format = CaptureFormat::kWebm;
  std::vector<std::string> webm = FfmpegArguments(options, "/x/t.webm");
  EXPECT_TRUE(has(webm, {"-c:v", "libvpx-vp9"}));
  EXPECT_TRUE(has(webm, {"-c:a", "libopus"}));
  EXPECT_TRUE(has(webm, {"-f", "webm", "/x/t.webm"}));
  options.format = CaptureFormat::kMkv;
  std::vector<std::string> mkv = FfmpegArguments(options, "/x/t.mkv");
  EXPECT_TRUE(has(mkv, {"-c:a", "flac"}));
  EXPECT_TRUE(has(mkv, {"-f", "matroska", "/x/t.mkv"}));
}

TEST_F(OutputTest, WithoutFfmpegOnPathTheErrorSaysSoAndNothingIsWritten) {
  setenv("PATH", (root + "/empty").c_str(), 1);
  CaptureOptions options;
  options.output = root + "/show.mp4";
  options.format = CaptureFormat::kMp4;
  FfmpegOutput output;
  std::string error;
  EXPECT_FALSE(output.Start(options, &error));
  EXPECT_NE(error.find("ffmpeg not found"), std::string::npos) << error;
  EXPECT_EQ(DirectoryEntries(root), std::set<std::string>{});
}

// An encoder that reads both pipes to the end and writes what it got.
TEST_F(OutputTest, TheFileAppearsUnderItsNameOnlyWhenFfmpegSucceeds) {
  FakeFfmpeg("for last; do :; done\n/bin/cat <&3 > \"$last\"; /bin/cat <&4 >> \"$last\"");
  CaptureOptions options;
  options.output = root + "/show.mkv";
  options.format = CaptureFormat::kMkv;
  options.scale = 1;
  FfmpegOutput output;
  std::string error;
  ASSERT_TRUE(output.Start(options, &error)) << error;
  std::vector<uint8_t> frame(3 * 320 * 240, 7);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(output.WriteFrame(frame.data())) << output.Error();
  int16_t audio[960] = {};
  ASSERT_TRUE(output.WriteAudio(audio, 480));
  ASSERT_TRUE(output.Finish(&error)) << error;
  EXPECT_EQ(DirectoryEntries(root), (std::set<std::string>{"bin", "show.mkv"}));
  std::ifstream file(root + "/show.mkv", std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<size_t>(file.tellg()), 30 * frame.size() + sizeof audio);
}

TEST_F(OutputTest, AFailingFfmpegIsReportedAndItsPartialFileRemoved) {
  FakeFfmpeg("for last; do :; done\necho partial > \"$last\"\nexit 3");
  CaptureOptions options;
  options.output = root + "/show.mp4";
  options.format = CaptureFormat::kMp4;
  options.scale = 1;
  FfmpegOutput output;
  std::string error;
  ASSERT_TRUE(output.Start(options, &error)) << error;
  std::vector<uint8_t> frame(3 * 320 * 240, 7);
  bool written = true;
  for (int i = 0; i < 40 && written; ++i) written = output.WriteFrame(frame.data());
  EXPECT_FALSE(output.Finish(&error));
  EXPECT_TRUE(error.find("exit status 3") != std::string::npos ||
              error.find("stopped reading") != std::string::npos)
      << error;
  EXPECT_EQ(DirectoryEntries(root), std::set<std::string>{"bin"});
}

TEST_F(OutputTest, AnUnwritableDestinationIsReportedBeforeFfmpegStarts) {
  FakeFfmpeg("exit 0");
  CaptureOptions options;
  options.output = root + "/missing/show.mp4";
  options.format = CaptureFormat::kMp4;
  FfmpegOutput output;
  std::string error;
  EXPECT_FALSE(output.Start(options, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
