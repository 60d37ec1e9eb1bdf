// Composes the show's music and writes it as a MOD file.
//   music_generator OUTPUT.mod
#include <cstdio>
#include <exception>
#include <fstream>

#include "mod_image.h"
#include "song.h"

// Composes and serializes the whole song before opening the output, so a mistake in the score
// leaves an existing file untouched. Exit status is 2 for wrong usage and 1 for a failed
// composition or write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: music_generator OUTPUT.mod\n");
    return 2;
  }
  try {
    const std::vector<uint8_t> bytes = SerializeMod(ComposeSong());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the check below also sees late write errors.
    out.close();
    if (!out) {
      std::fprintf(stderr, "music_generator: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "music_generator: %s\n", error.what());
    return 1;
  }
  return 0;
}
