// Drawing order: faces sorted far to near by their depth keys.
//
//   SortFaces(FaceOrder, 1, FaceCount);   // largest key first
//
// A Hoare quicksort, descending, pivot = the key at lo. Equal keys are split
// between the two sides, so the order of equal-key faces is the one this
// exact scheme produces (not stable). Any range depth is safe: the ranges
// still to sort are kept on a small explicit stack.
//
//   UseFaceSortPath(FaceSortPath::kPortable);   // tests: the path every target has
//
// Where the processor has vector instructions (AVX-512, else AVX2) the sort
// uses them; the order is the same on every path.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

void SortFaces(FaceOrderEntry* entries, int16_t lo, int16_t hi);

enum class FaceSortPath { kFastest, kAvx2, kPortable };

// Makes SortFaces take the given path from now on; false, and no change,
// where this processor or target lacks it.
bool UseFaceSortPath(FaceSortPath path);
