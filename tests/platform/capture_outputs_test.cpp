// The two capture outputs: a frame directory, and ffmpeg through pipes
// (with stand-in ffmpeg programs, so that the failure paths can be shown).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/capture/contact_sheet.h"
#include "platform/capture/display_frame.h"
#include "platform/capture/ffmpeg_output.h"
#include "platform/capture/frame_directory_output.h"
#include "platform/capture/output_claim.h"
#include "platform/capture/png_file.h"
#include "platform/vga_picture.h"
#include "support/directory_entries.h"

namespace {

// Drives the capture outputs, the claims on their files and the contact sheet against real files,
// and checks what is left on disk. Tests built on OutputTest work in a fresh temporary directory;
// those that need an encoder put a shell script named ffmpeg on PATH, which can read video from
// descriptor 3 and audio from descriptor 4. An output is used in the order Start, writes, then
// Finish or Abort, and its files are expected under their final names after a successful Finish.
// Child processes play the parts that need another user, a sudden death or several captures at
// once.
constexpr uid_t kNobody = 65534;

// A file that cannot be opened gives an empty string, so two missing files would compare equal;
// callers that compare files check for emptiness first where that matters.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `action` in a child process as the user nobody; true when it succeeded.
template <typename Action>
bool AsNobody(Action action) {
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program.
    _exit(action() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `action` in a child process that ends killed (SIGKILL), as a capture
// killed in the middle of its work: `action` raises it itself, before any
// clean-up of its own could run.
template <typename Action>
void InAKilledChild(Action action) {
  pid_t child = fork();
  if (child == 0) {
    action();
    // Reached when the action returns without raising the signal; the child then exits normally
    // and the check on WIFSIGNALED below fails the test.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

// Displays that differ in every byte, and in layout from one to the next:
// double and single scan, the 480-line and 350-line sync polarities.
std::vector<VgaState> SomeDisplays(int count) {
  // The fixed seed gives the same displays on each run and on each call, so results from different
  // outputs can be compared.
  std::mt19937 random(5);
  std::vector<VgaState> displays(static_cast<size_t>(count));
  const uint8_t layouts[4][2] = {{0x41, 0x63}, {0x40, 0x63}, {0x41, 0xE3}, {0x43, 0xA3}};
  for (size_t k = 0; k < displays.size(); ++k) {
    VgaState& vga = displays[k];
    vga = VgaState{};
    // About one byte in seven is random and the others hold the display's index, so neighbouring
    // displays have different contents.
    for (uint8_t& byte : vga.memory) byte = static_cast<uint8_t>(random() % 7 == 0 ? random() : k);
    // DAC components have six bits, 0 to 63.
    for (uint8_t& component : vga.dac) component = static_cast<uint8_t>(random() & 0x3F);
    vga.mode = 0x13;
    // The low five bits hold the scan lines per row minus one: 0x40 gives one line, 0x41 two and
    // 0x43 four. The index modulo 4 changes the layout from each display to the next.
    vga.crtc[9] = layouts[k % 4][0];
    // The two top bits are the sync polarities: 0x63 stands for 400 lines, 0xE3 for 480 and 0xA3
    // for 350.
    vga.miscOutput = layouts[k % 4][1];
  }
  return displays;
}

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
    // The temporary stream closes at the end of this statement. That matters because a script
    // still open for writing cannot be executed.
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    chmod(script.c_str(), 0755);
    // PATH holds nothing but this directory, so a real ffmpeg cannot be picked up, and the scripts
    // have to call other programs by full path, such as /bin/cat.
    setenv("PATH", (root + "/bin").c_str(), 1);
  }
  std::string root;
  std::string savedPath;
};

TEST_F(OutputTest, FrameDirectoryHoldsNumberedPngsAndTheWav) {
  FrameDirectoryOutput output;
  std::string error;
  std::string directory = root + "/shots/";
  ASSERT_TRUE(output.Start(directory, 4, 3, 48000, 1, &error)) << error;
  // Three bytes a pixel for 4x3 pixels, 36 bytes in all.
  std::vector<uint8_t> frame(3 * 4 * 3, 9);
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  // Changes the red of the first pixel, so the second file can be told from the first when it is
  // read back.
  frame[0] = 200;
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  int16_t audio[4] = {1, 2, 3, 4};
  // The count is in stereo pairs: four samples make two.
  ASSERT_TRUE(output.WriteAudio(audio, 2));
  ASSERT_TRUE(output.Finish(&error)) << error;
  // Numbering starts at 0 with five digits. Comparing the whole set also shows that no hidden
  // working entry remains.
  EXPECT_EQ(DirectoryEntries(root + "/shots"),
            (std::set<std::string>{"audio.wav", "frame-00000.png", "frame-00001.png"}));
  std::string rgb;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPngFile(root + "/shots/frame-00001.png", &rgb, &width, &height));
  EXPECT_EQ(static_cast<uint8_t>(rgb[0]), 200);
}

// Workers make and encode the frames of display copies: each file is the
// display's monitor frame, with the same bytes as on one thread.
TEST_F(OutputTest, DisplaysGiveTheSameFilesOnOneThreadAndOnSeveral) {
  const std::vector<VgaState> displays = SomeDisplays(21);
  for (int threads : {1, 5}) {
    FrameDirectoryOutput output;
    std::string error;
    ASSERT_TRUE(output.Start(root + "/t" + std::to_string(threads) + "/", 640, 480, 48000, threads,
                             &error))
        << error;
    // WriteDisplay hands over adapter state instead of finished pixels, so the rendering itself is
    // also part of what the thread counts are compared on.
    for (const VgaState& vga : displays) ASSERT_TRUE(output.WriteDisplay(vga)) << output.Error();
    ASSERT_TRUE(output.Finish(&error)) << error;
  }
  std::vector<uint8_t> expected(3 * 640 * 480);
  for (size_t k = 0; k < displays.size(); ++k) {
    const std::string name = "/" + FrameDirectoryOutput::FrameName(k);
    const std::string one = ReadWhole(root + "/t1" + name);
    // Without this check, a frame missing from both directories would pass the comparison below.
    ASSERT_FALSE(one.empty()) << name;
    EXPECT_TRUE(one == ReadWhole(root + "/t5" + name)) << name;
    std::string rgb;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPngFile(root + "/t5" + name, &rgb, &width, &height)) << name;
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    // The reference picture is rendered here on the test's own thread, so the files are also held
    // against something other than each other.
    VgaRenderFrame(displays[k], 640, 480, expected.data());
    EXPECT_TRUE(std::memcmp(rgb.data(), expected.data(), expected.size()) == 0) << name;
  }
  // The 21 displays are numbered 0 to 20; number 21 must not exist, which reads as empty.
  EXPECT_TRUE(ReadWhole(root + "/t5/" + FrameDirectoryOutput::FrameName(displays.size())).empty());
}

TEST_F(OutputTest, AShorterCaptureRemovesTheFramesThatFollowItsLast) {
  std::string directory = root + "/shots/";
  std::vector<uint8_t> frame(3 * 2 * 2, 1);
  std::string error;
  {
    FrameDirectoryOutput first;
    ASSERT_TRUE(first.Start(directory, 2, 2, 48000, 1, &error));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(first.WriteFrame(frame.data()));
    ASSERT_TRUE(first.Finish(&error));
  }
  FrameDirectoryOutput second;
  ASSERT_TRUE(second.Start(directory, 2, 2, 48000, 1, &error));
  ASSERT_TRUE(second.WriteFrame(frame.data()));
  ASSERT_TRUE(second.Finish(&error));
  // Frames 1 to 4 of the first capture are gone. The audio file is there although no audio was
  // written, so Finish creates it in any case.
  EXPECT_EQ(DirectoryEntries(root + "/shots"), (std::set<std::string>{"audio.wav", "frame-00000.png"}));
}

// The earlier capture stays whole while a later one into the same directory
// is killed; the next capture removes what the killed one left.
TEST_F(OutputTest, AKilledCaptureLeavesTheEarlierOneWhole) {
  std::string directory = root + "/shots/";
  std::vector<uint8_t> frame(3 * 2 * 2, 1);
  std::string error;
  {
    FrameDirectoryOutput first;
    ASSERT_TRUE(first.Start(directory, 2, 2, 48000, 1, &error));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(first.WriteFrame(frame.data()));
    int16_t audio[4] = {5, 6, 7, 8};
    ASSERT_TRUE(first.WriteAudio(audio, 2));
    ASSERT_TRUE(first.Finish(&error));
  }
  const std::string firstFrame = ReadWhole(root + "/shots/frame-00000.png");
  const std::string firstAudio = ReadWhole(root + "/shots/audio.wav");
  InAKilledChild([&] {
    FrameDirectoryOutput second;
    std::string ignored;
    std::vector<uint8_t> other(3 * 2 * 2, 200);
    // Returning without the signal makes InAKilledChild fail, so a Start that did not work is not
    // mistaken for a killed capture.
    if (!second.Start(directory, 2, 2, 48000, 1, &ignored)) return;
    for (int i = 0; i < 5; ++i) second.WriteFrame(other.data());
    // The output object is still alive here, so its destructor does not run and its working files
    // stay behind.
    raise(SIGKILL);
  });
  std::set<std::string> entries = DirectoryEntries(root + "/shots");
  // The killed run wrote frames 0 to 4 while the earlier capture ended at 2, so a frame 3 here
  // would mean that unfinished work had reached the visible names.
  EXPECT_EQ(entries.count("frame-00003.png"), 0u);
  EXPECT_EQ(ReadWhole(root + "/shots/frame-00000.png"), firstFrame);
  EXPECT_EQ(ReadWhole(root + "/shots/audio.wav"), firstAudio);
  EXPECT_EQ(entries.size(), 5u) << "three frames, the audio and the killed run's hidden directory";

  FrameDirectoryOutput third;
  ASSERT_TRUE(third.Start(directory, 2, 2, 48000, 1, &error)) << error;
  ASSERT_TRUE(third.WriteFrame(frame.data()));
  ASSERT_TRUE(third.Finish(&error)) << error;
  // One frame and the audio are left: the killed run's hidden directory is gone, and so are frames
  // 1 and 2 of the first capture.
  EXPECT_EQ(DirectoryEntries(root + "/shots"), (std::set<std::string>{"audio.wav", "frame-00000.png"}));
}

// Leftovers of killed runs (files and directories) go; a live run's claim,
// another user's entry and a link stay.
TEST_F(OutputTest, OnlyLeftoversOfEndedRunsAreRemoved) {
  std::string error;
  ClaimedFile live;
  // This claim stays held by the test process until Abandon, through the clean-up that the next
  // claim sets off.
  ASSERT_TRUE(live.Claim(root + "/live.mp4", &error)) << error;
  InAKilledChild([&] {
    int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    std::string name;
    std::string ignored;
    CreateHiddenFile(dir, "show.mp4", &name, &ignored);
    CreateHiddenDirectory(dir, "frames", &name, &ignored);
    // The second create call has overwritten the name, so this opens the hidden directory and not
    // the hidden file.
    int inside = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY);
    // A file inside means that the clean-up has to empty the directory before it can remove it.
    close(CreateExclusiveAt(inside, "frame-00000.png"));
    raise(SIGKILL);
  });
  // The link carries the prefix of hidden capture entries, so its name alone would match; it has
  // to be spared for being a link.
  symlinkat("/etc/passwd", open(root.c_str(), O_RDONLY | O_DIRECTORY),
            (std::string(kHiddenCapturePrefix) + "link").c_str());
  // The live claim, the killed run's file and directory, and the link.
  EXPECT_EQ(DirectoryEntries(root).size(), 4u);
  ClaimedFile next;
  ASSERT_TRUE(next.Claim(root + "/next.mp4", &error)) << error;
  std::set<std::string> entries = DirectoryEntries(root);
  EXPECT_EQ(entries.size(), 3u) << "the live claim, the link and the new claim";
  EXPECT_EQ(entries.count(std::string(kHiddenCapturePrefix) + "link"), 1u);
  live.Abandon();
  next.Abandon();
  EXPECT_EQ(DirectoryEntries(root).size(), 1u) << "only the link";
}

