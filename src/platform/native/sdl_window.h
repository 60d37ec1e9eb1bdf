// The show's window: SDL2, resizable, titled "oxlin", showing what a VGA
// monitor would show (see vga_picture.h), scaled with nearest neighbour at
// the monitor's 4:3 shape and letterboxed. It is created hidden and shown
// when the graphics mode is first set; text mode has no picture here (the
// terminal shows the text page). Presents never wait for the host's vertical
// sync: frames appear at the program's own pace.
//
// Keys: Escape goes to the keyboard controller; closing the window counts as
// Escape; Alt+Enter and F11 toggle full screen.
//
//   SdlWindow window;
//   std::string why;
//   if (!window.Open(&why)) { report(why); }
//   window.Show();  window.Prepare(Vga);  window.Present();  window.PumpEvents();
#pragma once

#include <SDL.h>

#include <string>

#include "platform/vga.h"

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Starts SDL's video and makes the hidden window and its renderer. False,
  // with the reason, when no display that a person can see is reachable
  // (SDL would otherwise fall back to an invisible offscreen driver).
  bool Open(std::string* failure);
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

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool shown_ = false;
  bool hasPicture_ = false;
  bool leftToExit_ = false;
  uint8_t miscOutput_ = 0x63;
};
