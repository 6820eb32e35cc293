/*
 * Turns the floor dialog's values into the floor record's parameter fields, so the dialog's own
 * run and the repeat write identical bytes for identical values.
 */
#include "main/filters/floorDialogValues.h"

Single FloorDegreesToRadians(int32_t ADegrees) {
  return Single(double(ADegrees) * 3.141592653589793 / 180.0);
}

void FloorParamFromValues(const SFloorDialogValues& AValues, const std::array<sSize, 2>& ASource,
                          SFltFloorParam& AParam) {
  SFltFloorParam& f = AParam;
  // The record is value-initialised first, so every field not assigned below, such as the reserved
  // words, keeps its default.
  f = SFltFloorParam{};
  f.x = AValues.x + kFloorCameraOffset;
  // Example: y 0 with ceiling 100 gives 100 x 0.5 = 50; y -100 gives 0 for any ceiling.
  f.y = Single(float(AValues.y + 100) * Single(float(AValues.skyheight) / 200.0f));
  f.z = AValues.z + kFloorCameraOffset;
  f.head = FloorDegreesToRadians(AValues.angle);
  f.pitch = FloorDegreesToRadians(AValues.pitch);
  f.bank = 0;
  f.eye2scr = AValues.eye2scr;
  f.skyheight = AValues.skyheight;
  f.alpha = AValues.alpha;
  f.farcol.B = AValues.color.B;
  f.farcol.G = AValues.color.G;
  f.farcol.R = AValues.color.R;
  f.farcol.A = 255;
  f.useOrgPic = AValues.useOrgPic ? 1 : 0;
  f.clear = AValues.clear ? 1 : 0;
  // Ceiling switch in bit 0, floor switch in bit 1: texOn {true, false} gives 1 and {true, true}
  // gives 3.
  f.texEnbFlag = uint8_t((AValues.texOn[0] ? 1 : 0) | (AValues.texOn[1] ? 2 : 0));
  f.texTypeFlag = uint8_t((AValues.texFile[0] ? 1 : 0) | (AValues.texFile[1] ? 2 : 0));
  f.drawfar = AValues.drawfar ? 1 : 0;
  f.version = kFloorRecordVersion;
  f.maxfar = uint8_t(AValues.maxfar);
  // The source sizes are cut to 16 bits.
  f.tex0w = uint16_t(ASource[0].x);
  f.tex0h = uint16_t(ASource[0].y);
  f.tex1w = uint16_t(ASource[1].x);
  f.tex1h = uint16_t(ASource[1].y);
}
