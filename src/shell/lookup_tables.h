// The lookup tables built once at start-up (SineTable and CosineTable live in
// the shared buffers).
#pragma once

#include <cstdint>

extern uint16_t SquareTable[257];     // i*i kept to 16 bits: SquareTable[256] == 0
extern uint16_t RowOffsetTable[200];  // 320*i
extern uint16_t SqrtTable[4097];      // floor(sqrt(i))

// Step 3: SineTable[i] = trunc(sin(i/512*pi)*256), CosineTable likewise.
void BuildTrigTables();
// Step 5: SquareTable, then RowOffsetTable, then SqrtTable.
void BuildSquareRowSqrtTables();
