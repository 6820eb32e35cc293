/*
 * Renders gradation and tone previews into a work graphic through a buffer image resized to match
 * it. The gradation preview clears the buffer to 0, draws the gradation into it and copies it over
 * work's pixels. The tone preview fills the buffer white, draws a generated or image tone as grey
 * pixels, then combines each colour channel of work with the buffer's grey through BlendMultiply.
 * Both previews return false and leave work untouched when the buffer cannot be matched to work.
 */
#include "main/brush/presetPreviewRender.h"

#include <cmath>
#include <cstdint>

#include "main/raster/channel.h"
#include "main/raster/imkit.h"

namespace {

// A buffer that is already the right size and valid is kept, so repeated previews do not
// reallocate.
bool SizeBuffer(TMTC& buffer, const TMemoryGraphic& work) {
  if (!work.GetPrepared()) return false;
  if (buffer.Width() == work.Width() && buffer.Height() == work.Height() &&
      CDibCore::IsValid(&buffer))
    return true;
  return buffer.Resize(work.Width(), work.Height()) && CDibCore::IsValid(&buffer);
}

// C++ % keeps the sign of v, so a negative remainder is moved up by n: v = -3, n = 8 gives 5. n
// must be positive.
int32_t WrapIndex(int64_t v, int32_t n) {
  const int64_t r = v % n;
  return int32_t(r < 0 ? r + n : r);
}

Cardinal Grey(int32_t v, bool negative) {
  // Without negative the value is inverted, so v = 255 gives black; alpha is always opaque.
  const Cardinal g = Cardinal(negative ? v : 255 - v) & 0xFFu;
  return 0xFF000000u | g << 16 | g << 8 | g;
}

// The halftone of a generated tone; false, buffer untouched, when it cannot be
// built.
bool FillGeneratedTone(TMTC& buffer, CToneMaker& maker, const CPat8Tone& tone) {
  const SToneAttr& a = tone.toneAttr;
  // Written as !(line > 0) so that a NaN line is refused together with zero and negative ones.
  if (!(a.line > 0.0f) || !std::isfinite(a.dpi)) return false;
  const Single pitch = Single(tone.zoom) * a.dpi / (a.line * 100.0f);
  if (!std::isfinite(pitch) || !maker.buildTone(a.pattern, pitch, a.degree, a.percent, a.band))
    return false;
  for (int32_t y = 0; y < buffer.Height(); ++y)
    for (int32_t x = 0; x < buffer.Width(); ++x) {
      const int32_t v = maker.getTone(x - tone.ofs.x, y - tone.ofs.y);
      buffer.pixelAt(x, y)->all = Grey(v, tone.Fnega);
    }
  return true;
}

// The image of an image tone at its zoom, tiled; false, buffer untouched,
// when the scaled image cannot be made.
bool FillImageTone(TMTC& buffer, const CPat8& tone) {
  const TChannel& img = tone.channel();
  if (!img.isEnable() || img.Width() <= 0 || img.Height() <= 0 || tone.zoom <= 0) return false;
  // Both sides scale by zoom / 100: zoom 50 on a 200 x 100 image gives 100 x 50.
  const int64_t w = int64_t(tone.zoom) * img.Width() / 100;
  const int64_t h = int64_t(img.Height()) * tone.zoom / 100;
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  const TChannel* source = &img;
  TChannel scaled;
  // Only a size change needs a scaled copy; otherwise the tone's own channel is read directly.
  if (w != img.Width() || h != img.Height()) {
    if (!scaled.Resize(int32_t(w), int32_t(h)) || !scaled.isEnable()) return false;
    CScaleImageCH scaler(img, &scaled);
    if (!scaler.scale(sBox{{{0, 0, img.Width(), img.Height()}}},
                      sBox{{{0, 0, int32_t(w), int32_t(h)}}}))
      return false;
    source = &scaled;
  }
  for (int32_t y = 0; y < buffer.Height(); ++y) {
    // Wrapping both coordinates tiles the image across the buffer, shifted by the tone's offset.
    const int32_t sy = WrapIndex(int64_t(y) - tone.ofs.y, int32_t(h));
    for (int32_t x = 0; x < buffer.Width(); ++x) {
      const int32_t sx = WrapIndex(int64_t(x) - tone.ofs.x, int32_t(w));
      buffer.pixelAt(x, y)->all = Grey(*source->seek(sx, sy), tone.Fnega);
    }
  }
  return true;
}

}  // namespace

bool RenderGradationPreview(TMemoryGraphic& work, TMTC& buffer, const CGradObj* gradation,
                            const SGradAttr& attr) {
  if (!SizeBuffer(buffer, work)) return false;
  // Pixels the gradation leaves unpainted, and all of them when gradation is null, reach work as
  // the zero colour.
  buffer.PixelFill(0);
  if (gradation != nullptr) (void)DrawGradation(buffer, *gradation, attr);
  for (int32_t y = 0; y < work.Height(); ++y) {
    TColor32* row = work.ScanLine(y);
    for (int32_t x = 0; x < work.Width(); ++x)
      row[x] = TColor32::FromBGRA(buffer.getColor(x, y));
  }
  return true;
}

bool RenderTonePreview(TMemoryGraphic& work, TMTC& buffer, CToneMaker& maker, const CPatObj* tone) {
  if (!SizeBuffer(buffer, work)) return false;
  buffer.PixelFill(0xFFFFFFFFu);
  if (tone != nullptr) {
    if (const auto* generated = dynamic_cast<const CPat8Tone*>(tone); generated != nullptr) {
      // A tone that cannot be built leaves the buffer all white.
      if (!FillGeneratedTone(buffer, maker, *generated)) buffer.PixelFill(0xFFFFFFFFu);
    } else if (const auto* image = dynamic_cast<const CPat8*>(tone); image != nullptr) {
      (void)FillImageTone(buffer, *image);
    }
  }
  for (int32_t y = 0; y < work.Height(); ++y) {
    TColor32* row = work.ScanLine(y);
    for (int32_t x = 0; x < work.Width(); ++x) {
      const sBGRA g{.all = buffer.getColor(x, y)};
      // Only the b, g and r channels are combined, so work keeps its own alpha.
      row[x].b = BlendMultiply(row[x].b, g.B, 1.0f);
      row[x].g = BlendMultiply(row[x].g, g.G, 1.0f);
      row[x].r = BlendMultiply(row[x].r, g.R, 1.0f);
    }
  }
  return true;
}
