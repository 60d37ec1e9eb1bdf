// The three object passes: the current mesh drawn once into ScreenBuffer,
// as seen with the current pose.
//
//   DrawEnvObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount,
//                 AngleA, AngleB, AngleC, CenterX, CenterY, Distance, 127);
//
// Each rotates vertices and normals (the normals by an extra half turn about
// every axis), projects, computes EnvCoords, keys and sorts the faces far to
// near and fills, in that order, every face whose FaceWinding is below the
// pass's threshold:
//
//   DrawEnvObject       key z(a)+z(b)+z(c), winding < 0, positions 1..faceCount,
//                       FillTexTriangle128 with the environment coordinates
//   DrawEnvObjectFlash  key z(a), winding < -10, positions 1..faceCount, scale 127;
//                       after every 256th position PollMusicRow and an upload of
//                       ShownPalette (PatternRow mod 4 = 0) or else BasePalette
//   DrawBumpObject      key z(a)+z(b)+z(c), winding < 0, positions 140..faceCount,
//                       FillTexTriangle256 with TexCoords (v = y + 128), then
//                       FillShadeTriangle with the environment coordinates;
//                       after every 32nd position PollMusicRow and an upload of
//                       SparePalette (PatternRow mod 4 = 0) or else ShownPalette
//
// The passes write ViewVertices, ViewNormals, EnvCoords, FaceOrder and pixels
// of ScreenBuffer; the flashing ones also PatternRow and the displayed palette.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

void DrawEnvObject(const Vec3* vertices, const Face* faces, const Vec3* normals,
                   int16_t vertexCount, int16_t faceCount, int16_t angleA, int16_t angleB,
                   int16_t angleC, int16_t centerX, int16_t centerY, int16_t distance,
                   int16_t scale);
void DrawEnvObjectFlash(const Vec3* vertices, const Face* faces, const Vec3* normals,
                        int16_t vertexCount, int16_t faceCount, int16_t angleA, int16_t angleB,
                        int16_t angleC, int16_t centerX, int16_t centerY, int16_t distance);
void DrawBumpObject(const Vec3* vertices, const Face* faces, const Vec3* normals,
                    int16_t vertexCount, int16_t faceCount, int16_t angleA, int16_t angleB,
                    int16_t angleC, int16_t centerX, int16_t centerY, int16_t distance,
                    int16_t scale);
