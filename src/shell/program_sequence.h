// The program sequence: start-up, the seven scenes, Shutdown.
#pragma once

#include <cstdint>

extern uint16_t ProgressCounter;
// The scene that runs now ("oxlin", "horblin", ...), or "start-up" before the first.
extern const char* CurrentSceneName;

// The whole run; never returns.
[[noreturn]] void RunProgram();
// Start-up steps 2-15 (text mode, up to the cleared palettes).
void RunStartUp();
// Steps 16-25: the show itself, ending in Shutdown.
[[noreturn]] void RunShow();
// Shutdown's clean-up without ending the process: the frame clock, the
// music, the buffers, the temporary files and drive C, then text mode.
void ReleaseRun();
// Ends every run: clean-up in the fixed order, then exit code 0.
[[noreturn]] void Shutdown();
// Shutdown with another exit status (a failure); same clean-up.
[[noreturn]] void ShutdownWithStatus(int status);
// Shutdown's clean-up, then the process dies of the signal.
[[noreturn]] void ShutdownForSignal(int signalNumber);
// True from StartFrameClock in the sequence until Shutdown stops the clock.
extern bool FrameClockRunning;

// A dot in the last text row, column ProgressCounter + 1.
void ShowProgressDot();
// AngleA, AngleB and AngleC AND 1023.
void WrapAngles();
void ExtractModule();
void DiscardModuleFile();
void DeleteTempFile(const char* fileName);
