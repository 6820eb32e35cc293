// The floor filter's run and replay entries, in the shapes of filterReplay.h:
// the run records its texture images and event; a replay entry filters with
// the record as read and recording as asked (off from the player). AOut is
// left alone.
#pragma once

#include <cstdint>
#include <memory>

#include "main/events/eventFilterRecords.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class IFilterWindow;
class TFlowImage;
class TMTC;

// The event codes: the floor of the second generation and the current one.
inline constexpr uint8_t kFltCodeFloorOld = 40;
inline constexpr uint8_t kFltCodeFloor = 99;
// The side of the textures a floor makes from the layer.
inline constexpr int32_t kFloorTextureSide = 256;

// The current floor, recorded (its file textures first, then the event).
bool runFilterFloor(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const SFltFloor& AParam);

// Records of version 3 and above.
bool playFilterFloor(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, const SFltFloor& AParam);
// Records of versions 1 and 2.
bool playFilterFloorV1(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                       CBlockVMTC*& AOut, bool ARecord, const SFltFloor& AParam);
// Records of version 0: the infinite plane.
bool playFilterFloorOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord, const SFltFloor& AParam);
// By the record's version: 0 the infinite plane, 1 and 2 the older rows,
// above 2 the current ones.
bool playFloorByVersion(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord, const SFltFloor& AParam);

// The texture that stands in for one a floor record names but the replay
// lacks: for versions above 0 the rectangle ARect of AImage scaled into a
// 256 x 256 image, for version 0 a copy of the whole image. nullptr when it
// cannot be made.
[[nodiscard]] std::unique_ptr<TMTC> MakeFloorSubstitute(const TMTC& AImage, const sRect& ARect,
                                                        uint8_t AVersion);
