// The value rules of the tone editor: what its controls show of a tone, the
// tone they make, the automatic name, the working tone put back into the
// collection at its place, and a picture turned into an image pattern and
// shown shrunk in the shape box. The window (gui/toolwindow/toneEditor.h)
// only moves values between these and its controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/brush/tone.h"
#include "main/brush/toneMngr.h"
#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"

// ---- The controls' ranges and defaults
inline constexpr float kToneEdScaleMin = 1, kToneEdScaleMax = 200, kToneEdScaleDefault = 100;
inline constexpr float kToneEdOffsetMax = 99;
inline constexpr float kToneEdLineWidthMin = 4, kToneEdLineWidthMax = 128,
                       kToneEdLineWidthDefault = 8;
inline constexpr float kToneEdDegreeMin = 0, kToneEdDegreeMax = 90, kToneEdDegreeDefault = 0;
inline constexpr float kToneEdDensityMin = 1, kToneEdDensityMax = 99, kToneEdDensityDefault = 10;
inline constexpr float kToneEdBlurMin = 0, kToneEdBlurMax = 40, kToneEdBlurDefault = 10;
inline constexpr int32_t kToneEdNameMaxLength = 100;
// A line interval of v pixels is made as a tone of dpi v * 40 at 40 lines.
inline constexpr float kToneEdLinesPerInch = 40;

// What the pattern controls of the editor hold.
struct TToneControls {
  int32_t Pattern = tptRound;  // the type box's index
  float LineWidth = kToneEdLineWidthDefault;
  float Degree = kToneEdDegreeDefault;
  float Density = kToneEdDensityDefault;
  float Blur = kToneEdBlurDefault;
  bool AutoName = true;
  std::string Name;
};

// The working tone the editor starts with before any tone is selected.
[[nodiscard]] SToneAttr ToneEditorStartAttr();

// A control value taken to the nearest integer as the editor stores it:
// trunc(v + 0.5) (the values are never negative).
[[nodiscard]] int32_t ToneEditorRound(float AValue);

// The line interval a generated tone shows: dpi / line, the default 8 when
// line is 0.
[[nodiscard]] float ToneLineWidthOf(const SToneAttr& AAttr);

// The controls for a tone of the collection: a generated tone's attributes;
// an image pattern gives the defaults, its name and no automatic name.
[[nodiscard]] TToneControls ToneControlsOf(const CPatObj& ATone);

// The attributes of the tone the controls make: dpi line interval * 40 at
// 40 lines, band the blur to the nearest integer.
[[nodiscard]] SToneAttr ToneAttrOfControls(const TToneControls& AControls);

// "%s %1.4gpx %d%s %d, %d%%" of the pattern's short name, the line
// interval, the angle, "°", the density and the blur (each truncated): the
// defaults read "円(網) 8px 0° 10, 10%".
[[nodiscard]] std::string ToneAutoName(const TToneControls& AControls);

// What the general group shows of a tone: the scale's range (the zoom
// range's minimum at most 100, its maximum at least 100 and at most 200)
// and the largest offsets.
struct TToneViewRanges {
  sRange Scale{1, 200};
  sSize Offset{0, 0};
};
[[nodiscard]] TToneViewRanges ToneViewRangesOf(const CPatObj& ATone);

// A new generated tone of the controls made by the collection; nullptr when
// the attributes cannot make one (or memory runs out).
[[nodiscard]] std::unique_ptr<CPat8> MakeToneOfControls(CToneMngr& AManager,
                                                        const TToneControls& AControls);
// A new image pattern of the picture at zoom 100 named AName; nullptr for a
// picture without pixels or when memory runs out.
[[nodiscard]] std::unique_ptr<CPat8> MakePatternOfPicture(CToneMngr& AManager,
                                                          const TChannel& APicture,
                                                          const std::string& AName);
// The general group's values on the working tone: negative, the offset and
// the zoom each to the nearest integer.
void SetToneViewValues(CPat8& ATone, bool AInvert, float ALeft, float ATop, float AScale);

// A copy of the working tone of the same kind (a generated tone stays one)
// under a new identity takes the place of the tone at AIndex; the
// collection's order, its current index and the current tone's working copy
// follow. The copy goes in before the old tone goes, so a failure (an
// invalid index, no memory) leaves the collection as it was: false.
[[nodiscard]] bool ReplaceToneAt(CToneMngr& AManager, int32_t AIndex, const CPat8& AWork);

// The 8-bit picture of an image pattern: 255 minus the luminance
// (R * 19595 + G * 38469 + B * 7472) >> 16 of each pixel, so dark is ink.
// False, APicture unchanged, for a source without pixels or when memory
// runs out.
[[nodiscard]] bool TonePictureOfImage(const TMTC& ASource, TChannel& APicture);

// The picture drawn centred into the surface, at 1:1 when it fits, else
// shrunk with its aspect kept; each drawn pixel averages 4 x 4 samples of
// the picture (in 1/1024 steps, clamped to it) and shows 255 minus the
// average as opaque grey. Nothing for a picture without pixels.
void DrawTonePicture(const TChannel& APicture, TMemoryGraphic& ASurface);
