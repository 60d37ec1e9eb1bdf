// Keeps the pose's angles within one turn.
#include "pipeline/object_pose.h"
#include "shell/program_sequence.h"

// Each angle AND 1023, taken as unsigned 16-bit: negative angles come back
// into 0-1023 as well.
void WrapAngles() {
  AngleA = static_cast<int16_t>(static_cast<uint16_t>(AngleA) & 1023u);
  AngleB = static_cast<int16_t>(static_cast<uint16_t>(AngleB) & 1023u);
  AngleC = static_cast<int16_t>(static_cast<uint16_t>(AngleC) & 1023u);
}
