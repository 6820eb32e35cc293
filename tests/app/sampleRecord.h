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

// A long record for timing a render run: a paper of width x height with
// `layers` layers (every blend mode in turn, varied opacities), painted
// layer after layer by strokes of every paint level and every render mode
// of the version-4 and version-5 pens in turn, `samples` pen samples in all.
// The record is saved at recordPath. False when any step failed.
struct SLongRecord {
  int32_t width = 3000;
  int32_t height = 2000;
  int32_t layers = 20;
  int32_t samples = 50000;
  int32_t samplesPerStroke = 250;
};
[[nodiscard]] bool MakeLongRecord(const std::string& recordPath, const SLongRecord& shape = {});
