// Every master volume the show sets, as the sound device received it. The
// test program's link routes the device's set-master-volume operation through
// a recorder that notes the volume and passes the call on unchanged.
#pragma once

#include <vector>

// The volumes in the order they were set; tests clear it before they start.
extern std::vector<int> RecordedMasterVolumes;
