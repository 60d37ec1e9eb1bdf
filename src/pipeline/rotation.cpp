// Integer rotation with 8-bit sine and cosine factors.
#include "pipeline/rotation.h"

#include "pipeline/wrapping_arithmetic.h"
#include "platform/cpu_level.h"
#include "shell/shared_buffers.h"

namespace {

// (a*ca + b*cb) >> 8 in 32 bits: products and sum wrap, the shift is arithmetic.
int32_t Turn(int32_t a, int32_t ca, int32_t b, int32_t cb) {
  return Add32(Mul32(a, ca), Mul32(b, cb)) >> 8;
}

int TableIndex(int16_t angle) { return static_cast<uint16_t>(angle) & 1023; }

// The six factors are looked up once; every record is read whole before its
// destination is written. The loop is plain code, compiled twice: for the
// baseline processor and for AVX2, where the compiler turns eight records at
// a time (integer products, so the same values).
[[gnu::always_inline]] inline void RotateLoop(const Vec3* source, Vec3* destination, int16_t count,
                                              int16_t angleX, int16_t angleY, int16_t angleZ) {
  int32_t s1 = SineTable[TableIndex(angleX)], c1 = CosineTable[TableIndex(angleX)];
  int32_t s2 = SineTable[TableIndex(angleY)], c2 = CosineTable[TableIndex(angleY)];
  int32_t s3 = SineTable[TableIndex(angleZ)], c3 = CosineTable[TableIndex(angleZ)];
  for (int i = 1; i <= count; ++i) {
    const int32_t x = source[i].x, y = source[i].y, z = source[i].z;
    int32_t y1 = Turn(y, c1, z, s1);
    int32_t z1 = Turn(z, c1, y, -s1);
    int32_t x2 = Turn(x, c2, z1, s2);
    int32_t z2 = Turn(z1, c2, x, -s2);
    destination[i] = {Turn(x2, c3, y1, s3), Turn(y1, c3, x2, -s3), z2};
  }
}

void RotatePlain(const Vec3* source, Vec3* destination, int16_t count, int16_t angleX, int16_t angleY,
                 int16_t angleZ) {
  RotateLoop(source, destination, count, angleX, angleY, angleZ);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define OXLIN_ROTATE_AVX2 1
__attribute__((target("avx2"))) void RotateAvx2(const Vec3* source, Vec3* destination, int16_t count,
                                                int16_t angleX, int16_t angleY, int16_t angleZ) {
  RotateLoop(source, destination, count, angleX, angleY, angleZ);
}
#endif

}  // namespace

void RotateVertices(const Vec3* source, Vec3* destination, int16_t count, int16_t angleX, int16_t angleY,
                    int16_t angleZ) {
#if OXLIN_ROTATE_AVX2
  if (ActiveCpuLevel() >= CpuLevel::kAvx2) return RotateAvx2(source, destination, count, angleX, angleY, angleZ);
#endif
  RotatePlain(source, destination, count, angleX, angleY, angleZ);
}
