// The lists' icons: the layer-set icons (collapsed and expanded) and the
// text-layer icon, each in the four sizes of the presentations that show
// them (lvListS 17, lvListM 25, lvListL 41 and lvText 11 pixels square), and
// the ruler list's icon of each ruler kind (25 pixels square). They are the
// program's own PNG resources ("Layerset_c_s" .. "Text_t",
// "Ruler_Pers1_m" .. "Ruler_Circle_m"), decoded once at start-up into 32-bit
// images with straight alpha and freed at the end. Main thread only.
//
// Before the start and after the end there are none: the lookups answer
// nullptr, which the list draws as nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/rulers/rulerData.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/qrType.h"

// Decodes the eighteen icons. False when they already exist, or when one could
// not be decoded (the others are kept).
bool StartLayerListIcons();
// Frees every icon; nothing when there are none.
void EndLayerListIcons();
[[nodiscard]] bool LayerListIconsStarted();

// The set icon of the presentation, collapsed or expanded; nullptr for a
// presentation without icons or before the start.
[[nodiscard]] const TMTC* LayerSetIcon(TListViewType AType, bool AExpanded);
// The text-layer icon of the presentation; nullptr likewise.
[[nodiscard]] const TMTC* TextLayerIcon(TListViewType AType);
// The icon of a ruler kind; nullptr for typeRulerUnknown, a kind out of
// range, or before the start.
[[nodiscard]] const TMTC* RulerIcon(TRulerType AType);

// Blends an icon onto the surface at (DX, DY), clipped to it: colour mixed
// by the icon's alpha, the surface's alpha kept.
void BlendListIcon(TMemoryGraphic& AImage, int32_t DX, int32_t DY, const TMTC& AIcon);
// The same, the icon centred in ARect (div truncating).
void BlendListIconCentred(TMemoryGraphic& AImage, const TRect& ARect, const TMTC& AIcon);

// The embedded bytes of a resource by name; false for a name the list does
// not have.
bool FindLayerListResource(std::string_view AName, const uint8_t*& AData, size_t& ASize);
