// The view zoom's steps. A view's scale is an integer in units where 36000 is
// 100 %, from 1125 (1/32) to 1152000 (32 times); the zoom commands, the
// grabber's buttons and its snapping all walk the same 23 steps.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kZoomScale100 = 36000;

inline constexpr std::array<int32_t, 23> kZoomSteps = {
    1125,  1500,  2250,  3000,   4500,   6000,   9000,   12000,  18000,  24000,  27000,  36000,
    48000, 54000, 72000, 108000, 144000, 216000, 288000, 432000, 576000, 864000, 1152000};

// AScale becomes the first step above it; at or beyond the last step it stays.
void NextZoomStep(int32_t& AScale);
// AScale becomes the last step below it; at or below the first step it stays.
void PrevZoomStep(int32_t& AScale);
