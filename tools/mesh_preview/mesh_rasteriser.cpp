// Rotation, fitting, rasterising and shading; see mesh_rasteriser.h.
#include "mesh_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Draws a triangle mesh without perspective into an RgbImage, looking along +y. RenderMesh turns
// the vertices, derives face and vertex normals from the turned points, fits the points into the
// picture and then fills face by face. The normals are therefore already in view space when Shade
// compares them with its fixed light. A depth buffer makes nearer surfaces win whatever the order
// of the faces, and Colour tells front from back.
struct Vec {
  double x, y, z;
};

// Small vector arithmetic for the renderer.
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Scale(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The vector scaled to length 1 (a zero vector stays zero).
Vec Normalised(Vec a) {
  const double length = std::sqrt(Dot(a, a));
  return length > 0 ? Scale(a, 1.0 / length) : a;
}

// Turns a model point by the view: yaw about z, then pitch about x.
Vec Turn(Vec p, const PreviewView& view) {
  const double yaw = view.yawDegrees * M_PI / 180.0, pitch = view.pitchDegrees * M_PI / 180.0;
  // Yaw comes first, so pitch tilts about the viewer's horizontal axis whatever the yaw. At yaw 90
  // the point (1, 0, 0) becomes (0, 1, 0), straight away from the viewer.
  const Vec q = {p.x * std::cos(yaw) - p.y * std::sin(yaw), p.x * std::sin(yaw) + p.y * std::cos(yaw), p.z};
  return {q.x, q.y * std::cos(pitch) - q.z * std::sin(pitch), q.y * std::sin(pitch) + q.z * std::cos(pitch)};
}

// Brightness 0..1 of a surface with normal n seen along +y.
double Shade(Vec n, bool smooth) {
  const Vec light = Normalised({-0.45, -0.8, 0.55});
  const double diffuse = std::max(0.0, Dot(n, light));
  double value = 0.18 + 0.72 * diffuse;
  if (smooth) {
    // Highlight where the normal bisects light and view directions.
    const Vec half = Normalised(Add(light, {0, -1, 0}));
    // The power keeps the highlight narrow: a cosine of 0.9 adds about 0.04, a cosine of 1 the
    // full 0.5. The sum can pass 1, hence the min below.
    value += 0.5 * std::pow(std::max(0.0, Dot(n, half)), 24.0);
  }
  return std::min(1.0, value);
}

// Grey-blue for faces seen from the front, dull red from behind.
Rgb Colour(double value, bool fromBehind) {
  const double r = fromBehind ? 0.75 : 0.62, g = fromBehind ? 0.25 : 0.72, b = fromBehind ? 0.22 : 0.9;
  auto channel = [&](double c) { return static_cast<uint8_t>(std::clamp(255.0 * c * value, 0.0, 255.0)); };
  return {channel(r), channel(g), channel(b)};
}

}  // namespace

// Turns, fits, fills every face through a depth buffer and shades it.
RgbImage RenderMesh(const GeneratedMesh& mesh, const PreviewView& view, int width, int height) {
  std::vector<Vec> points;
  for (const Point3& v : mesh.vertices)
    points.push_back(Turn({double(v[0]), double(v[1]), double(v[2])}, view));

  // Outward face normals (turned), and vertex normals averaged from them.
  std::vector<bool> used(points.size(), false);
  std::vector<Vec> faceNormals;
  std::vector<Vec> vertexNormals(points.size(), {0, 0, 0});
  for (const Triangle& f : mesh.faces) {
    const Vec& a = points[static_cast<size_t>(f[0] - 1)];
    // Corner numbers count from 1, hence the - 1. Unit normals give large and small faces equal
    // weight in the vertex averages; a face without area yields a zero normal and adds nothing.
    const Vec n = Normalised(Cross(Sub(points[static_cast<size_t>(f[1] - 1)], a),
                                   Sub(points[static_cast<size_t>(f[2] - 1)], a)));
    faceNormals.push_back(n);
    for (int corner : f) {
      used[static_cast<size_t>(corner - 1)] = true;
      vertexNormals[static_cast<size_t>(corner - 1)] = Add(vertexNormals[static_cast<size_t>(corner - 1)], n);
    }
  }
  for (Vec& n : vertexNormals) n = Normalised(n);

  // Fit the used points into the picture with a margin.
  double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
  for (size_t i = 0; i < points.size(); ++i) {
    // A vertex that no face uses would otherwise shrink or shift the picture.
    if (!used[i]) continue;
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minZ = std::min(minZ, points[i].z);
    maxZ = std::max(maxZ, points[i].z);
  }
  // One scale for both axes keeps the proportions; the tighter axis fills 90 percent of the
  // picture, leaving 5 percent on either side.
  const double scale = 0.9 * std::min(width / (maxX - minX), height / (maxZ - minZ));
  const double centreX = 0.5 * (minX + maxX), centreZ = 0.5 * (minZ + maxZ);
  auto screenX = [&](const Vec& p) { return width / 2.0 + (p.x - centreX) * scale; };
  auto screenY = [&](const Vec& p) { return height / 2.0 - (p.z - centreZ) * scale; };

  RgbImage image(width, height, {24, 24, 30});
  std::vector<double> depth(static_cast<size_t>(width * height), std::numeric_limits<double>::infinity());
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    const Triangle& face = mesh.faces[f];
    const Vec* corner[3];
    double sx[3], sy[3];
    for (int k = 0; k < 3; ++k) {
      corner[k] = &points[static_cast<size_t>(face[static_cast<size_t>(k)] - 1)];
      sx[k] = screenX(*corner[k]);
      sy[k] = screenY(*corner[k]);
    }
    const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sy[1] - sy[0]) * (sx[2] - sx[0]);
    // An edge-on or collapsed face covers no pixels and would divide by zero below.
    if (area == 0) continue;
    const bool fromBehind = faceNormals[f].y > 0;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        double w[3];
        for (int k = 0; k < 3; ++k) {
          const int i = (k + 1) % 3, j = (k + 2) % 3;
          // The weight of corner k, measured from the edge opposite it; the three weights sum to
          // 1. Dividing by the signed area makes them non-negative inside the face for either
          // winding. With corners (0, 0), (10, 0), (0, 10) the pixel centre (0.5, 0.5) gives 0.9,
          // 0.05, 0.05.
          w[k] = ((sx[j] - sx[i]) * (py - sy[i]) - (sy[j] - sy[i]) * (px - sx[i])) / area;
        }
        if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
        const double d = w[0] * corner[0]->y + w[1] * corner[1]->y + w[2] * corner[2]->y;
        double& stored = depth[static_cast<size_t>(y * width + x)];
        // Smaller y is nearer to the viewer; at equal depth the face drawn first keeps the pixel.
        if (d >= stored) continue;
        stored = d;
        Vec n = faceNormals[f];
        if (view.smooth) {
          n = {0, 0, 0};
          for (int k = 0; k < 3; ++k)
            n = Add(n, Scale(vertexNormals[static_cast<size_t>(face[static_cast<size_t>(k)] - 1)], w[k]));
          // Blending unit vectors that differ shortens them, which would darken the middle of a
          // face.
          n = Normalised(n);
        }
        // Shades the side that is being seen, so the inside of a surface is lit by the same rule
        // as the outside.
        if (fromBehind) n = Scale(n, -1.0);
        image.Set(x, y, Colour(Shade(n, view.smooth), fromBehind));
      }
    }
  }
  return image;
}
