// The show's window: SDL2, resizable, titled "oxlin", showing what a VGA
// monitor would show (see vga_picture.h), scaled at the monitor's 4:3 shape
// and letterboxed as window_layout.h describes (sharp, nearest or integer). It is created hidden and shown
// when the graphics mode is first set; text mode has no picture here (the
// terminal shows the text page). Presents never wait for the host's vertical
// sync: frames appear at the program's own pace.
//
// Keys: Escape goes to the keyboard controller; closing the window counts as
// Escape; Alt+Enter and F11 toggle full screen. The player's own keys (F12,
// P or Pause, M, + and -) go to the handler that the host sets.
//
//   SdlWindow window;
//   std::string why;
//   if (!window.Open(WindowOptions{}, &why)) { report(why); }
//   window.Show();  window.Prepare(Vga);  window.Present();  window.PumpEvents();
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/native/window_layout.h"
#include "platform/vga.h"
#include "platform/vga_picture.h"

struct WindowOptions {
  int width = 0;  // 0: the largest whole multiple of 320x240 that fits the desktop
  int height = 0;
  bool fullScreen = false;
  PictureScaling scaling = PictureScaling::kSharp;
};

// The keys of the player around the show.
// kEnd: Escape or the window closed (a paused show must go on to see it).
enum class PlayerKey { kScreenshot, kPause, kMute, kLouder, kQuieter, kEnd };

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Starts SDL's video and makes the hidden window and its renderer. False,
  // with the reason, when no display that a person can see is reachable
  // (SDL would otherwise fall back to an invisible offscreen driver).
  bool Open(const WindowOptions& options, std::string* failure);
  // Called from PumpEvents for each player key pressed.
  void SetPlayerKeyHandler(std::function<void(PlayerKey)> handler) { playerKeys_ = std::move(handler); }
  // The scan lines last presented, and the sync polarities they were shown
  // with (for screenshots); false before the first picture.
  bool PresentedPicture(const uint32_t** lines, uint8_t* miscOutput) const;
  void SetTitle(const char* title);
  bool IsOpen() const { return window_ != nullptr; }
  void Show();
  void Hide();
  // Converts the VGA's state into the window's picture (not shown yet).
  void Prepare(const VgaState& vga);
  // Shows the prepared picture.
  void Present();
  // Handles the events that have arrived.
  void PumpEvents();
  // Destroys the window and ends SDL (also its audio, if still open).
  void Close();
  // For the end of the process: hands everything to the process exit
  // instead, which closes the X connection and so the window at once.
  // SDL's own clean-up can wait for seconds on the renderer's threads (a
  // software renderer that was still starting them when a signal came).
  void LeaveToProcessExit();
  // The renderer SDL chose ("software", "opengl", ...).
  const char* RendererName() const;

 private:
  void Draw();
  void ToggleFullScreen();
  void HandleKey(const SDL_KeyboardEvent& key);
  // The sharp mode's enlarged texture at the layout's size (made when needed).
  SDL_Texture* PrescaleTexture(int width, int height);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  PictureScaling scaling_ = PictureScaling::kSharp;
  std::function<void(PlayerKey)> playerKeys_;
  bool shown_ = false;
  bool hasPicture_ = false;
  bool leftToExit_ = false;
  uint8_t miscOutput_ = 0x63;
  // Prepared and presented scan lines (the texture holds the prepared ones).
  uint32_t prepared_[kVgaScanLines * kVgaColumns] = {};
  uint32_t presented_[kVgaScanLines * kVgaColumns] = {};
  uint8_t presentedMisc_ = 0x63;
  bool hasPresented_ = false;
};
