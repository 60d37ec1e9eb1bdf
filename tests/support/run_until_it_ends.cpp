/*
 * Captures stderr around a step and catches its ProcessExit; a null Vertices afterwards is the
 * sign that shared buffers and tables must be made again, buffers first.
 */
#include "run_until_it_ends.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/virtual_clock_host.h"
#include "shell/lookup_tables.h"
#include "shell/shared_buffers.h"

RunEnd RunUntilItEnds(const std::function<void()>& step) {
  RunEnd end;
  testing::internal::CaptureStderr();
  try {
    step();
  } catch (const ProcessExit& exit) {
    end.status = exit.status;
  }
  end.errors = testing::internal::GetCapturedStderr();
  SetDosFaults({});
  if (Vertices == nullptr) {
    AllocateSharedBuffers();
    BuildTrigTables();
    BuildSquareRowSqrtTables();
  }
  return end;
}
