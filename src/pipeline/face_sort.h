// Drawing order: faces sorted far to near by their depth keys.
//
//   SortFaces(FaceOrder, 1, FaceCount);   // largest key first
//
// A Hoare quicksort, descending, pivot = the key at lo. Equal keys are split
// between the two sides, so the order of equal-key faces is the one this
// exact scheme produces (not stable). Any range depth is safe: the ranges
// still to sort are kept on a small explicit stack.
//
// From the sse2 processor level on (ActiveCpuLevel) the sort builds its
// partition lists with vectors; the order is the same at every level.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

void SortFaces(FaceOrderEntry* entries, int16_t lo, int16_t hi);
