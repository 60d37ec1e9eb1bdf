// The two-layer tunnel of the sphere finale: TunnelMap painted with the
// texture in Texture128 (texel (u, v) at 256 * v + u, u and v 0-63) into the
// top 100 rows of ScreenBuffer, then doubled to full height.
//
//   TunnelShiftStep = 512;   // set-up
//   DrawTunnelDoubled();     // every frame, right after NextFrame
#pragma once

#include <cstdint>

// The running shift: DrawTunnelDoubled uses its high byte and adds
// TunnelShiftStep after every call; the tunnel scene uses its low byte.
extern uint16_t TunnelShiftU;
// A second shift, used only by the tunnel scene's own loop.
extern uint16_t TunnelShiftV;
// Added to TunnelShiftU by every DrawTunnelDoubled.
extern uint16_t TunnelShiftStep;

// Base layer, second layer, the doubling copy, then the shift advance.
void DrawTunnelDoubled();

// Screen offsets 2-32001: two map entries per step as 16-bit words, both
// coordinates moved by -s (s = high byte of TunnelShiftU), halved texels.
void DrawTunnelBase();

// Screen offsets 1-32320: adds 8 * (halved texel) of a layer moved by +2s,
// its depth word also raised by FrameStepDouble.
void AddTunnelLayer();
