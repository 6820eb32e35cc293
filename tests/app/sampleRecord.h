// The sample record that `make run` renders: a 1024 x 768 picture painted in
// code the way a user paints it, recorded, and saved as a record file. The
// generator is deterministic (fixed clocks), so the bundled file can be
// checked against it.
#pragma once

#include <string>

// Paints and records the sample, saves the record at recordPath and the
// merged picture of that moment as a PNG at picturePath. False when any
// step failed.
[[nodiscard]] bool MakeSampleRecord(const std::string& recordPath,
                                    const std::string& picturePath);
