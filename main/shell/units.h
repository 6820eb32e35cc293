// Lengths in pixels and in physical units at a resolution, and the size and
// resolution limits the document dialogs enforce (new image, canvas size,
// resolution, print).
#pragma once

#include <cstdint>
#include <string_view>

#include "main/raster/geomRecords.h"

enum TUnitType : uint8_t { utpixel, utinch, utcm, utmm, utpercent };

// "pixel", "inch", "cm", "mm", "%" and "px", "in", "cm", "mm", "%"; empty
// for a value outside the enumeration.
[[nodiscard]] std::string_view UnitName(TUnitType Unit);
[[nodiscard]] std::string_view UnitShortName(TUnitType Unit);

// Value in From converted to To at Resolution pixels per inch, rounded to
// single precision:
//
//   from \ to   pixel         inch         cm             mm
//   pixel       v             v / r        v * 2.54 / r   v * 25.4 / r
//   inch        v * r         v            v * 2.54       v * 25.4
//   cm          v * r / 2.54  v / 2.54     v              v * 10
//   mm          v * r / 25.4  v / 25.4     v / 10         v
//
// The products and quotients are taken in double precision and rounded once.
// Percentages have no conversion: callers work them out against the size
// they refer to. False (Result untouched) for utpercent or a value outside
// the enumeration on either side, a Value that is not finite, a Resolution
// that is not above 0 where the conversion uses it (between pixels and a
// physical unit), and a result beyond the float range.
[[nodiscard]] bool ConvertUnit(TUnitType From, TUnitType To, Single Value, Single Resolution,
                               Single& Result);

// The smallest and largest document sides, 8 and 10000 pixels, in Unit at
// Resolution. False (outputs untouched) where ConvertUnit is.
[[nodiscard]] bool GetUnitSizeRange(Single& Minimum, Single& Maximum, TUnitType Unit,
                                    Single Resolution);

// The resolutions a document may take: 72 to 600 pixels per inch, and with
// a physical size (HasSize) of Inches also no fewer than 8 and no more than
// 10000 pixels on that side: Minimum = max(8 / Inches, 72), Maximum =
// min(10000 / Inches, 600), rounded to single precision. For a side so
// short or so long that no resolution keeps it within 8 to 10000 pixels,
// Minimum comes out above Maximum. False (outputs untouched) when HasSize
// and Inches is not a finite number above 0.
[[nodiscard]] bool GetResolutionRange(Single& Minimum, Single& Maximum, bool HasSize,
                                      Single Inches);