// Captures started together into one directory each clean it of leftovers
// and create their own hidden entries: a cleaner must never take another
// capture's entry, just made and not yet locked, for a leftover.
TEST_F(OutputTest, CapturesCleaningOneDirectoryNeverRemoveEachOthersNewEntries) {
  std::vector<pid_t> children;
  for (int child = 0; child < 6; ++child) {
    pid_t pid = fork();
    if (pid == 0) {
      int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY);
      for (int round = 0; round < 300; ++round) {
        // Cleaning and creating alternate in each child, so one child's clean-up keeps meeting
        // entries that another has just made.
        RemoveStaleCaptureEntries(dir);
        std::string name;
        std::string ignored;
        int fd = round % 2 == 0 ? CreateHiddenDirectory(dir, "frames", &name, &ignored)
                                : CreateHiddenFile(dir, "show.mp4", &name, &ignored);
        // The exit status tells the failures apart: 2 when an entry could not be made, 1 when it
        // was gone right after.
        if (fd < 0) _exit(2);
        struct stat info;
        // Checked while the descriptor is still open, when the entry counts as in use and no other
        // capture may remove it.
        if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) _exit(1);
        // Directories need AT_REMOVEDIR, files must not have it. The name goes before the
        // descriptor is closed, so this child leaves no leftover for the others to find.
        unlinkat(dir, name.c_str(), round % 2 == 0 ? AT_REMOVEDIR : 0);
        close(fd);
      }
      // Keeps the child from returning into the test runner and going on with the remaining tests.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a capture's own new entry was removed by another's clean-up";
  }
  EXPECT_TRUE(DirectoryEntries(root).empty());
}

