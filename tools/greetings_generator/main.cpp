// greetings_generator DIR: writes DIR/greetings.bin, the 44 greeting records.
#include <cstdio>
#include <fstream>
#include <string>

#include "greeting_records.h"

// Writes the records, or names the offending text and fails.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: greetings_generator OUTPUT_DIR\n");
    return 2;
  }
  GreetingRecords records{};
  std::string problem;
  if (!EncodeGreetings(kGreetingTexts, records, problem)) {
    std::fprintf(stderr, "greetings_generator: %s\n", problem.c_str());
    return 1;
  }
  const std::string path = std::string(argv[1]) + "/greetings.bin";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(records.size()));
  if (!out) {
    std::fprintf(stderr, "greetings_generator: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
