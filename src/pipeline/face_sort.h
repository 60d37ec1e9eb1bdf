// Drawing order: faces sorted far to near by their depth keys.
//
//   SortFaces(FaceOrder, 1, FaceCount);   // largest key first
//
// A Hoare quicksort, descending, pivot = the key at lo. Equal keys are split
// between the two sides, so the order of equal-key faces is the one this
// exact scheme produces (not stable). Any range depth is safe: the ranges
// still to sort are kept on a small explicit stack.
//
//   UsePortableFaceSortOnly(true);   // tests: the path every target has
//
// Where the processor has vector instructions the sort uses them; the order
// is the same on every path.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

void SortFaces(FaceOrderEntry* entries, int16_t lo, int16_t hi);

// Makes SortFaces keep to its portable path (true) or take the fastest one.
void UsePortableFaceSortOnly(bool portable);
