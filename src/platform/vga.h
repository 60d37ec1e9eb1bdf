// The emulated VGA adapter: video memory, the DAC, the two registers the show
// changes, and the vertical retrace timing. Hosts read this state to show
// exactly what a VGA monitor would show; the show's core writes it through
// the I/O ports and VideoMemory.
#pragma once

#include <cstdint>

// Mode 13h timing: 25.175 MHz dot clock, 800 dots x 449 lines per frame.
inline constexpr uint64_t kVgaLineNanoseconds = 31778;        // 800 / 25.175 MHz
inline constexpr uint64_t kVgaFrameNanoseconds = 449 * kVgaLineNanoseconds;  // about 70.09 Hz
inline constexpr uint64_t kVgaRetraceNanoseconds = 2 * kVgaLineNanoseconds;  // vertical sync pulse

struct VgaState {
  uint8_t memory[65536];   // segment 0xA000 in mode 13h: pixel (x, y) at 320y + x
  uint8_t dac[768];        // 256 entries x (red, green, blue), 6 bits each
  uint8_t dacWriteIndex;   // entry the next DAC data byte goes to
  uint8_t dacComponent;    // 0 red, 1 green, 2 blue
  uint8_t crtcIndex;       // selected CRT controller register
  uint8_t crtc[25];        // CRT controller registers; [9] is Maximum Scan Line
  uint8_t miscOutput;      // Miscellaneous Output register
  uint8_t mode;            // BIOS video mode: 3 text, 0x13 graphics
  uint64_t lastStatusSegment;  // retrace phase (see VgaReadInputStatus1) of the last read, plus one
  uint64_t statusLateness;     // how long after its edge the last read's wait ended (0: it did not wait)
};

extern VgaState Vga;

// Bumped on every change a viewer could see (memory writes by the core are
// announced with VgaTouch); hosts compare it to skip redundant presents.
// Main flow only, like the rest of the adapter's state.
extern uint32_t VgaGeneration;
inline void VgaTouch() { ++VgaGeneration; }

// Video memory as the core addresses it (segment 0xA000).
inline uint8_t* VideoMemory() { return Vga.memory; }

// Puts the adapter in `mode` (3 or 0x13) with that mode's registers, cleared
// memory and default palette.
void VgaSetMode(uint8_t mode);

// Port handlers.
void VgaWriteDacIndex(uint8_t value);
void VgaWriteDacData(uint8_t value);
// The effect of VgaWriteDacData on each of `count` bytes in order (DAC,
// write index and component, generation), in one go.
void VgaWriteDacDataBlock(const uint8_t* values, int count);
void VgaWriteCrtcIndex(uint8_t value);
void VgaWriteCrtcData(uint8_t value);
uint8_t VgaReadCrtcData();
void VgaWriteMiscOutput(uint8_t value);
// Input Status 1: bit 3 while the vertical retrace runs. A second read in
// the same phase (the same retrace, or the same stretch between two) can only
// repeat the answer, so it lets host time pass to the phase's end first: a
// polling loop costs no busy time, and a virtual clock goes straight to the
// edge. A host that wakes up late does not make the machine miss the edge:
// the read that waited answers for the edge itself (the retrace pulse lasts
// 64 us, far less than a wake-up under load can take), and the read after it
// is taken as coming that much earlier, where it would have come on time.
uint8_t VgaReadInputStatus1();

// Retrace timing on the host clock: the retrace of frame k starts at
// k * kVgaFrameNanoseconds.
bool VgaRetraceActiveAt(uint64_t hostNanoseconds);
uint64_t VgaNextRetraceEdgeAfter(uint64_t hostNanoseconds);

// Scan lines per pixel row (CRTC 9 bits 0-4, plus one); 2 in mode 13h.
inline int VgaScanLinesPerRow() { return (Vga.crtc[9] & 0x1F) + 1; }
// Pixel rows that reach the 400-line picture: 400 / scan lines, at most 200.
int VgaVisibleRows();

// The standard palette that mode 13h loads (6-bit components).
void VgaDefaultPalette(uint8_t out[768]);
