// A text font as the font engine selects it.
#pragma once

#include "main/fonts/fontEngine.h"
#include "main/text/textData.h"

[[nodiscard]] inline SFontRequest FontRequestOf(const TFont& f) {
  return SFontRequest{f.Name, f.Charset, f.Size, f.Style};
}
