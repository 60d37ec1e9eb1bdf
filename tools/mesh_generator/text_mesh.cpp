// Front, back and walls of extruded letters; see text_mesh.h.
#include "text_mesh.h"

#include <cstddef>

// Numbers the corners, then adds each letter's front, back and walls.
GeneratedMesh BuildTextMesh(const std::vector<LetterOutline>& letters) {
  // Number every corner; remember where each letter's loops start.
  std::vector<Point2> corners;
  std::vector<std::vector<std::vector<int>>> letterLoops;
  for (const LetterOutline& letter : letters) {
    std::vector<std::vector<int>> loops;
    for (const std::vector<Point2>& loop : letter.loops) {
      std::vector<int> numbers;
      for (const Point2& corner : loop) {
        numbers.push_back(static_cast<int>(corners.size()));
        corners.push_back(corner);
      }
      loops.push_back(numbers);
    }
    letterLoops.push_back(loops);
  }
  const int n = static_cast<int>(corners.size());

  GeneratedMesh mesh;
  for (const Point2& corner : corners) mesh.vertices.push_back({corner[0], kTextFrontY, corner[1]});
  for (const Point2& corner : corners) mesh.vertices.push_back({corner[0], kTextBackY, corner[1]});

  for (const std::vector<std::vector<int>>& loops : letterLoops) {
    // Counter-clockwise in (x, z) gives a winding normal towards -y: the
    // front faces the viewer, the back repeats it turned round.
    const std::vector<Triangle> cap = TriangulateLoops(corners, loops);
    for (const Triangle& t : cap) mesh.faces.push_back({t[0] + 1, t[1] + 1, t[2] + 1});
    for (const Triangle& t : cap) mesh.faces.push_back({t[0] + 1 + n, t[2] + 1 + n, t[1] + 1 + n});
    // Walls: the letter lies to the left of every loop edge p -> q, so the
    // outside is to its right.
    for (const std::vector<int>& loop : loops) {
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const int p = loop[i] + 1, q = loop[(i + 1) % loop.size()] + 1;
        mesh.faces.push_back({p, q + n, q});
        mesh.faces.push_back({p, p + n, q + n});
      }
    }
  }
  return mesh;
}
