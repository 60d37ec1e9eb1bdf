// The SDL2 window that shows the emulated VGA.
#include "platform/native/sdl_window.h"

#include <cstdlib>
#include <cstring>

#include "platform/keyboard_controller.h"
#include "platform/native/window_layout.h"
#include "platform/vga_picture.h"

namespace {

// Video drivers that SDL uses when no screen is reachable; nobody sees them.
bool IsInvisibleDriver(const char* driver) {
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
         std::strcmp(driver, "dummy") == 0;
}

// Why SDL found no visible video driver: the display that was named but
// could not be reached, or that none was named.
std::string UnreachableDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0') {
      return std::string("the display ") + name + " (" + variable + ") cannot be reached";
    }
  }
  return "DISPLAY and WAYLAND_DISPLAY are unset";
}

// The largest whole multiple of 320x240 that fits the desktop, at least 2.
void DefaultWindowSize(int* width, int* height) {
  int scale = 3;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (scale > 2 && (320 * scale > usable.w || 240 * scale > usable.h)) --scale;
  }
  *width = 320 * scale;
  *height = 240 * scale;
}

}  // namespace

SdlWindow::~SdlWindow() { Close(); }

// SDL must leave SIGINT and SIGTERM to the program (they end the run through
// its clean-up), and presents must never wait for a vertical sync.
bool SdlWindow::Open(const WindowOptions& options, std::string* failure) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *failure = SDL_GetError();
    return false;
  }
  if (IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    *failure = UnreachableDisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int width = options.width;
  int height = options.height;
  if (width <= 0 || height <= 0) DefaultWindowSize(&width, &height);
  scaling_ = options.scaling;
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("oxlin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kVgaColumns, kVgaScanLines);
  }
  if (texture_ == nullptr) {
    *failure = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  return true;
}

// Maps the window the first time the graphics mode starts.
void SdlWindow::Show() {
  if (window_ == nullptr || shown_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  shown_ = true;
  Draw();
}

// Unmaps the window when the show is over.
void SdlWindow::Hide() {
  if (window_ == nullptr || !shown_) return;
  SDL_HideWindow(window_);
  shown_ = false;
}

// The scan lines are kept for the present (and screenshots) and copied into
// the streaming texture.
void SdlWindow::Prepare(const VgaState& vga) {
  if (texture_ == nullptr) return;
  VgaRenderScanLines(vga, prepared_);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int line = 0; line < kVgaScanLines; ++line) {
    std::memcpy(static_cast<uint8_t*>(pixels) + line * pitch, prepared_ + line * kVgaColumns,
                kVgaColumns * 4);
  }
  SDL_UnlockTexture(texture_);
  miscOutput_ = vga.miscOutput;
  hasPicture_ = true;
}

// Puts the prepared picture on the screen now.
void SdlWindow::Present() {
  Draw();
  if (!hasPicture_) return;
  std::memcpy(presented_, prepared_, sizeof presented_);
  presentedMisc_ = miscOutput_;
  hasPresented_ = true;
}

bool SdlWindow::PresentedPicture(const uint32_t** lines, uint8_t* miscOutput) const {
  if (!hasPresented_) return false;
  *lines = presented_;
  *miscOutput = presentedMisc_;
  return true;
}

void SdlWindow::SetTitle(const char* title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title);
}

// A render target of exactly this size, smoothed when drawn; nullptr when
// the renderer cannot have one (the picture then goes straight to its size).
SDL_Texture* SdlWindow::PrescaleTexture(int width, int height) {
  if (prescaled_ != nullptr && prescaledWidth_ == width && prescaledHeight_ == height) return prescaled_;
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ = nullptr;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0 ||
      (info.max_texture_width > 0 && width > info.max_texture_width) ||
      (info.max_texture_height > 0 && height > info.max_texture_height)) {
    return nullptr;
  }
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (prescaled_ == nullptr) return nullptr;
  SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  prescaledWidth_ = width;
  prescaledHeight_ = height;
  return prescaled_;
}

// Black everywhere, then the scan lines into their place in the monitor
// frame: for sharp scaling through the enlarged texture.
void SdlWindow::Draw() {
  if (renderer_ == nullptr || !shown_) return;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  WindowLayout layout = LayoutPictureInWindow(width, height, miscOutput_, scaling_);
  SDL_Texture* source = texture_;
  if (hasPicture_ && layout.scaling == PictureScaling::kSharp) {
    SDL_Texture* enlarged = PrescaleTexture(layout.prescaleWidth, layout.prescaleHeight);
    if (enlarged != nullptr && SDL_SetRenderTarget(renderer_, enlarged) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = enlarged;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  if (hasPicture_) {
    SDL_Rect frame = {layout.frame.x, layout.frame.y, layout.frame.width, layout.frame.height};
    SDL_Rect lines = {layout.lines.x, layout.lines.y, layout.lines.width, layout.lines.height};
    SDL_RenderSetClipRect(renderer_, &frame);
    SDL_RenderCopy(renderer_, source, nullptr, &lines);
  }
  SDL_RenderPresent(renderer_);
}

// Desktop-sized full screen and back.
void SdlWindow::ToggleFullScreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Escape, full screen and the player's keys; only the volume keys repeat.
void SdlWindow::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool first = key.repeat == 0;
  auto player = [&](PlayerKey which) {
    if (playerKeys_) playerKeys_(which);
  };
  if (sym == SDLK_ESCAPE) {
    if (first) {
      KeyboardPressEscape();
      player(PlayerKey::kEnd);
    }
  } else if (sym == SDLK_F11 || (sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT))) {
    if (first) ToggleFullScreen();
  } else if (sym == SDLK_F12) {
    if (first) player(PlayerKey::kScreenshot);
  } else if (sym == SDLK_p || sym == SDLK_PAUSE) {
    if (first) player(PlayerKey::kPause);
  } else if (sym == SDLK_m) {
    if (first) player(PlayerKey::kMute);
  } else if (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS) {
    player(PlayerKey::kLouder);
  } else if (sym == SDLK_MINUS || sym == SDLK_KP_MINUS) {
    player(PlayerKey::kQuieter);
  }
}

// Escape and closing reach the keyboard controller; a resized or uncovered
// window is drawn again from the last picture.
void SdlWindow::PumpEvents() {
  if (window_ == nullptr) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        KeyboardPressEscape();
        if (playerKeys_) playerKeys_(PlayerKey::kEnd);
        break;
      case SDL_KEYDOWN:
        HandleKey(event.key);
        break;
      case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE) KeyboardReleaseEscape();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          KeyboardPressEscape();
          if (playerKeys_) playerKeys_(PlayerKey::kEnd);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Draw();
        }
        break;
      default:
        break;
    }
  }
}

// Everything SDL holds, in reverse order of creation.
void SdlWindow::Close() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ = nullptr;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shown_ = false;
  if (!leftToExit_ && SDL_WasInit(0) != 0) SDL_Quit();
}

// Forgets the handles, so that neither Close nor the destructor uses them.
void SdlWindow::LeaveToProcessExit() {
  prescaled_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shown_ = false;
  leftToExit_ = true;
}

// For reports: which renderer draws the window.
const char* SdlWindow::RendererName() const {
  SDL_RendererInfo info;
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}