// Links planted by another user where the outputs go: in a world-writable
// output directory (frame and audio names) and in a shared sticky directory
// (the sheet's old partial name). Their target must never be written.
TEST_F(OutputTest, LinksPlantedByAnotherUserNeverRedirectAWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant links as another user";
  const std::string target = root + "/precious";
  std::ofstream(target) << "precious";
  // mkdtemp makes the directory with mode 0700; the other user must be able to pass through it to
  // plant the links.
  chmod(root.c_str(), 0755);
  const std::string shots = root + "/shots";
  const std::string shared = root + "/shared";
  // Both directories belong to the other user, so that the kernel's
  // protection of sticky directories (protected_symlinks) would not stop
  // the old writes either.
  for (const std::string& directory : {shots, shared}) {
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(chown(directory.c_str(), kNobody, kNobody), 0);
  }
  // Set with chmod since the mode given to mkdir is cut by the umask. 01777 adds the sticky bit,
  // as on /tmp.
  chmod(shots.c_str(), 0777);
  chmod(shared.c_str(), 01777);
  // Four links go into the frame directory and one beside the sheet, each pointing at the same
  // target file. One failed symlink fails the setup, since the test would prove nothing without
  // them.
  ASSERT_TRUE(AsNobody([&] {
    bool ok = true;
    for (const char* name : {"/frame-00000.png", "/frame-00001.png", "/audio.wav.part",
                             "/audio.wav"}) {
      ok = ok && symlink(target.c_str(), (shots + name).c_str()) == 0;
    }
    return ok && symlink(target.c_str(), (shared + "/sheet.png.part").c_str()) == 0;
  }));
  std::string error;
  FrameDirectoryOutput output;
  ASSERT_TRUE(output.Start(shots, 4, 3, 48000, 2, &error)) << error;
  std::vector<uint8_t> frame(3 * 4 * 3, 9);
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  int16_t audio[4] = {1, 2, 3, 4};
  ASSERT_TRUE(output.WriteAudio(audio, 2));
  ASSERT_TRUE(output.Finish(&error)) << error;
  std::string rgb;
  int width = 0;
  int height = 0;
  // Were the planted link still in place, this would read the target's text, which is no PNG;
  // success shows that a real file took the name.
  EXPECT_TRUE(ReadPngFile(shots + "/frame-00001.png", &rgb, &width, &height));

  ContactSheet sheet;
  // The sheet goes through Claim, Add, Write and Publish in that order, and appears under its name
  // with the last step.
  ASSERT_TRUE(sheet.Claim(shared + "/sheet.png", &error)) << error;
  std::vector<uint8_t> picture(3 * kSheetPictureWidth * kSheetPictureHeight, 50);
  sheet.Add(picture.data(), "0:05.0 oxlin");
  ASSERT_TRUE(sheet.Write(&error)) << error;
  ASSERT_TRUE(sheet.Publish(&error)) << error;
  EXPECT_TRUE(ReadPngFile(shared + "/sheet.png", &rgb, &width, &height));
  // Read after both outputs have finished, so it covers the frames, the audio and the sheet
  // together.
  EXPECT_EQ(ReadWhole(target), "precious");
}

