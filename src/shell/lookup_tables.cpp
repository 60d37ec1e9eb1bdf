// The lookup tables, by their exact formulas.
#include "shell/lookup_tables.h"

#include <cmath>
#include <numbers>

#include "shell/shared_buffers.h"

uint16_t SquareTable[257];
uint16_t RowOffsetTable[200];
uint16_t SqrtTable[4097];

// Sine and cosine of 2*pi*i/1024, times 256, truncated toward zero; the
// division, multiplications and their order as the tables were first made,
// so that the values just below an integer stay below it.
void BuildTrigTables() {
  for (int i = 0; i < kTrigEntries; ++i) {
    double angle = (static_cast<double>(i) / 512.0) * std::numbers::pi;
    SineTable[i] = static_cast<int16_t>(std::trunc(std::sin(angle) * 256.0));
    CosineTable[i] = static_cast<int16_t>(std::trunc(std::cos(angle) * 256.0));
  }
}

// Squares kept to 16 bits, row offsets of a 320-wide image, and integer
// square roots up to 4096.
void BuildSquareRowSqrtTables() {
  for (uint32_t i = 0; i <= 256; ++i) {
    SquareTable[i] = static_cast<uint16_t>((i * i) & 0xFFFFu);
  }
  for (uint32_t i = 0; i < 200; ++i) {
    RowOffsetTable[i] = static_cast<uint16_t>(320u * i);
  }
  for (uint32_t i = 0; i <= 4096; ++i) {
    uint32_t root = static_cast<uint32_t>(std::sqrt(static_cast<double>(i)));
    while (root * root > i) --root;
    while ((root + 1) * (root + 1) <= i) ++root;
    SqrtTable[i] = static_cast<uint16_t>(root);
  }
}
