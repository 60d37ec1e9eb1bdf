// Every scene's cue, tested after the frame: for each sampled position and
// row, whether the scene returns after that frame or draws another.
#include <gtest/gtest.h>

#include <string>

#include "scene_fixture.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/program_sequence.h"

namespace {

struct CueCase {
  void (*scene)();
  const char* name;
  uint8_t position;
  uint8_t row;
  bool returns;  // after the first frame
};

// A position and row that ends each scene, for the frame after the case's
// (the mask and sphere passes poll the row in the middle of the frame, so
// the change waits until the frame's retrace).
void FreezeAtAnExit(const std::string& name) {
  if (name == "oxlin" || name == "horblin") SongFreezeAtNextRetraceWait(1, 40);
  if (name == "tamrik") SongFreezeAtNextRetraceWait(6, 62);
  if (name == "vase") SongFreezeAtNextRetraceWait(11, 0);
  if (name == "mask") SongFreezeAtNextRetraceWait(18, 0);
  if (name == "sphere") SongFreezeAtNextRetraceWait(27, 31);
}

class Cues : public SceneTest, public testing::WithParamInterface<CueCase> {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    for (const char* name : {"oxlin", "horblin", "tamrik", "vase", "mask", "sphere"}) {
      ParkMesh(name);
    }
  }
};

TEST_P(Cues, ReturnAfterTheFrameOrDrawAnother) {
  const CueCase& c = GetParam();
  SongFreezeAt(c.position, c.row);
  SongPosition = c.position;  // horblin starts at once from position 1 on
  int frames = RunScene(c.scene, [&](int frame) {
    if (frame == 0) FreezeAtAnExit(c.name);  // sampled by frame 2, if there is one
  });
  EXPECT_EQ(frames, c.returns ? 1 : 2) << c.name << " at " << int{c.position} << "/" << int{c.row};
  EXPECT_EQ(std::string(CurrentSceneName), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    AllScenes, Cues,
    testing::Values(
        CueCase{SceneOxlin, "oxlin", 0, 28, false}, CueCase{SceneOxlin, "oxlin", 0, 29, true},
        CueCase{SceneOxlin, "oxlin", 3, 63, true}, CueCase{SceneHorblin, "horblin", 1, 28, false},
        CueCase{SceneHorblin, "horblin", 1, 29, true},
        // a frame that skipped the cue's rows: the scene ends past its position
        CueCase{SceneOxlin, "oxlin", 1, 0, true}, CueCase{SceneHorblin, "horblin", 2, 0, true},
        // tamrik: the last two rows of position 6, or past it
        CueCase{SceneTamrik, "tamrik", 6, 61, false}, CueCase{SceneTamrik, "tamrik", 6, 62, true},
        CueCase{SceneTamrik, "tamrik", 6, 63, true}, CueCase{SceneTamrik, "tamrik", 7, 0, true},
        CueCase{SceneTamrik, "tamrik", 5, 63, false},
        // vase: row 61 of position 10, or any frame beyond it
        CueCase{SceneVase, "vase", 10, 60, false}, CueCase{SceneVase, "vase", 10, 61, true},
        CueCase{SceneVase, "vase", 11, 0, true}, CueCase{SceneVase, "vase", 9, 63, false},
        CueCase{SceneMask, "mask", 17, 61, false}, CueCase{SceneMask, "mask", 17, 62, true},
        CueCase{SceneMask, "mask", 18, 0, true}, CueCase{SceneMask, "mask", 16, 63, false},
        // sphere: beyond position 26 and past row 29 together, or past position 27
        CueCase{SceneSphere, "sphere", 26, 63, false}, CueCase{SceneSphere, "sphere", 27, 29, false},
        CueCase{SceneSphere, "sphere", 27, 30, true}, CueCase{SceneSphere, "sphere", 28, 0, true},
        CueCase{SceneSphere, "sphere", 28, 31, true}),
    [](const testing::TestParamInfo<CueCase>& param) {
      return std::string(param.param.name) + "_" + std::to_string(param.param.position) + "_" +
             std::to_string(param.param.row);
    });

}  // namespace