// ffmpeg gets the file itself: swapping its hidden name for a link before
// ffmpeg writes does not redirect the video, and the swapped name is not
// published.
TEST_F(OutputTest, AnEncoderOutputSwappedForALinkIsNeitherFollowedNorPublished) {
  const std::string target = root + "/precious";
  std::ofstream(target) << "precious";
  // The script first moves each hidden capture file to "moved" and puts a link to the target under
  // the old name. The empty loop then leaves the last argument, the output name, in $last. Video
  // from descriptor 3 is written there and audio from descriptor 4 appended.
  FakeFfmpeg("for hidden in " + root + "/.oxlin-capture-*; do /bin/mv \"$hidden\" " + root +
             "/moved; /bin/ln -s " + target + " \"$hidden\"; done\n"
             "for last; do :; done\n/bin/cat <&3 > \"$last\"; /bin/cat <&4 >> \"$last\"");
  CaptureOptions options;
  options.output = root + "/show.mp4";
  options.format = CaptureFormat::kMp4;
  options.scale = 1;
  FfmpegOutput output;
  std::string error;
  ASSERT_TRUE(output.Start(options, &error)) << error;
  std::vector<uint8_t> frame(3 * 320 * 240, 7);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(output.WriteFrame(frame.data())) << output.Error();
  // The writes succeeded and the script ended normally; the refusal comes from the hidden name no
  // longer leading to the claimed file.
  EXPECT_FALSE(output.Finish(&error));
  EXPECT_NE(error.find("replaced"), std::string::npos) << error;
  EXPECT_EQ(ReadWhole(target), "precious");
  EXPECT_EQ(DirectoryEntries(root).count("show.mp4"), 0u);
  // An RGB frame has 230,400 bytes and its 4:2:0 form half of that, so three frames make 345,600.
  // No audio was written.
  EXPECT_EQ(ReadWhole(root + "/moved").size(), 3 * frame.size() / 2) << "the video went into our file";
}

