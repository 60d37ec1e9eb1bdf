// What happens when the X server goes away under the window (killed, its
// connection cut). Xlib's own reaction is exit(1): the exit handlers would
// then run SDL's clean-up, which waits for replies on the dead connection
// for ever. Instead the host is put right (terminal restored, drive C
// removed) without another word to the X server, a line says what happened,
// and the process ends at once with status 1.
//
//   EndProcessOnDisplayLoss(&RestoreHostWithoutDisplay);   // after SDL found the X display
#pragma once

// Installs Xlib's I/O error handler; `restore` must not use the display.
void EndProcessOnDisplayLoss(void (*restore)());
