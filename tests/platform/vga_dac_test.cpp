// The DAC's block write against the byte-by-byte port handler: from any
// entry and component, across the wrap after entry 255 and past a whole
// palette, the DAC, the write position and the generation end up alike.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/vga.h"

namespace {

struct DacCase {
  uint8_t index, component;
  int count;
};

TEST(VgaDac, BlockWriteDoesWhatSingleWritesDo) {
  const DacCase cases[] = {{0, 0, 768}, {0, 0, 0},    {0, 1, 1},   {17, 2, 5},
                           {255, 1, 4}, {255, 2, 768}, {3, 0, 2000}, {128, 1, 767}};
  std::mt19937 random(7);
  for (const DacCase& c : cases) {
    std::vector<uint8_t> bytes(static_cast<size_t>(c.count));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());  // upper bits set too
    for (uint8_t& b : Vga.dac) b = static_cast<uint8_t>(random() & 0x3F);

    VgaWriteDacIndex(c.index);
    Vga.dacComponent = c.component;
    VgaState before = Vga;
    uint32_t generationBefore = VgaGeneration;
    for (uint8_t b : bytes) VgaWriteDacData(b);
    VgaState expected = Vga;
    uint32_t expectedGeneration = VgaGeneration;

    Vga = before;
    VgaGeneration = generationBefore;
    VgaWriteDacDataBlock(bytes.data(), c.count);
    SCOPED_TRACE(testing::Message() << "from entry " << int(c.index) << " component "
                                    << int(c.component) << ", " << c.count << " bytes");
    EXPECT_EQ(std::memcmp(Vga.dac, expected.dac, sizeof Vga.dac), 0);
    EXPECT_EQ(Vga.dacWriteIndex, expected.dacWriteIndex);
    EXPECT_EQ(Vga.dacComponent, expected.dacComponent);
    EXPECT_EQ(VgaGeneration, expectedGeneration);
  }
}

}  // namespace
