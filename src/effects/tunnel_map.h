// The tunnel's lookup map in TunnelMap: for every screen position an angle
// byte U (1/256 turn about the centre) in the angle plane from offset 0, and a
// depth byte V (low 8 bits of 4096 / distance) in the depth plane 32000 bytes
// further on. Each 320-byte map row stands for two screen rows.
//
//   BuildTunnelMap();   // once during loading; shows 25 progress dots
#pragma once

#include <cstdint>

// The pixel the scan of BuildTunnelMap stands on: x in -160..159, y in
// -100..100. PutTunnelEntry stores at this position.
extern int16_t TunnelScanX;
extern int16_t TunnelScanY;

// Scans y = -100..100, x = -160..159 with a running angle that lags one pixel
// behind, storing each entry with PutTunnelEntry; later entries overwrite
// earlier ones where map rows overlap.
void BuildTunnelMap();

// Byte d = ((y + 100) div 2) * 320 + x + 159 (mod 65536) of TunnelMap gets U,
// byte d + 32000 (mod 65536) gets V, for the scan position (x, y).
void PutTunnelEntry(uint8_t u, uint8_t v);
