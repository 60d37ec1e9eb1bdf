// The vase's profile, rings, caps and bands; see vase_mesh.h.
#include "vase_mesh.h"

#include <array>
#include <cmath>
#include <vector>

#include "deterministic_math.h"

namespace {

constexpr int kRingVertices = 12;
constexpr int kKeyRings = 13;

struct ProfilePoint {
  int z;
  int radius;
};

// The key rings, base to top: a foot, a round belly, a slim neck and a
// flared lip.
constexpr std::array<ProfilePoint, kKeyRings> kKeyProfile = {{
    {-106, 37}, {-92, 48}, {-72, 60}, {-50, 65}, {-28, 63}, {-6, 55}, {14, 42},
    {34, 26}, {52, 14}, {70, 10}, {88, 13}, {104, 22}, {118, 30},
}};

// The point halfway between key rings i and i + 1 on a Catmull-Rom curve
// through the key rings (the ends repeat their last step), to whole units.
ProfilePoint MidProfilePoint(int i) {
  auto key = [](int k) {
    if (k < 0) return ProfilePoint{2 * kKeyProfile[0].z - kKeyProfile[1].z,
                                   2 * kKeyProfile[0].radius - kKeyProfile[1].radius};
    if (k >= kKeyRings)
      return ProfilePoint{2 * kKeyProfile[kKeyRings - 1].z - kKeyProfile[kKeyRings - 2].z,
                          2 * kKeyProfile[kKeyRings - 1].radius - kKeyProfile[kKeyRings - 2].radius};
    return kKeyProfile[static_cast<size_t>(k)];
  };
  const ProfilePoint a = key(i - 1), b = key(i), c = key(i + 1), d = key(i + 2);
  const double z = (-a.z + 9 * b.z + 9 * c.z - d.z) / 16.0;
  const double radius = (-a.radius + 9 * b.radius + 9 * c.radius - d.radius) / 16.0;
  return {RoundHalfDown(z), RoundHalfDown(radius)};
}

// sin and cos of k * 30 degrees, exact where they are 0, 1/2 or 1.
double SinOfStep(int k) {
  const double h = std::sqrt(3.0) / 2.0;
  constexpr int kSign[12] = {0, 1, 1, 1, 1, 1, 0, -1, -1, -1, -1, -1};
  const double magnitude[12] = {0, 0.5, h, 1, h, 0.5, 0, 0.5, h, 1, h, 0.5};
  return kSign[k % 12] * magnitude[k % 12];
}
double CosOfStep(int k) { return SinOfStep(k + 3); }

// First vertex number of ring r.
int RingStart(int ring) { return kRingVertices * ring + 1; }

// Closes a ring by a zigzag of 10 triangles, facing down (-z) or up (+z).
void AddCap(GeneratedMesh& mesh, int ring, bool facingUp) {
  // Ring positions in zigzag order: 0, 1, 11, 2, 10, 3, 9, ...
  std::vector<int> strip = {0};
  for (int low = 1, high = kRingVertices - 1; low <= high; ++low, --high) {
    strip.push_back(low);
    if (low != high) strip.push_back(high);
  }
  const int first = RingStart(ring);
  for (size_t i = 0; i + 2 < strip.size(); ++i) {
    // Consecutive strip triangles alternate their turn; even ones run
    // counter-clockwise seen from +z.
    int a = first + strip[i], b = first + strip[i + 1], c = first + strip[i + 2];
    if (i % 2 == 1) std::swap(b, c);
    if (!facingUp) std::swap(b, c);
    mesh.faces.push_back({a, b, c});
  }
}

// Joins ring `lower` to ring `upper` (the next one along the profile,
// base to top) with 24 triangles facing away from the axis.
void AddBand(GeneratedMesh& mesh, int lower, int upper) {
  const int p = RingStart(lower);
  const int q = RingStart(upper);
  for (int k = 0; k < kRingVertices; ++k) {
    const int next = (k + 1) % kRingVertices;
    mesh.faces.push_back({p + k, p + next, q + next});
    mesh.faces.push_back({p + k, q + next, q + k});
  }
}

}  // namespace

// Key rings, rings between them, then caps and bands along the profile.
GeneratedMesh BuildVaseMesh() {
  std::vector<ProfilePoint> rings(kKeyProfile.begin(), kKeyProfile.end());
  for (int i = 0; i + 1 < kKeyRings; ++i) rings.push_back(MidProfilePoint(i));

  GeneratedMesh mesh;
  for (const ProfilePoint& ring : rings) {
    for (int k = 0; k < kRingVertices; ++k) {
      mesh.vertices.push_back({RoundHalfDown(-ring.radius * SinOfStep(k)),
                               RoundHalfDown(ring.radius * CosOfStep(k)), ring.z});
    }
  }

  AddCap(mesh, 0, false);
  AddCap(mesh, kKeyRings - 1, true);
  // Along the profile: key ring 0, in-between ring 13, key ring 1, ring 14, ...
  for (int i = 0; i + 1 < kKeyRings; ++i) {
    const int between = kKeyRings + i;
    AddBand(mesh, i, between);
    AddBand(mesh, between, i + 1);
  }
  return mesh;
}
