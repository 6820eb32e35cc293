// The arithmetic of the progress dialog, kept apart from its window so that
// it is checked without a screen. A long operation counts Steps of work and
// reports how far it got as a percent of its steps.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// The step count an operation may announce: at least one, so that the
// percent never divides by zero (an operation of no steps shows 0%).
[[nodiscard]] int32_t ProgressSteps(int32_t Steps);

// Value as a percent of Steps (at least 1): Value * 100 div Steps, truncated,
// with the product taken in 64 bits (in 32 it turns negative past 21,474,836
// steps). The window shows only 0..100: anything above 99 reads 100 (the last
// step of a count that does not divide 100 still ends at 100%), anything
// below 0 reads 0.
[[nodiscard]] int32_t ProgressPercent(int32_t Value, int32_t Steps);

// Value advanced by Delta, held at the ends of the 32-bit range instead of
// wrapping round.
[[nodiscard]] int32_t ProgressAdvance(int32_t Value, int32_t Delta);

// A window of Width x Height centred on Area: the left edge at Area's left +
// (Area's width - Width) div 2, the top likewise.
[[nodiscard]] sRect CentredRect(const sRect& Area, int32_t Width, int32_t Height);

// Where the progress window (its frame, Width x Height) goes: centred on
// Owner's frame, or on the primary monitor without an owner, then moved onto
// the monitor that holds that centre (main/ui/monitors.h).
[[nodiscard]] sRect ProgressDlgRect(const sRect* Owner, int32_t Width, int32_t Height);
