// Decoding and flat-shaded painter's rendering of the mesh previews. This is
// a viewing aid only: orthographic, two-sided lighting, no culling, so that
// a mesh shows whichever way its faces are wound.
#include "mesh_preview.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using Vec = std::array<double, 3>;

// Vector arithmetic for the face normals.
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// The result is perpendicular to both inputs, and its length is twice the area of the triangle
// they span, so parallel or zero edges give a zero vector. Swapping the arguments flips its sign.
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Turns the model for the view: about z (yaw) then about x (tilt); y stays
// the viewing direction.
Vec ToView(const Vec& v, MeshView view) {
  if (view == MeshView::Front) return v;
  // Both turns keep lengths, so a radius measured on the unturned vertices still bounds the turned
  // mesh. The negative tilt tips the top away from the viewer: (0, 0, 1) becomes about (0, 0.42,
  // 0.91).
  const double yaw = 35.0 * M_PI / 180.0, tilt = -25.0 * M_PI / 180.0;
  const double x1 = v[0] * std::cos(yaw) - v[1] * std::sin(yaw);
  const double y1 = v[0] * std::sin(yaw) + v[1] * std::cos(yaw);
  const double y2 = y1 * std::cos(tilt) - v[2] * std::sin(tilt);
  const double z2 = y1 * std::sin(tilt) + v[2] * std::cos(tilt);
  return {x1, y2, z2};
}

struct ScreenPoint {
  double x, y;
};

// Fills a triangle given in sheet coordinates, clipped to the cell.
void FillTriangle(RgbCanvas& canvas, const Cell& cell, ScreenPoint a, ScreenPoint b, ScreenPoint c, Rgb colour) {
  // Twice the signed area; the sign depends on the winding.
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // A triangle seen edge-on covers nothing and would divide by zero below.
  if (area == 0) return;
  const int x0 = std::max(cell.x, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(cell.x + cell.size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(cell.y, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(cell.y + cell.size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // Barycentric weights at the pixel's centre. Dividing by the signed area makes them positive
      // inside for either winding.
      const double w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
      const double w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
      const double w2 = 1 - w0 - w1;
      // Zero counts as inside, so triangles sharing an edge leave no gap along it.
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) canvas.Set(x, y, colour);
    }
  }
}

}  // namespace

// Decodes a mesh file, checking its size and vertex numbers.
std::optional<PreviewMesh> DecodeMeshFile(const std::vector<unsigned char>& bytes, const MeshLayout& layout,
                                          std::string& problem) {
  const size_t elementBytes = layout.wordFaces ? 2 : 1;
  const size_t vertexBytes = static_cast<size_t>(layout.vertexCount) * 3;
  const size_t expected = vertexBytes + static_cast<size_t>(layout.faceCount) * 3 * elementBytes;
  // The exact match keeps every read below inside the buffer. MASK, for example, needs 997 * 3 +
  // 1867 * 3 * 2 = 14193 bytes.
  if (bytes.size() != expected) {
    problem = "WRONG SIZE";
    return std::nullopt;
  }
  PreviewMesh mesh;
  for (size_t i = 0; i < vertexBytes; i += 3) {
    Vec v{};
    // The cast restores the sign: byte 255 becomes -1.
    for (size_t j = 0; j < 3; ++j) v[j] = static_cast<signed char>(bytes[i + j]);
    if (layout.doubleX) v[0] *= 2;
    mesh.vertices.push_back(v);
  }
  for (int f = 0; f < layout.faceCount; ++f) {
    std::array<int, 3> face{};
    for (size_t j = 0; j < 3; ++j) {
      const size_t at = vertexBytes + (static_cast<size_t>(f) * 3 + j) * elementBytes;
      // Low byte first: bytes 2, 1 give 2 + 256 = 258.
      const int number = layout.wordFaces ? bytes[at] | (bytes[at + 1] << 8) : bytes[at];
      // Zero is refused too, as it would become index -1; RenderMesh indexes vertices without
      // checking again.
      if (number < 1 || number > layout.vertexCount) {
        problem = "BAD VERTEX NUMBER";
        return std::nullopt;
      }
      face[j] = number - 1;
    }
    mesh.faces.push_back(face);
  }
  return mesh;
}

// Draws the mesh fitted into the cell, far faces first.
void RenderMesh(RgbCanvas& canvas, Cell cell, const PreviewMesh& mesh, MeshView view) {
  std::vector<Vec> viewed;
  // Starting at 1 keeps the scale finite for a mesh that is empty or lies wholly at the origin.
  double radius = 1;
  for (const Vec& v : mesh.vertices) {
    viewed.push_back(ToView(v, view));
    radius = std::max(radius, std::sqrt(Dot(v, v)));
  }
  // Leaves a 6 pixel margin: in a cell of 206 the farthest vertex lies at most 97 pixels from the
  // centre, at the same scale in both views.
  const double scale = (cell.size / 2.0 - 6) / radius;
  const double cx = cell.x + cell.size / 2.0, cy = cell.y + cell.size / 2.0;

  std::vector<size_t> order(mesh.faces.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The sum of the three y values orders faces as their mean would; larger is farther away.
  auto depth = [&](size_t f) {
    const auto& face = mesh.faces[f];
    return viewed[static_cast<size_t>(face[0])][1] + viewed[static_cast<size_t>(face[1])][1] +
           viewed[static_cast<size_t>(face[2])][1];
  };
  // There is no depth buffer, so nearer faces must be drawn later to cover farther ones. Ties keep
  // the file's order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth(a) > depth(b); });

  // Unit vector towards the light: left of, above and on the viewer's side of the mesh.
  const Vec light = [] {
    const Vec l{-0.5, -1.0, 0.7};
    const double len = std::sqrt(Dot(l, l));
    return Vec{l[0] / len, l[1] / len, l[2] / len};
  }();
  const Rgb dark{30, 40, 60}, bright{225, 235, 245};
  for (const size_t f : order) {
    const Vec& a = viewed[static_cast<size_t>(mesh.faces[f][0])];
    const Vec& b = viewed[static_cast<size_t>(mesh.faces[f][1])];
    const Vec& c = viewed[static_cast<size_t>(mesh.faces[f][2])];
    const Vec n = Cross(Sub(b, a), Sub(c, a));
    const double len = std::sqrt(Dot(n, n));
    // A face without area has no normal to divide by.
    if (len == 0) continue;
    const double lit = std::fabs(Dot(n, light)) / len;
    // Edge-on to the light gives 60, facing it gives 255, which is fully bright; 0.5 gives 157.
    const Rgb colour = Blend(dark, bright, static_cast<int>(60 + 195 * lit));
    // Drops the depth y and negates z, because sheet rows count downwards.
    auto project = [&](const Vec& v) { return ScreenPoint{cx + v[0] * scale, cy - v[2] * scale}; };
    FillTriangle(canvas, cell, project(a), project(b), project(c), colour);
  }
}
