// Generated stand-ins for the embedded meshes.
#include "stand_in_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

#ifdef OXLIN_EMBEDDED_MESHES
// Built with OXLIN_EMBEDDED_MESHES, the accessors at the end hand out the embedded array itself
// and none of the generators below are compiled.
const EmbeddedMesh* Meshes() { return EmbeddedMeshes; }
#else
// An encoded mesh: signed-byte vertices, then byte or word corners.
struct Encoded {
  // The mesh table keeps a raw pointer to this data, so the vector must not change once the table
  // is filled.
  std::vector<unsigned char> bytes;
  // Held as a variable of its own because the mesh table takes the address of an unsigned long,
  // not a value.
  unsigned long size = 0;
};

// Gathers vertices and faces in separate lists, so every vertex byte precedes the first corner
// whatever the order of the calls. The result holds no counts: the tables in Meshes must agree
// with what was added.
class Builder {
 public:
  explicit Builder(bool words) : words_(words) {}
  void Vertex(double x, double y, double z) {
    // Rounds to the nearest integer and keeps its two's complement byte, so -125 becomes 0x83.
    // Coordinates must lie in -128..127.
    for (double c : {x, y, z}) vertices_.push_back(static_cast<unsigned char>(static_cast<int8_t>(std::lround(c))));
  }
  // Corners are vertex numbers counted from 1. Words go low byte first: 997 is stored as E5 03.
  // Byte meshes keep the low byte alone, so their corners must not exceed 255.
  void Face(int a, int b, int c) {
    for (int corner : {a, b, c}) {
      faces_.push_back(static_cast<unsigned char>(corner & 0xFF));
      if (words_) faces_.push_back(static_cast<unsigned char>(corner >> 8));
    }
  }
  void Into(Encoded& out) const {
    out.bytes = vertices_;
    out.bytes.insert(out.bytes.end(), faces_.begin(), faces_.end());
    out.size = out.bytes.size();
  }

 private:
  bool words_;
  std::vector<unsigned char> vertices_, faces_;
};

const double kPi = std::acos(-1.0);

// 31 x 32 grid over x -57..63, z -88..76, relief in y; front side towards -y.
// Five more vertices and seven faces make up the counts 997 and 1867. The
// faces are stored in a shuffled order, as the real mask's follow no rule
// (an order sorted by depth would make every partition of the face sort
// split off a single face).
void BuildMask(Encoded& out) {
  Builder b(true);
  const int nx = 31, nz = 32;
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      double x = -57 + 120.0 * i / (nx - 1), z = -88 + 164.0 * j / (nz - 1);
      // The middle comes out at 56 - 83 = -27 and the rim near 56; the ripple of up to 4 could
      // pass either end, hence the clamp below.
      double y = 56 - 83 * std::exp(-(x * x + z * z) / 3000.0) + 4 * std::sin(x / 7) * std::cos(z / 9);
      b.Vertex(x, std::min(56.0, std::max(-27.0, y)), z);
    }
  }
  for (int e = 0; e < 5; ++e) b.Vertex(-10 + 5 * e, -27, 0);
  // Grid position to vertex number: at(0, 0) is 1 and at(30, 31) is 992, so the five extra
  // vertices are 993 to 997.
  auto at = [nx](int i, int j) { return 1 + i + nx * j; };
  std::vector<std::array<int, 3>> faces;
  // Two triangles for each of the 30 x 31 cells give 1860 faces; the seven added afterwards make
  // 1867.
  for (int j = 0; j + 1 < nz; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      faces.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
      faces.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  int e = nx * nz + 1;
  faces.push_back({e, e + 1, at(15, 16)});
  faces.push_back({e + 1, e + 2, at(15, 16)});
  faces.push_back({e + 2, e + 3, at(16, 16)});
  faces.push_back({e + 3, e + 4, at(16, 16)});
  faces.push_back({e, e + 2, e + 4});
  faces.push_back({e + 1, e + 3, at(15, 15)});
  faces.push_back({e, e + 4, at(16, 15)});
  // The fixed seed repeats the same order on each run of a build.
  std::shuffle(faces.begin(), faces.end(), std::mt19937(11));
  for (const auto& f : faces) b.Face(f[0], f[1], f[2]);
  b.Into(out);
}

// 25 rings of 12 about z, bands of 24 triangles, both ends closed by 10.
// Profile ring r is stored as ring 7r mod 25, not in order of z.
void BuildVase(Encoded& out) {
  Builder b(true);
  int profileRing[25];
  // Inverse of the mapping in first(): tells which profile ring belongs in a storage slot. As 7
  // and 25 share no factor, each slot is filled exactly once. Profile ring 4, for example, goes to
  // slot 28 mod 25 = 3, and first(4) is 37.
  for (int stored = 0; stored < 25; ++stored) profileRing[(7 * stored) % 25] = stored;
  auto first = [&profileRing](int r) { return 1 + 12 * ((7 * r) % 25); };
  for (int stored = 0; stored < 25; ++stored) {
    int r = profileRing[stored];
    double z = -106 + 224.0 * r / 24;
    double radius = 37 + 28 * std::sin(r / 24.0 * 2 * kPi) - (r > 18 ? 20 : 0);
    // Ring 19 would otherwise get a radius of about -10, which would put its points on the
    // opposite side of the axis.
    radius = std::max(10.0, std::min(65.0, radius));
    for (int k = 0; k < 12; ++k) {
      double angle = k * kPi / 6;
      b.Vertex(-radius * std::sin(angle), radius * std::cos(angle), z);
    }
  }
  for (int r = 0; r < 24; ++r) {
    for (int k = 0; k < 12; ++k) {
      int p = first(r), q = first(r + 1), next = (k + 1) % 12;
      b.Face(p + k, p + next, q + k);
      b.Face(p + next, q + next, q + k);
    }
  }
  int base = first(0), top = first(24);
  // Ten triangles fanned from a ring's first vertex close its 12 corners. The two ends take
  // opposite corner orders so that both face outwards.
  for (int k = 1; k <= 10; ++k) b.Face(base, base + k + 1, base + k);
  for (int k = 1; k <= 10; ++k) b.Face(top, top + k, top + k + 1);
  b.Into(out);
}

