// Signed 32-bit division by a small positive divisor, truncating toward
// zero, as a multiplication by a tabled reciprocal and a shift. The wide
// scan converter divides 16 lanes at once this way (vector units have no
// integer divide); DivTruncByPositive is the same arithmetic for one value.
//
//   int32_t du = DivTruncByPositive(Sub32(rightU, leftU), width);   // 1 <= width <= 1024
//
// The result equals dividend / divisor for every dividend, INT32_MIN included.
//
// Why it is exact: for a divisor d in 1..kReciprocalDivisors, l = ceil(log2 d)
// and m = ceil(2^(32+l) / d), so m = (2^(32+l) + e) / d with 0 <= e < d <= 2^l.
// For 0 <= n <= 2^31, n*m / 2^(32+l) = n/d + n*e / (d * 2^(32+l)), and the
// second term is below 2^32 * e / (d * 2^(32+l)) < 1/2^l <= 1/d: it cannot
// carry n/d past the next integer, so floor(n*m / 2^(32+l)) = floor(n/d).
// m < 2^33 and n <= 2^31, so the product fits in 64 bits.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

inline constexpr int32_t kReciprocalDivisors = 1024;

// ceil(log2 d) for d >= 1: the bits of d - 1.
constexpr uint32_t CeilLog2(uint32_t d) { return static_cast<uint32_t>(std::bit_width(d - 1u)); }

// m - 2^32 for d in 1..kReciprocalDivisors at index d - 1: every m lies in
// [2^32, 2^33), so its low 32 bits are all a table needs to hold.
constexpr std::array<uint32_t, kReciprocalDivisors> MakeReciprocals() {
  std::array<uint32_t, kReciprocalDivisors> table{};
  for (uint32_t d = 1; d <= static_cast<uint32_t>(kReciprocalDivisors); ++d) {
    const uint64_t power = uint64_t{1} << (32 + CeilLog2(d));
    const uint64_t m = (power + d - 1) / d;
    if (m < (uint64_t{1} << 32) || m >= (uint64_t{1} << 33)) throw "multiplier out of range";
    table[d - 1] = static_cast<uint32_t>(m);
  }
  return table;
}

inline constexpr std::array<uint32_t, kReciprocalDivisors> kReciprocals = MakeReciprocals();

// dividend / divisor, truncating toward zero, for divisor in 1..kReciprocalDivisors:
// the magnitude is divided, and the sign taken off and put back with a mask.
inline int32_t DivTruncByPositive(int32_t dividend, int32_t divisor) {
  const uint32_t sign = static_cast<uint32_t>(dividend >> 31);  // all ones if negative
  const uint64_t magnitude = (static_cast<uint32_t>(dividend) ^ sign) - sign;
  const uint32_t d = static_cast<uint32_t>(divisor);
  const uint64_t product = magnitude * kReciprocals[d - 1] + (magnitude << 32);  // magnitude * m
  const auto quotient = static_cast<uint32_t>(product >> (32 + CeilLog2(d)));
  return static_cast<int32_t>((quotient ^ sign) - sign);
}

// The span widths need a second form: one reciprocal per width serves both
// texture steps, and it takes a multiplication, not a division, per step.
//
//   const double r = SpanReciprocal(width);          // 1 <= width <= kSpanWidths
//   int32_t du = DivTruncByReciprocal(Sub32(rightU, leftU), r);   // == dividend / width
//
// r is (1 + 2^-49) / d rounded to nearest in double precision (IEEE binary64,
// rounded to nearest, as SSE2 and wasm compute it). Why truncating n * r
// gives n / d for every 32-bit n: the two roundings (of r and of the product)
// leave n * r within a factor 1 + 2^-49 (1 +- 2^-53)^2 of n / d, so:
// - it is never below |n| / d, since 2^-49 exceeds twice 2^-53 and more;
// - it is at most |n| / d + |n| * 2^-48 / d <= |n| / d + 2^-17, while a
//   quotient that is not an integer lies at least 1 / d >= 2^-16.00003 below
//   the next integer; so truncation reaches neither side of n / d.
// Multiplication rounds symmetrically, so negative dividends truncate toward
// zero as well; INT32_MIN / 1 stays INT32_MIN.
inline constexpr int32_t kSpanWidths = 65537;  // every width of a span of 16.16 ends

inline double SpanReciprocal(int32_t divisor) {
  return (1.0 + 0x1p-49) / static_cast<double>(divisor);
}

inline int32_t DivTruncByReciprocal(int32_t dividend, double reciprocal) {
  return static_cast<int32_t>(static_cast<double>(dividend) * reciprocal);
}
