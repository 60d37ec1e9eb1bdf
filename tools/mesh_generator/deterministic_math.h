// Arithmetic whose results are the same on every IEEE-754 machine, for the
// mesh generator: the committed mesh files must come out byte for byte alike
// wherever the generator is rebuilt.
//
//   double s = SinDet(angle);            // own series, no libm
//   int x = RoundNearest(37.0 * s);      // stops the generator near a tie
//   int y = RoundHalfDown(18.5);         // 18: exact halves go towards -inf
//
// Only +, -, *, / and sqrt are used: IEEE-754 rounds each of them exactly,
// so nothing here depends on the C library's version. The rounding helpers
// refuse values that lie within a hair of a tie, where a different
// evaluation order could tip the result.
#pragma once

inline constexpr double kPi = 3.14159265358979323846;

// Sine of an angle in radians, by range reduction and a Taylor series.
double SinDet(double radians);
// Cosine of an angle in radians, as SinDet.
double CosDet(double radians);

// Nearest integer, halves away from zero; aborts when |value| is within
// 1e-9 of a half, where the rounding would hang on the last bit.
int RoundNearest(double value);
// Nearest integer, exact halves towards minus infinity (18.5 -> 18,
// -18.5 -> -19); aborts when the value is within 1e-9 of a half without
// being one.
int RoundHalfDown(double value);
