// The first generation of filter algorithms, kept so that old painting-event
// records replay pixel for pixel. Unlike the current filters they take the
// layer and the document's active mask directly and change the layer's tiles
// in place:
// - the weight of layer pixel (x, y) is the mask's value at the pixel moved by
//   the mask's offset to the layer (mask view position minus layer view
//   position), 0 outside the mask image, 255 when the mask has no image;
// - the filters that read neighbours (the pixel matrices, the blurs, the
//   mosaic) and the noise read a copy of the layer made before the run
//   (ASource), with coordinates clamped into the image;
// - the pixel matrices, the blurs, the noise, the mosaic and the grayscale
//   walk the whole layer image; the table filters and the hue and saturation
//   walk the filter rectangle (GetFilterRect), or its intersection with
//   ARect when one is given (ARect then receives it).
//
// Every filter runs in bands of rows over APool (nullptr: the process's
// pool); the pixels never depend on the number of threads.
#pragma once

#include <cstdint>

#include "main/raster/cellBits.h"
#include "main/raster/geomRecords.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;

namespace platform {
class BandPool;
}

// 3 x 3 weights applied through their middle row to the vertical neighbours
// only: FilterKernel9 gives (9 p - above - below) / 7, FilterKernel3
// 3 p - above - below, per channel, alpha included, truncated and limited to
// 0..255, written with the layer's alpha kept. False, nothing changed, when
// the selection leaves nothing of the layer.
[[nodiscard]] bool FilterKernel9(const CBlockVMTC& ASource, CLayerData& ALayer,
                                 const CMaskData* AMask, platform::BandPool* APool = nullptr);
[[nodiscard]] bool FilterKernel3(const CBlockVMTC& ASource, CLayerData& ALayer,
                                 const CMaskData* AMask, platform::BandPool* APool = nullptr);

// The motion blur: trunc(3 L) + 1 taps from +L to -L pixels along the angle
// (radians), steps of 2/3 pixel in 16.16. With AProtect the alpha is kept,
// otherwise the averaged alpha is combined in. L <= 0 changes nothing and
// answers true; a distance or an angle that is not finite, or a distance
// whose tap count passes 2^31, answers false with nothing changed.
[[nodiscard]] bool FilterMotionBlur(const CBlockVMTC& ASource, CLayerData& ALayer,
                                    const CMaskData* AMask, Single ADistance, Single AAngle,
                                    bool AProtect, platform::BandPool* APool = nullptr);
// The radial blur around (ACenterX, ACenterY): 2 A + 1 taps whose spread
// grows with the distance from the centre. A <= 0 changes nothing and
// answers true; a centre so far from the layer that the tap offsets would
// not fit 64 bits answers false with nothing changed.
[[nodiscard]] bool FilterRadialBlur(const CBlockVMTC& ASource, CLayerData& ALayer,
                                    const CMaskData* AMask, int32_t AAmount, int32_t ACenterX,
                                    int32_t ACenterY, bool AProtect,
                                    platform::BandPool* APool = nullptr);
// Noise of the filters' generator seeded with 0, drawn in raster order over
// the whole image; pixels with alpha 0 or weight 0 draw nothing. Each drawing
// pixel adds Random(R) - R div 2 to all three channels (AMono) or one draw
// per channel (red, green, blue). The process-wide generator is left where a
// sequential run leaves it. Always true, unless memory or a tile runs out.
[[nodiscard]] bool FilterNoise(const CBlockVMTC& ASource, CLayerData& ALayer,
                               const CMaskData* AMask, bool AMono, int32_t ARange,
                               platform::BandPool* APool = nullptr);
// Cells of ACell x ACell pixels from the layer's origin, each the
// alpha-weighted average of its pixels, written over its pixels with the
// lock's writer. Where a cell passes the image its positions are clamped into
// it: the edge pixels count once per position in the average and take one
// write per position. A cell size below 2, or a selection that leaves nothing
// of the layer, answers false with nothing changed.
[[nodiscard]] bool FilterMosaic(const CBlockVMTC& ASource, CLayerData& ALayer,
                                const CMaskData* AMask, int32_t ACell, bool AProtect,
                                platform::BandPool* APool = nullptr);

// The table filters: the same 256-entry table for red, green and blue,
// applied with ApplyColorTables.
// Levels 2..254, else false and nothing changed.
[[nodiscard]] bool FilterPosterize(CLayerData& ALayer, const CMaskData* AMask, int32_t ALevels,
                                   sRect* ARect = nullptr, platform::BandPool* APool = nullptr);
// Input black, midpoint and white, output black and white.
[[nodiscard]] bool FilterLevels(CLayerData& ALayer, const CMaskData* AMask, int32_t ALo,
                                int32_t AMid, int32_t AHi, int32_t AOutLo, int32_t AOutHi,
                                sRect* ARect = nullptr, platform::BandPool* APool = nullptr);
// Brightness and contrast as a power curve.
[[nodiscard]] bool FilterPowerCurve(CLayerData& ALayer, const CMaskData* AMask, int32_t AContrast,
                                    int32_t ABrightness, sRect* ARect = nullptr,
                                    platform::BandPool* APool = nullptr);
// Every pixel with alpha > 0 takes the grey of its luminance.
[[nodiscard]] bool FilterGrayscale(CLayerData& ALayer, const CMaskData* AMask,
                                   sRect* ARect = nullptr, platform::BandPool* APool = nullptr);
// Hue shift in degrees, saturation and lightness -100..100 (values beyond
// are taken as the nearest end).
[[nodiscard]] bool FilterHueSaturation(CLayerData& ALayer, const CMaskData* AMask, int32_t AHue,
                                       int32_t ASaturation, int32_t ALightness,
                                       sRect* ARect = nullptr, platform::BandPool* APool = nullptr);

using TLegacyTable = uint8_t[256];
// Every pixel of the filter rectangle (or its intersection with ARect) with
// alpha > 0 and weight m > 0 takes (red[R], green[G], blue[B]) with coverage
// m, its alpha kept. False when the rectangle is empty.
[[nodiscard]] bool ApplyColorTables(CLayerData& ALayer, const CMaskData* AMask,
                                    const TLegacyTable& ARed, const TLegacyTable& AGreen,
                                    const TLegacyTable& ABlue, sRect* ARect = nullptr,
                                    platform::BandPool* APool = nullptr);

// The tables of the filters above, for the tests.
namespace legacydetail {
// False for levels outside 2..254.
bool PosterizeTable(int32_t ALevels, TLegacyTable& ATable);
// A white equal to the midpoint maps v = mid = hi to the output white.
void LevelsTable(int32_t ALo, int32_t AMid, int32_t AHi, int32_t AOutLo, int32_t AOutHi,
                 TLegacyTable& ATable);
void PowerCurveTable(int32_t AContrast, int32_t ABrightness, TLegacyTable& ATable);
// 16.16 saturation table and lightness curve.
void HueSaturationTables(int32_t ASaturation, int32_t ALightness, int32_t (&ASat)[256],
                         int32_t (&ACurve)[256]);
}  // namespace legacydetail
