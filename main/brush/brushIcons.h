// The built-in brush-kind icons: ten 32 x 32 opaque pictures drawn for this
// program (resources/brushIcons), made once on first use and kept until
// exit. A new brush shows the icon of its paint mode until it gets its own.
#pragma once

#include <cstdint>

#include "main/brush/toolModel.h"

class TMTC;

inline constexpr int32_t kBrushIconSize = 32;

// The nine kind icons by index (low seven bits): 0 pencil, 1 watercolour,
// 2 blur, 3 eraser, 4 the blur picture again, 5 airbrush, 6 finger tip,
// 7 burn, 8 dodge. nullptr for another index or when memory ran out.
[[nodiscard]] const TMTC* GetBrushKindIcon(int32_t index);
// The spread icon, the one entry of its own table (index 0).
[[nodiscard]] const TMTC* GetSpreadBrushIcon(int32_t index);
// The icon of a paint mode: pmBlur1 kind 4, pencils 0, erasers 3,
// watercolours 1, airbrushes 5, pmBlur3 and pmBlur4 2, finger tips 6, burns
// 7, dodges 8, pmSpread4 the spread icon; nullptr for a value that names no
// paint mode.
[[nodiscard]] const TMTC* GetPaintModeIcon(TPaintMode pm);
