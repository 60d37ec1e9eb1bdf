// The seven scenes of the show, in the order the program sequence plays them.
// Each sets up its mesh, textures, palettes and pose, then draws frames until
// its music cue (tested after every presented frame, so each scene draws at
// least one frame) and returns. Escape ends the run inside NextFrame.
//
//   SceneOxlin(); SceneHorblin(); SceneTamrik(); SceneVase();
//   SceneTunnel(); SceneMask(); SceneSphere();
//
// Cues (SongPosition, PatternRow as the frame's NextFrame sampled them):
//   oxlin, horblin  row > 28 (horblin first waits for position 1)
//   tamrik          position 6 and row > 61
//   vase            position 10 and row > 60, or position > 10
//   tunnel          its final fade level below 0 (the fade starts at the beat
//                   after the 44th greeting)
//   mask            position 17 and row > 61, or position > 17
//   sphere          position > 26 and row > 29
#pragma once

void SceneOxlin();
void SceneHorblin();
void SceneTamrik();
void SceneVase();
void SceneTunnel();
void SceneMask();
void SceneSphere();
