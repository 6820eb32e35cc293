// The enumerations the shell shares with the windows and dialogs that have
// no home in a lower library yet. The file kinds (main/files/fileFormat.h),
// blend modes (main/raster/layerMode.h), edit commands and anchor places
// (main/ui/editCommands.h), stroke draw modes
// (main/brush/stroke.h), tool modes, paint levels and snap kinds (main/brush/toolModel.h)
// and air maps (main/brush/brushRecords.h) are declared where they are used
// first; the layer kinds, paper modes and event record kinds belong to the
// document and its layers.
#pragma once

#include <cstdint>
#include <string>

#include "main/ui/editCommands.h"

// The ordinals are stored in documents, events and preferences: never
// reorder.

// Which picture the colour picker reads.
enum TColorPickerSource : uint8_t { CPS_MERGEDIMAGE, CPS_ACTIVELAYER };

// Which colour the colour picker sets.
enum TColorPickerDst : uint8_t { CPD_FOREGROUND, CPD_BACKGROUND };

// What the magic wand looks at: the active layer or the merged picture.
enum wandOptTarget : uint8_t { wotLayer, wotVram };

// The row-by-row place (top left, top, top right, left, centre, right,
// bottom left, bottom, bottom right) of the pgType place with ordinal i:
// (i mod 3) * 3 + i div 3. Old event records store their anchors row by row.
// An ordinal outside 0 to 8 comes back unchanged, so that the caller's own
// range check still refuses it.
[[nodiscard]] int32_t ModeTableEntry(int32_t i);

// The caption of a warning box given none: "警告" and the application name,
// as "%s (%s)" (UTF-8).
[[nodiscard]] std::string WarningCaption();
