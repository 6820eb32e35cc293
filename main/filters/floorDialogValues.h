// The floor dialog's values in the units it shows them, and the record's
// parameter bytes they stand for. The dialog builds its record from its
// controls through this, and the repeat of the floor from the values of the
// last confirmed run, so both give the same bytes for the same values.
#pragma once

#include <array>
#include <cstdint>

#include "main/events/eventFilterRecords.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"

// The record version the dialog and the repeat write.
inline constexpr uint8_t kFloorRecordVersion = 3;
// The camera's x and z are the dialog's values plus this.
inline constexpr int32_t kFloorCameraOffset = 50;

struct SFloorDialogValues {
  // Camera: x and z -50 to 50, height y -100 to 100; heading and pitch in
  // degrees.
  int32_t x = 0, y = 0, z = 0;
  int32_t angle = 0, pitch = 0;
  // Projection distance and ceiling height in percent of the selection's
  // larger side; fog opacity in percent and its distance.
  int32_t eye2scr = 100;
  int32_t skyheight = 100;
  int32_t alpha = 100;
  int32_t maxfar = 50;
  // The fog colour's blue, green and red (its alpha is not read).
  sBGRA color{};
  // Fog toward transparency instead of the colour; drawn to infinity; the
  // layer image kept under the planes.
  bool clear = true;
  bool drawfar = true;
  bool useOrgPic = true;
  // Ceiling (0) and floor (1): shown, and textured from an image file.
  std::array<bool, 2> texOn{true, true};
  std::array<bool, 2> texFile{false, false};
};

// The heading or pitch in degrees as the record's radians: degrees x pi /
// 180 rounded to one Single.
[[nodiscard]] Single FloorDegreesToRadians(int32_t ADegrees);

// The record's 63 bytes for AValues, ASource giving the source sizes of
// textures 0 and 1: x and z plus 50, y = (y + 100) x Single(ceiling / 200)
// in single precision, the angles in radians, bank 0, the texture switches
// and file flags as bits 0 and 1, version 3, the reserved words 0.
void FloorParamFromValues(const SFloorDialogValues& AValues, const std::array<sSize, 2>& ASource,
                          SFltFloorParam& AParam);
