// The program sequence: start-up, the seven scenes, Shutdown.
#pragma once

#include <cstdint>

extern uint16_t ProgressCounter;

// The whole run; never returns.
[[noreturn]] void RunProgram();
// Ends every run: clean-up in the fixed order, then exit code 0.
[[noreturn]] void Shutdown();
// Shutdown with another exit status (a signal, a failure); same clean-up.
[[noreturn]] void ShutdownWithStatus(int status);

// A dot in the last text row, column ProgressCounter + 1.
void ShowProgressDot();
// AngleA, AngleB and AngleC AND 1023.
void WrapAngles();
void ExtractModule();
void DiscardModuleFile();
void DeleteTempFile(const char* fileName);
