// FontBitmap for the effects tests, 256 x 41 bytes spelled out by TestFontPixel.
#include "data/embedded_data.h"
#include "test_font.h"

#define OXLIN_PIXELS_4(x, y) \
  TestFontPixel(x, y), TestFontPixel((x) + 1, y), TestFontPixel((x) + 2, y), TestFontPixel((x) + 3, y)
#define OXLIN_PIXELS_16(x, y) \
  OXLIN_PIXELS_4(x, y), OXLIN_PIXELS_4((x) + 4, y), OXLIN_PIXELS_4((x) + 8, y), OXLIN_PIXELS_4((x) + 12, y)
#define OXLIN_PIXELS_64(x, y) \
  OXLIN_PIXELS_16(x, y), OXLIN_PIXELS_16((x) + 16, y), OXLIN_PIXELS_16((x) + 32, y), OXLIN_PIXELS_16((x) + 48, y)
// Four blocks of 64 spell out columns 0 to 255 of one row, so pixel (x, y) ends up at byte 256 * y
// + x.
#define OXLIN_ROW(y) OXLIN_PIXELS_64(0, y), OXLIN_PIXELS_64(64, y), OXLIN_PIXELS_64(128, y), OXLIN_PIXELS_64(192, y)
#define OXLIN_ROWS_4(y) OXLIN_ROW(y), OXLIN_ROW((y) + 1), OXLIN_ROW((y) + 2), OXLIN_ROW((y) + 3)

// Ten groups of four rows plus row 40 make 41 rows, 10496 bytes. The extern gives the array
// external linkage, which a const at namespace scope lacks by default.
extern const unsigned char FontBitmap[] = {
    OXLIN_ROWS_4(0),  OXLIN_ROWS_4(4),  OXLIN_ROWS_4(8),  OXLIN_ROWS_4(12), OXLIN_ROWS_4(16),
    OXLIN_ROWS_4(20), OXLIN_ROWS_4(24), OXLIN_ROWS_4(28), OXLIN_ROWS_4(32), OXLIN_ROWS_4(36),
    OXLIN_ROW(40),
};
extern const unsigned long FontBitmapSize = sizeof FontBitmap;
