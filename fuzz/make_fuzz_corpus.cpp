// Writes the sound tests' modules into a directory as the fuzzer's seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "test_modules.h"

// Writes each seed as a file of DIRECTORY.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus DIRECTORY\n");
    return 2;
  }
  struct Seed {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Seed seeds[] = {{"volume.mod", VolumeEffectsModule()},    {"pitch.mod", PitchEffectsModule()},
                        {"samples.mod", SampleEffectsModule()},   {"panning.mod", PanningModule()},
                        {"notes.mod", HeldNotesModule(5)},        {"busy8.mod", BusyEightChannelModule()},
                        {"show.mod", ShowModule()}};
  for (const Seed& seed : seeds) {
    std::string path = std::string(argv[1]) + "/" + seed.name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), file) != seed.bytes.size()) {
      std::perror(path.c_str());
      return 1;
    }
    std::fclose(file);
  }
  return 0;
}
