/*
 * Connects the floor filter to the run and replay paths. runFilterFloor runs FilterFloor4 through
 * RunFilter, and each play entry gives PlayFilter one of three floor callbacks, with the record
 * replayed through the core's EventFilter. playFloorByVersion chooses that callback from the
 * record's version. MakeFloorSubstitute builds a texture for a record whose texture cannot be
 * found.
 */
#include "main/filters/floorReplay.h"

#include <new>

#include "main/filters/filterCore.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/floorFilter.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"

namespace {
using filterrun::PlayFilter;
using filterrun::RunFilter;

// The three play entries share this path and differ only in the callback they pass.
bool PlayFloor(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, bool ARecord,
               fptrFilter4 AFilter, const SFltFloor& AParam) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, AFilter,
                    [&](CFlt4Core& c) { return c.EventFilter(AParam); });
}

}  // namespace

bool runFilterFloor(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const SFltFloor& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterFloor4,
                   [&](CFlt4Core& c) { return c.EventFilter(AParam); });
}

bool playFilterFloor(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     CBlockVMTC*& /*AOut*/, bool ARecord, const SFltFloor& AParam) {
  return PlayFloor(AWindow, AFlow, AIndex, ARecord, &FilterFloor4, AParam);
}

bool playFilterFloorV1(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                       CBlockVMTC*& /*AOut*/, bool ARecord, const SFltFloor& AParam) {
  return PlayFloor(AWindow, AFlow, AIndex, ARecord, &FilterFloor4_Old, AParam);
}

bool playFilterFloorOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& /*AOut*/, bool ARecord, const SFltFloor& AParam) {
  return PlayFloor(AWindow, AFlow, AIndex, ARecord, &FilterFloorOld, AParam);
}

bool playFloorByVersion(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord, const SFltFloor& AParam) {
  // Version 0 goes to the infinite plane and 1 and 2 to FilterFloor4_Old. Any other value goes to
  // the current FilterFloor4, so a version of 7 still replays with the current rows.
  switch (AParam.sfloor.version) {
    case 0:
      return playFilterFloorOld(AWindow, AFlow, AIndex, AOut, ARecord, AParam);
    case 1:
    case 2:
      return playFilterFloorV1(AWindow, AFlow, AIndex, AOut, ARecord, AParam);
    default:
      return playFilterFloor(AWindow, AFlow, AIndex, AOut, ARecord, AParam);
  }
}

std::unique_ptr<TMTC> MakeFloorSubstitute(const TMTC& AImage, const sRect& ARect,
                                          uint8_t AVersion) {
  try {
    // An empty source image gives nullptr for every version, before anything is allocated.
    if (AImage.Width() <= 0 || AImage.Height() <= 0) return nullptr;
    // Version 0 copies the whole image and ignores ARect, since the infinite plane uses its
    // textures at their own size.
    if (AVersion == 0) {
      auto copy = std::make_unique<TMTC>(AImage);
      if (!copy->isEnable()) return nullptr;
      return copy;
    }
    // 256 is a power of two within the 32768 that FilterFloor4 accepts. The texture is cleared to
    // 0 before the scaler writes into it.
    auto tex = std::make_unique<TMTC>(kFloorTextureSide, kFloorTextureSide);
    if (!tex->isEnable()) return nullptr;
    tex->PixelFill(0);
    CScaleImageTMTC scaler(AImage, tex.get());
    // The box takes ARect's corner and its size. ARect (10, 20)-(74, 84) becomes a 64 x 64 box,
    // which is stretched four times each way into the 256 square.
    const sBox src{{{ARect.x0, ARect.y0, ARect.x1 - ARect.x0, ARect.y1 - ARect.y0}}};
    const sBox dst{{{0, 0, kFloorTextureSide, kFloorTextureSide}}};
    if (!scaler.scale(src, dst)) return nullptr;
    return tex;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
