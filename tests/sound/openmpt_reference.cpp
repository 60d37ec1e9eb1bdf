// The reference renders.
#include "openmpt_reference.h"

#include <libopenmpt/libopenmpt.hpp>

#include <memory>
#include <stdexcept>

#include "sound/mod_loader.h"

namespace {
// libopenmpt stopping at the song's end, without dither.
std::unique_ptr<openmpt::module> OpenReference(const std::vector<uint8_t>& bytes) {
  // The constructor throws on bytes it cannot load, so a bad module ends the test with an
  // exception and callers need no null check.
  auto module = std::make_unique<openmpt::module>(bytes);
  // With "stop", a read at the song's end comes up short and later ones return 0; both read loops
  // below depend on that to finish.
  module->ctl_set_text("play.at_end", "stop");
  module->ctl_set_integer("dither", 0);
  // A count of 0 plays the song once; -1 would repeat it for ever and the loops would not end.
  module->set_repeat_count(0);
  return module;
}
}  // namespace

// Reads in 480-frame chunks and asks for the position after each.
std::vector<TimelinePoint> OpenmptTimeline(const std::vector<uint8_t>& bytes) {
  auto module = OpenReference(bytes);
  std::vector<TimelinePoint> timeline;
  std::vector<int16_t> buffer(2 * 480);
  for (;;) {
    // This overload writes one mono channel, so it fills at most half of the buffer. The samples
    // are not used: each full read just moves the song on by 10 ms.
    size_t got = module->read(48000, 480, buffer.data());
    if (got < 480) break;
    timeline.push_back({module->get_current_order(), module->get_current_row()});
  }
  return timeline;
}

// Appends whatever each read delivers, so the last short block is kept, unlike in OpenmptTimeline.
std::vector<int16_t> OpenmptRender(const std::vector<uint8_t>& bytes, int rate, int filterLength,
                                   int separationPercent) {
  auto module = OpenReference(bytes);
  module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, filterLength);
  module->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, separationPercent);
  std::vector<int16_t> pcm;
  std::vector<int16_t> buffer(2 * 4096);
  for (;;) {
    size_t got = module->read_interleaved_stereo(rate, 4096, buffer.data());
    // `got` counts frames of two samples: 1000 frames append 2000 values. A read of 0 appends
    // nothing, so the test for the end can come after.
    pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + static_cast<long>(2 * got));
    if (got == 0) break;
  }
  return pcm;
}

namespace {
// A test module, or an exception when it does not load.
ModModule LoadOrThrow(const std::vector<uint8_t>& bytes) {
  ModModule module;
  if (ParseModModule(bytes.data(), bytes.size(), module) != ModLoadStatus::kOk) {
    throw std::runtime_error("test module does not load");
  }
  return module;
}
}  // namespace

// Renders in 480-frame chunks and takes the renderer's position after each.
std::vector<TimelinePoint> OurTimeline(const std::vector<uint8_t>& bytes, size_t chunks) {
  // The renderer works from this module's address, so the module has to outlive the rendering.
  ModModule module = LoadOrThrow(bytes);
  auto renderer = std::make_unique<SongRenderer>();
  StartSongRenderer(*renderer, &module, MixSettings{});
  std::vector<int16_t> buffer(2 * 480);
  std::vector<TimelinePoint> timeline;
  // The caller sets the length, because our player goes on at the restart position instead of
  // ending.
  for (size_t i = 0; i < chunks; ++i) {
    RenderSong(*renderer, buffer.data(), 480);
    timeline.push_back({renderer->player.playingOrder, renderer->player.playingRow});
  }
  return timeline;
}

// Renders the module with `settings`.
std::vector<int16_t> OurRender(const std::vector<uint8_t>& bytes, const MixSettings& settings, size_t frames) {
  ModModule module = LoadOrThrow(bytes);
  auto renderer = std::make_unique<SongRenderer>();
  StartSongRenderer(*renderer, &module, settings);
  std::vector<int16_t> pcm(frames * (settings.stereo ? 2 : 1));
  RenderSong(*renderer, pcm.data(), static_cast<int>(frames));
  return pcm;
}
