// The pictures of the gradation and screen-tone thumbnails, rendered into the
// thumbnail's work surface through a 32-bit buffer of the same size.
#pragma once

#include "main/brush/gradation.h"
#include "main/brush/tone.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"

// buffer takes work's size; the gradation is drawn into it with attr (without
// one every pixel is 0, transparent black), and its pixels are copied into
// work unblended. False, work as it was, when work has no pixels or the
// buffer cannot take the size.
bool RenderGradationPreview(TMemoryGraphic& work, TMTC& buffer, const CGradObj* gradation,
                            const SGradAttr& attr);

// buffer takes work's size and is filled with opaque white. A generated tone
// (CPat8Tone) builds its halftone in maker at the pitch zoom * dpi / (line *
// 100) from its pattern, band, percent and degree; pixel (x, y) takes the
// halftone value v at (x - offset x, y - offset y). An image tone (CPat8) has
// its channel scaled to zoom percent and tiled from its offset. Each pixel
// becomes grey v when the tone is negative, else 255 - v. The buffer is then
// multiplied into work's colour, work's alpha kept. A tone whose halftone or
// scaled image cannot be made leaves the buffer white. False, work as it was,
// when work has no pixels or the buffer cannot take the size.
bool RenderTonePreview(TMemoryGraphic& work, TMTC& buffer, CToneMaker& maker, const CPatObj* tone);
