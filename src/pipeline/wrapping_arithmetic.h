// Fixed-width arithmetic with the wraps of the original 16- and 32-bit
// registers, written so that no signed overflow ever happens in C++.
//
//   int16_t d = Sub16(a, b);                 // low 16 bits of a - b
//   int32_t p = Add32(Mul32(x, c), Mul32(z, s));
//   int32_t q = DivTrunc32(p, d);            // truncating, never traps
#pragma once

#include <cstdint>

// The low 16 bits of a value, read as signed.
inline int16_t Low16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

inline int16_t Add16(int16_t a, int16_t b) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b)));
}

inline int16_t Sub16(int16_t a, int16_t b) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b)));
}

// The low 16 bits of the product, as a 16-bit multiply leaves them.
inline int16_t Mul16(int16_t a, int16_t b) {
  return Low16(static_cast<int32_t>(a) * static_cast<int32_t>(b));
}

inline int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The low 32 bits of the full product.
inline int32_t Mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Shift left in 32 bits; bits shifted out are lost.
inline int32_t Shl32(int32_t value, int bits) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

// Signed division truncating toward zero. The one quotient that does not fit,
// INT32_MIN / -1, wraps to INT32_MIN instead of trapping. The divisor must
// not be 0.
inline int32_t DivTrunc32(int32_t dividend, int32_t divisor) {
  if (divisor == -1) return Sub32(0, dividend);
  return dividend / divisor;
}