// Poles 1 and 114, seven rings of 16, fans and bands.
void BuildSphere(Encoded& out) {
  Builder b(false);
  const double step = kPi / 8;
  b.Vertex(0, -125, 0);
  for (int ring = 0; ring < 7; ++ring) {
    double y = -125 * std::cos(step * (ring + 1));
    double radius = std::round(125 * std::sin(step * (ring + 1)));
    for (int k = 0; k < 16; ++k) b.Vertex(-radius * std::sin(step * k), y, radius * std::cos(step * k));
  }
  b.Vertex(0, 125, 0);
  for (int k = 0; k < 16; ++k) b.Face(1, 2 + k, 2 + (k + 1) % 16);
  for (int band = 0; band < 6; ++band) {
    int p = 2 + 16 * band, q = p + 16;
    for (int k = 0; k < 16; ++k) {
      int next = (k + 1) % 16;
      b.Face(p + k, q + k, q + next);
      b.Face(p + k, q + next, p + next);
    }
  }
  // The last ring is vertices 98 to 113, walked backwards so that this cap also faces outwards;
  // the face after the loop closes the gap between 98 and 113.
  for (int k = 0; k < 15; ++k) b.Face(114, 113 - k, 112 - k);
  b.Face(114, 98, 113);
  b.Into(out);
}

// Random points on the two letter planes and random faces: enough for timing.
void BuildText(Encoded& out, int vertexCount, int faceCount, int halfWidth, int halfHeight,
               unsigned seed) {
  Builder b(false);
  std::mt19937 random(seed);
  int half = vertexCount / 2;
  std::vector<std::pair<int, int>> front;
  for (int i = 0; i < half; ++i) {
    front.push_back({static_cast<int>(random() % static_cast<unsigned>(2 * halfWidth + 1)) - halfWidth,
                     static_cast<int>(random() % static_cast<unsigned>(2 * halfHeight + 1)) - halfHeight});
  }
  // Both planes reuse the same points, so vertex i and vertex i + half differ only in y.
  // vertexCount must be even for the total to come out right.
  for (int plane : {-15, 15}) {
    for (auto [x, z] : front) b.Vertex(x, plane, z);
  }
  for (int f = 0; f < faceCount; ++f) {
    b.Face(1 + static_cast<int>(random() % static_cast<unsigned>(vertexCount)),
           1 + static_cast<int>(random() % static_cast<unsigned>(vertexCount)),
           1 + static_cast<int>(random() % static_cast<unsigned>(vertexCount)));
  }
  b.Into(out);
}

Encoded encoded[6];
EmbeddedMesh standIns[6];

const EmbeddedMesh* Meshes() {
  // Static storage starts zeroed, so a null first name means nothing is built yet. Later calls
  // return the same table, and references to its entries stay valid.
  if (standIns[0].name != nullptr) return standIns;
  BuildMask(encoded[0]);
  BuildText(encoded[1], 92, 172, 125, 40, 1);
  BuildText(encoded[2], 150, 272, 125, 30, 2);
  BuildSphere(encoded[3]);
  BuildVase(encoded[4]);
  BuildText(encoded[5], 104, 184, 126, 36, 3);
  // These four tables run parallel to encoded[]: entry m must describe the mesh built into
  // encoded[m] above.
  const char* names[6] = {"mask", "oxlin", "horblin", "sphere", "vase", "tamrik"};
  const int16_t vertices[6] = {997, 92, 150, 114, 300, 104};
  const int16_t faces[6] = {1867, 172, 272, 224, 596, 184};
  const bool words[6] = {true, false, false, false, true, false};
  for (int m = 0; m < 6; ++m) {
    standIns[m] = {names[m], vertices[m], faces[m], words[m], m == 5, encoded[m].bytes.data(),
                   &encoded[m].size};
  }
  return standIns;
}
#endif

}  // namespace

const EmbeddedMesh* BenchMeshes() { return Meshes(); }

const EmbeddedMesh& BenchMesh(const char* name) {
  const EmbeddedMesh* meshes = Meshes();
  // The sixth mesh needs no comparison: it is the answer for its own name and for any unknown one.
  for (int m = 0; m < 5; ++m) {
    if (std::strcmp(meshes[m].name, name) == 0) return meshes[m];
  }
  return meshes[5];
}