TEST_F(OutputTest, AnAbortedCaptureLeavesNothing) {
  FrameDirectoryOutput output;
  std::string error;
  ASSERT_TRUE(output.Start(root + "/shots/", 2, 2, 48000, 1, &error));
  std::vector<uint8_t> frame(12, 1);
  ASSERT_TRUE(output.WriteFrame(frame.data()));
  output.Abort();
  // The directory that Start made is removed too, not just the files in it.
  EXPECT_EQ(DirectoryEntries(root), std::set<std::string>{});
}

TEST_F(OutputTest, AFrameDirectoryUnderAMissingParentIsRefused) {
  FrameDirectoryOutput output;
  std::string error;
  // Two levels are missing here; Start makes the last directory of a path, not its parents.
  EXPECT_FALSE(output.Start(root + "/no/such/", 2, 2, 48000, 1, &error));
  EXPECT_NE(error.find("cannot make the directory"), std::string::npos) << error;
}

TEST(FfmpegArguments, BitExactWithAFixedThreadCountAndTheFormatsCodecs) {
  CaptureOptions options;
  options.output = "show.mp4";
  options.format = CaptureFormat::kMp4;
  options.scale = 1;
  options.fps = 60;
  std::vector<std::string> mp4 = FfmpegArguments(options, "/x/t.mp4");
  // Looks for the words as one unbroken run, so an option must be followed directly by its value
  // and the order within a run counts.
  auto has = [](const std::vector<std::string>& arguments, std::vector<std::string> run) {
    return std::search(arguments.begin(), arguments.end(), run.begin(), run.end()) !=
           arguments.end();
  };
  // ffmpeg applies options to the input that follows them, so the raw video format has to stand
  // before its -i.
  EXPECT_TRUE(has(mp4, {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size", "320x240",
                        "-framerate", "60", "-i", "pipe:3"}));
  EXPECT_TRUE(has(mp4, {"-color_range", "tv", "-colorspace", "bt709"})) << "what the frames are";
  EXPECT_EQ(std::count(mp4.begin(), mp4.end(), "-vf"), 0) << "ffmpeg converts nothing";
  EXPECT_TRUE(has(mp4, {"-ar", "48000", "-ac", "2", "-i", "pipe:4"}));
  EXPECT_TRUE(has(mp4, {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact"}));
  EXPECT_TRUE(has(mp4, {"-threads", "8"})) << "the fixed default";
  EXPECT_TRUE(has(mp4, {"-c:v", "libx264"}));
  EXPECT_TRUE(has(mp4, {"-c:a", "aac"}));
  EXPECT_TRUE(has(mp4, {"-f", "mp4", "/x/t.mp4"}));
  // The encoder is given a descriptor path in place of a file name, which is why swapping the
  // hidden name cannot redirect its writes.
  EXPECT_EQ(FfmpegOutputName(), "/dev/fd/5");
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
  // This directory does not exist, so the search for ffmpeg finds nothing.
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
  // RGB (7, 7, 7) as 4:2:0 frames: luma 22, both chroma planes 128.
  std::string yuv(320 * 240, '\x16');
  // Two chroma planes of 160x120 follow the luma plane, 76,800 + 38,400 = 115,200 bytes a frame.
  yuv.append(2 * 160 * 120, '\x80');
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += yuv;
  // The 960 zero samples of two bytes each add 1,920 zero bytes.
  expected.append(sizeof audio, '\0');
  EXPECT_TRUE(ReadWhole(root + "/show.mkv") == expected);
}

// Converters make the YUV frames of display copies; they reach ffmpeg in
// the order the displays were given, past a ring that fills many times.
TEST_F(OutputTest, DisplaysReachFfmpegAsYuvFramesInOrder) {
  FakeFfmpeg("for last; do :; done\n/bin/cat <&3 > \"$last\"; /bin/cat <&4 >> \"$last\"");
  const std::vector<VgaState> displays = SomeDisplays(37);
  std::string expected;
  // Matches the default scale of 2, which the options below leave unchanged.
  DisplayFrame frame(640, 480);
  std::vector<uint8_t> planes(frame.Yuv420Bytes());
  for (const VgaState& vga : displays) {
    DisplayCopy copy;
    // The expected bytes go through the same copy, load and convert steps, but one display at a
    // time, so their order is certain.
    copy.Take(vga);
    frame.Load(copy);
    frame.Yuv420(planes.data());
    expected.append(planes.begin(), planes.end());
  }
  for (int threads : {1, 3}) {
    CaptureOptions options;
    options.output = root + "/show" + std::to_string(threads) + ".mkv";
    options.format = CaptureFormat::kMkv;
    options.threads = threads;
    FfmpegOutput output;
    std::string error;
    ASSERT_TRUE(output.Start(options, &error)) << error;
    for (const VgaState& vga : displays) ASSERT_TRUE(output.WriteDisplay(vga)) << output.Error();
    ASSERT_TRUE(output.Finish(&error)) << error;
    EXPECT_EQ(output.Frames(), displays.size());
    EXPECT_TRUE(ReadWhole(options.output) == expected) << threads << " threads";
  }
}

TEST_F(OutputTest, AFailingFfmpegIsReportedAndItsPartialFileRemoved) {
  // Writes something to the output, then exits with 3 without reading either pipe.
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
  // Whether a write fails depends on when the script exits, so the result is not checked; the
  // failure has to show in Finish at the latest.
  for (int i = 0; i < 40 && written; ++i) written = output.WriteFrame(frame.data());
  EXPECT_FALSE(output.Finish(&error));
  EXPECT_NE(error.find("ffmpeg failed (exit status 3)"), std::string::npos) << error;
  EXPECT_EQ(DirectoryEntries(root), std::set<std::string>{"bin"});
}

// An encoder that dies while frames are still coming: its signal is named.
TEST_F(OutputTest, AnFfmpegKilledByASignalIsReportedSo) {
  // dd takes 1000 bytes of the first frame, then the shell kills itself.
  FakeFfmpeg("/bin/dd bs=1000 count=1 <&3 >/dev/null 2>&1; kill -9 $$");
  CaptureOptions options;
  options.output = root + "/show.mp4";
  options.format = CaptureFormat::kMp4;
  options.scale = 1;
  FfmpegOutput output;
  std::string error;
  ASSERT_TRUE(output.Start(options, &error)) << error;
  std::vector<uint8_t> frame(3 * 320 * 240, 7);
  bool written = true;
  // 400 frames of 115,200 bytes are some 46 MB, far more than a pipe can hold, so a write must
  // fail before the loop ends.
  for (int i = 0; i < 400 && written; ++i) written = output.WriteFrame(frame.data());
  EXPECT_FALSE(written);
  // The cause is already known from the failed write, before Finish is called.
  EXPECT_NE(output.Error().find("ffmpeg failed (signal 9"), std::string::npos) << output.Error();
  EXPECT_FALSE(output.Finish(&error));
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
