// Tests of routines with faster paths run at every processor level.
//
//   class Fillers : public AtEachCpuLevel {};
//   INSTANTIATE_TEST_SUITE_P(Levels, Fillers, testing::ValuesIn(kAllCpuLevels), CpuLevelTestName);
//
// Levels above what this processor runs are skipped, so that the list of
// tests is the same on every machine.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/cpu_level.h"

class AtEachCpuLevel : public testing::TestWithParam<CpuLevel> {
 protected:
  void SetUp() override {
    if (!UseCpuLevel(GetParam())) GTEST_SKIP() << "this processor runs up to " << CpuLevelName(ProcessorCpuLevel());
  }
  void TearDown() override { UseCpuLevel(before_); }

 private:
  CpuLevel before_ = ActiveCpuLevel();
};

inline std::string CpuLevelTestName(const testing::TestParamInfo<CpuLevel>& info) {
  return CpuLevelName(info.param);
}

// Puts the level in use back at the end of a scope that changes it.
class KeepCpuLevel {
 public:
  KeepCpuLevel() = default;
  KeepCpuLevel(const KeepCpuLevel&) = delete;
  KeepCpuLevel& operator=(const KeepCpuLevel&) = delete;
  ~KeepCpuLevel() { UseCpuLevel(before_); }

 private:
  CpuLevel before_ = ActiveCpuLevel();
};
