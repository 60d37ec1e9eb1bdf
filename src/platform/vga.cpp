// The emulated VGA: DAC, CRT controller register 9, Miscellaneous Output and
// the vertical retrace on the host's clock.
#include "platform/vga.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"

VgaState Vga = {};
uint32_t VgaGeneration = 0;

namespace {

// Register values that the BIOS loads for each mode (only those the show or
// its display read).
constexpr uint8_t kMode13MaxScanLine = 0x41;  // two scan lines per row, line compare bit 9
constexpr uint8_t kMode13MiscOutput = 0x63;
constexpr uint8_t kMode3MaxScanLine = 0x4F;   // 16-line character cells
constexpr uint8_t kMode3MiscOutput = 0x67;

void SetEntry(uint8_t* palette, int index, uint8_t red, uint8_t green, uint8_t blue) {
  palette[3 * index] = red;
  palette[3 * index + 1] = green;
  palette[3 * index + 2] = blue;
}

}  // namespace

// The power-on palette of mode 13h: 16 text colours, 16 greys, 9 rings of
// 24 hues (three intensities by three saturations), 8 blacks.
void VgaDefaultPalette(uint8_t out[768]) {
  std::memset(out, 0, 768);
  static const uint8_t kText[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) SetEntry(out, i, kText[i][0], kText[i][1], kText[i][2]);
  static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) SetEntry(out, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
  // Levels (low, three steps, high) of each ring.
  static const uint8_t kRings[9][5] = {
      {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Hue h of a ring as indices into its levels: blue to magenta to red to
  // yellow to green to cyan and back to blue.
  static const uint8_t kHues[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int ring = 0; ring < 9; ++ring) {
    for (int hue = 0; hue < 24; ++hue) {
      const uint8_t* level = kRings[ring];
      SetEntry(out, 32 + 24 * ring + hue, level[kHues[hue][0]], level[kHues[hue][1]],
               level[kHues[hue][2]]);
    }
  }
}

// Resets memory, DAC and registers to the mode's power-on state.
void VgaSetMode(uint8_t mode) {
  std::memset(Vga.memory, 0, sizeof Vga.memory);
  VgaDefaultPalette(Vga.dac);
  Vga.dacWriteIndex = 0;
  Vga.dacComponent = 0;
  Vga.crtcIndex = 0;
  std::memset(Vga.crtc, 0, sizeof Vga.crtc);
  Vga.mode = mode;
  Vga.crtc[9] = mode == 0x13 ? kMode13MaxScanLine : kMode3MaxScanLine;
  Vga.miscOutput = mode == 0x13 ? kMode13MiscOutput : kMode3MiscOutput;
  VgaTouch();
}

// Selects the DAC entry that the next data bytes fill.
void VgaWriteDacIndex(uint8_t value) {
  Vga.dacWriteIndex = value;
  Vga.dacComponent = 0;
}

// One 6-bit component; the index steps on after blue.
void VgaWriteDacData(uint8_t value) {
  Vga.dac[3 * Vga.dacWriteIndex + Vga.dacComponent] = static_cast<uint8_t>(value & 0x3F);
  if (++Vga.dacComponent == 3) {
    Vga.dacComponent = 0;
    Vga.dacWriteIndex = static_cast<uint8_t>(Vga.dacWriteIndex + 1);
  }
  VgaTouch();
}

// The bytes go to consecutive DAC positions from the current entry and
// component, wrapping after entry 255's blue, as single writes would.
void VgaWriteDacDataBlock(const uint8_t* values, int count) {
  int position = 3 * Vga.dacWriteIndex + Vga.dacComponent;
  for (int done = 0; done < count;) {
    int run = std::min(count - done, static_cast<int>(sizeof Vga.dac) - position);
    for (int k = 0; k < run; ++k) Vga.dac[position + k] = static_cast<uint8_t>(values[done + k] & 0x3F);
    done += run;
    position = (position + run) % static_cast<int>(sizeof Vga.dac);
  }
  Vga.dacWriteIndex = static_cast<uint8_t>(position / 3);
  Vga.dacComponent = static_cast<uint8_t>(position % 3);
  VgaGeneration += static_cast<uint32_t>(count);
}

// Selects a CRT controller register.
void VgaWriteCrtcIndex(uint8_t value) { Vga.crtcIndex = value; }

// Writes the selected CRT controller register.
void VgaWriteCrtcData(uint8_t value) {
  if (Vga.crtcIndex < sizeof Vga.crtc) {
    Vga.crtc[Vga.crtcIndex] = value;
    VgaTouch();
  }
}

// Reads the selected CRT controller register.
uint8_t VgaReadCrtcData() {
  return Vga.crtcIndex < sizeof Vga.crtc ? Vga.crtc[Vga.crtcIndex] : 0xFF;
}

// Writes the Miscellaneous Output register.
void VgaWriteMiscOutput(uint8_t value) {
  Vga.miscOutput = value;
  VgaTouch();
}

// True while the vertical retrace of the current frame runs.
bool VgaRetraceActiveAt(uint64_t hostNanoseconds) {
  return hostNanoseconds % kVgaFrameNanoseconds < kVgaRetraceNanoseconds;
}

// The next instant after `hostNanoseconds` at which the retrace starts or ends.
uint64_t VgaNextRetraceEdgeAfter(uint64_t hostNanoseconds) {
  uint64_t frameStart = hostNanoseconds - hostNanoseconds % kVgaFrameNanoseconds;
  uint64_t retraceEnd = frameStart + kVgaRetraceNanoseconds;
  return hostNanoseconds < retraceEnd ? retraceEnd : frameStart + kVgaFrameNanoseconds;
}

namespace {
// Phase number of an instant: 2k during the retrace of frame k, 2k + 1 after it.
uint64_t RetracePhase(uint64_t hostNanoseconds) {
  uint64_t frame = hostNanoseconds / kVgaFrameNanoseconds;
  return 2 * frame + (VgaRetraceActiveAt(hostNanoseconds) ? 0 : 1);
}
}  // namespace

// Bit 3 set during the retrace. `at` is the instant the read stands for: the
// host's time, less the lateness of the wait just before it, or the edge that
// this read waited for.
uint8_t VgaReadInputStatus1() {
  Host& host = CurrentHost();
  uint64_t now = host.Now();
  uint64_t at = now - std::min(Vga.statusLateness, now);
  Vga.statusLateness = 0;
  if (RetracePhase(at) + 1 == Vga.lastStatusSegment) {
    uint64_t edge = VgaNextRetraceEdgeAfter(at);
    host.IdleUntil(edge);
    now = host.Now();
    Vga.statusLateness = now > edge ? now - edge : 0;
    at = edge;
  }
  Vga.lastStatusSegment = RetracePhase(at) + 1;
  return VgaRetraceActiveAt(at) ? 0x08 : 0x00;
}

// Rows of the 320-wide picture that fill the 400 scan lines.
int VgaVisibleRows() {
  int rows = 400 / VgaScanLinesPerRow();
  return rows;
}
