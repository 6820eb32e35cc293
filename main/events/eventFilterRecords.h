// The records the filter events carry, filled by the filter that ran. What
// each value means is the filter's; the recorder stores what it receives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/raster/cellBits.h"
#include "main/raster/colorRec.h"

class TMTC;

// Packet groups of the filter events, by the number of 32-bit values they
// carry (0, 2, 4, 6), and of the filters with a parameter block.
inline constexpr uint8_t kEvGroupFilter0 = 32;
inline constexpr uint8_t kEvGroupFilter2 = 33;
inline constexpr uint8_t kEvGroupFilter4 = 34;
inline constexpr uint8_t kEvGroupFilter6 = 35;
inline constexpr uint8_t kEvGroupFilterComplex = 38;
// The code of the floor filter in the parameter-block group.
inline constexpr uint8_t kEvFilterFloor = 99;
// The state codes of the floor filter's two texture images.
inline constexpr uint8_t kEvFloorTexture0 = 128;
inline constexpr uint8_t kEvFloorTexture1 = 129;

// The head of a filter with a parameter block: the target layer and mask,
// the block's byte length (allLen), its item count and the length of one
// item, and eight values of the filter's own.
struct SEvFilterComplex {
  static constexpr uint32_t kSize = 50;
  uint16_t layer = 0;
  uint16_t select = 0;
  uint16_t allLen = 0;
  uint16_t count = 0;
  uint16_t eachLen = 0;
  uint32_t resv0 = 0;
  uint32_t resv1 = 0;
  LDATA data0{0}, data1{0}, data2{0}, data3{0}, data4{0}, data5{0}, data6{0}, data7{0};
};

// The floor filter's parameters, 63 bytes packed. texEnbFlag: bit 0 the
// ceiling texture (texture 0) is on, bit 1 the floor texture (texture 1);
// texTypeFlag: the same bits when the texture comes from an image file.
struct SFltFloorParam {
  static constexpr uint32_t kSize = 63;
  int32_t x = 0;
  Single y = 0;
  int32_t z = 0;
  Single head = 0;
  Single pitch = 0;
  Single bank = 0;
  int32_t eye2scr = 0;
  int32_t skyheight = 0;
  int32_t alpha = 0;
  sBGRA farcol{};
  uint8_t useOrgPic = 0;
  uint8_t clear = 0;
  uint8_t texEnbFlag = 0;
  uint8_t texTypeFlag = 0;
  uint8_t drawfar = 0;
  uint8_t version = 0;
  uint8_t maxfar = 0;
  uint16_t tex0w = 0, tex0h = 0, tex1w = 0, tex1h = 0;
  uint32_t resv3 = 0, resv4 = 0;
};

// A texture that is on and comes from an image file travels with the event:
// bit 0 of both flags for texture 0, bit 1 for texture 1.
[[nodiscard]] inline bool FloorTexture1Enabled(const SFltFloorParam& p) {
  return (p.texEnbFlag & p.texTypeFlag & 1) != 0;
}
[[nodiscard]] inline bool FloorTexture2Enabled(const SFltFloorParam& p) {
  return (p.texEnbFlag & p.texTypeFlag & 2) != 0;
}

// One texture of the floor filter: its resolution (recorded in 16 bits), its
// image (not owned) and the path of the file it came from.
struct SFltTexture {
  int32_t dpi = 0;
  const TMTC* tc = nullptr;
  std::u16string path;
};

struct SFltFloor {
  SFltFloorParam sfloor;
  SFltTexture stex[2];
};

// The parts of the image packet (state code 128 or 129) that carries a floor
// texture: the 22-byte head (the filter's layer index AIndex, the size, no
// layer header) and the rest (the texture's path as its name, then the pixels
// top-down). False, both parts empty, for a texture without an image or one
// too large for its packet; a floor filter that needs it then records nothing.
[[nodiscard]] bool StoreFloorTexture(const SFltTexture& tex, int32_t AIndex,
                                     std::vector<uint8_t>& fixed, std::vector<uint8_t>& pixels);
