// The piece: seven instruments, fourteen patterns and the order in which
// the show plays them.
//
//   ModImage image = ComposeSong();
//   std::vector<uint8_t> bytes = SerializeMod(image);
//
// The order positions are the show's timeline: pattern 1, 32 rows long,
// at positions 0, 1, 27, 28 and 29, and full 64-row patterns everywhere
// else, all at 4 ticks per row and the default tempo of 125.
#pragma once

#include "mod_image.h"

ModImage ComposeSong();
