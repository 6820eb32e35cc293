// The floor record the filter tests run: a viewpoint, a far colour and two
// textures, from image files or made from the layer.
#pragma once

#include <cstdint>

#include "main/events/eventFilterRecords.h"
#include "main/filters/filterRecords.h"
#include "main/raster/tmtc.h"

namespace filtertest {

// AFromFile says which textures come from image files (bit 0 the ceiling,
// bit 1 the floor); the ceiling is described at 72 dpi, the floor at 350.
inline SFltFloor SampleFloorRecord(uint8_t AFromFile) {
  SFltFloor r{};
  InitFltFloor(r);
  SFltFloorParam& f = r.sfloor;
  f.x = 23;
  f.y = 18.0f;
  f.z = 41;
  f.head = 0.4f;
  f.pitch = -0.15f;
  f.eye2scr = 70;
  f.skyheight = 45;
  f.alpha = 80;
  f.farcol.all = 0xFF5070A0u;
  f.texEnbFlag = 3;
  f.texTypeFlag = AFromFile;
  f.drawfar = 1;
  f.version = 3;
  f.maxfar = 40;
  r.stex[0].dpi = 72;
  r.stex[1].dpi = 350;
  return r;
}

// Both textures from files: ACeiling and AGround, 64 x 32, at their paths.
inline SFltFloor SampleFileFloorRecord(const TMTC* ACeiling, const TMTC* AGround) {
  SFltFloor r = SampleFloorRecord(3);
  r.sfloor.tex0w = r.sfloor.tex1w = 64;
  r.sfloor.tex0h = r.sfloor.tex1h = 32;
  r.stex[0] = SFltTexture{72, ACeiling, u"/textures/ceiling.png"};
  r.stex[1] = SFltTexture{350, AGround, u"/textures/ground.png"};
  return r;
}

}  // namespace filtertest
