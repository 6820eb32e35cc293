// PNG files as the toolkit's pictures: the bytes of a file decoded by the
// imaging library into the record the icon routines draw (main/ui/pngIcon.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "main/imaging/imkDllErr.h"
#include "main/ui/pngIcon.h"

// Decodes the Size bytes of a PNG file into Png. HasAlpha is set when the file
// has an alpha channel (grey or colour with alpha) or a transparency chunk
// (transparent palette entries or a transparent colour). The decoder's
// errors (NO_SUPPORT for bytes that are no PNG, BROKEN_DATA, TOO_LARGE,
// NO_MEMORY; INVALID_PARAM for no bytes at Data); Png is left as it was on
// failure.
[[nodiscard]] ImkDllErr LoadPngImage(const uint8_t* Data, size_t Size, TPngImage& Png);
