// A small z-buffered software rasteriser that shows a mesh for checking by
// eye: orthographic, lit from the viewer's upper left.
//
//   PreviewView view{.yawDegrees = -35, .pitchDegrees = 20, .smooth = false};
//   RgbImage picture = RenderMesh(mesh, view, 240, 200);
//
// The camera looks along +y with x to the right and z up, as the show first
// presents its objects (yaw turns the mesh about z, pitch tips its top
// away). Faces whose winding normal (b - a) x (c - a) turns towards the
// viewer are grey-blue; faces seen from behind are dull red, which shows
// the inside of an open mesh and any face wound the wrong way. `smooth`
// shades with averaged vertex normals and a highlight, as the show's
// environment mapping does.
#pragma once

#include "generated_mesh.h"
#include "rgb_image.h"

struct PreviewView {
  double yawDegrees;
  double pitchDegrees;
  bool smooth;
};

RgbImage RenderMesh(const GeneratedMesh& mesh, const PreviewView& view, int width, int height);
