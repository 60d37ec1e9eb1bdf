// A fresh private directory standing for drive C for each test, removed
// afterwards, with helpers to look at the files in it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos_files.h"

class TempDriveTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DosDriveCreate()); }
  void TearDown() override { DosDriveRemove(); }

  // The host path of "c:\<name>".
  static std::string HostPath(const std::string& name) {
    return DosHostPath(("c:\\" + name).c_str());
  }
  static bool Exists(const std::string& name) {
    struct stat info;
    return stat(HostPath(name).c_str(), &info) == 0;
  }
  static std::vector<uint8_t> ReadFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(HostPath(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};
