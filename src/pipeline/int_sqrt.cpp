// Newton's iteration on unsigned 32-bit values.
#include "pipeline/int_sqrt.h"

// next = (S / x + x) >> 1 until (previous - next) mod 2^32 is 0 or 1.
uint32_t IntSqrt(uint32_t s) {
  if (s == 0) return 0;
  uint32_t x = s;
  uint32_t previous = 0;
  for (;;) {
    uint32_t next = (s / x + x) >> 1;
    if (previous - next <= 1u) return next;
    previous = next;
    x = next;
  }
}
