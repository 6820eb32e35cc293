/*
 * Draws a preset thumbnail: two nested one-pixel outlines, then the preset's picture at (2, 2),
 * either over a checkerboard or copied.
 */
#include "main/ui/presetPreviewLook.h"

#include "main/ui/appearance.h"

sRect PresetPreviewRect(int32_t w, int32_t h) {
  // A control of 4 or less on a side gets the empty rectangle at (2, 2). For example, 10 x 8 gives
  // (2, 2)-(8, 6).
  if (w <= 4 || h <= 4) return sRect{2, 2, 2, 2};
  return sRect{2, 2, w - 2, h - 2};
}

bool ComposePresetPreview(TMemoryGraphic& image, const TMemoryGraphic& work,
                          const TPresetPreviewLook& look) {
  if (!image.GetPrepared()) return false;
  sRect r{0, 0, image.Width(), image.Height()};
  (void)image.DrawRectangle(r, 1, SysColor32BtnShadow, BlendCopy, BlendKeep);
  r = sRect{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
  (void)image.DrawRectangle(r, 1, SysColor32Window, BlendCopy, BlendKeep);
  r = sRect{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
  // The frame stays drawn and the result is still true when no inner area is left or work is not
  // prepared.
  if (r.x1 <= r.x0 || r.y1 <= r.y0 || !work.GetPrepared()) return true;
  if (look.UseCheckBoard) {
    (void)image.FillCheckBoard(r, look.CheckSize, look.CheckColor1, look.CheckColor2, BlendCopy,
                               BlendKeep);
    (void)image.BlendImage(r.x0, r.y0, work.Width(), work.Height(), work, 0, 0, LerpByteSingle,
                           BlendKeep);
  } else {
    (void)image.BlendImage(r.x0, r.y0, work.Width(), work.Height(), work, 0, 0, BlendCopy,
                           BlendCopy);
  }
  return true;
}
