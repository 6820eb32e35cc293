/*
 * Converts between a tone's attributes and the editor's control values, builds automatic tone
 * names and reads a tone's zoom and offset ranges. It also swaps a manager's tone for an edited
 * copy. For pattern tones it turns an image into an inverted grey channel and draws that channel
 * back, shrunk to fit a surface. ToneAttrOfControls stores the line width so that ToneLineWidthOf
 * gives the same width back. This keeps a tone round-tripping through the controls.
 */
#include "main/toolwindow/toneEditorRules.h"

#include <algorithm>
#include <new>

#include "main/raster/color.h"
#include "main/toolwindow/presetPopupRules.h"
#include "main/ui/numMngr.h"

SToneAttr ToneEditorStartAttr() {
  SToneAttr attr;
  ToneAttrInit(attr);
  attr.pattern = tptRound;
  attr.dpi = 300;
  attr.line = 55;
  attr.percent = 10;
  attr.degree = 0;
  attr.band = 10;
  attr.genName = true;
  return attr;
}

// Adds a half and truncates toward zero, so 2.5 gives 3 and -1.7 gives -1.
int32_t ToneEditorRound(float AValue) {
  return int32_t(AValue + 0.5f);
}

float ToneLineWidthOf(const SToneAttr& AAttr) {
  // A line count of 0 would divide by zero, so the default width is returned instead.
  if (AAttr.line == 0) return kToneEdLineWidthDefault;
  return AAttr.dpi / AAttr.line;
}

TToneControls ToneControlsOf(const CPatObj& ATone) {
  TToneControls c;
  // Only a generated tone carries attributes. For any other pattern only the name is filled and
  // AutoName is off; every other control keeps its default.
  if (const auto* tone = dynamic_cast<const CPat8Tone*>(&ATone)) {
    const SToneAttr& a = tone->toneAttr;
    c.Pattern = std::clamp<int32_t>(a.pattern, 0, kTonePatTypeCount - 1);
    c.LineWidth = ToneLineWidthOf(a);
    c.Degree = a.degree;
    c.Density = a.percent;
    c.Blur = float(a.band);
    c.AutoName = a.genName;
    c.Name = tone->name();
    return c;
  }
  c.AutoName = false;
  c.Name = ATone.name();
  return c;
}

SToneAttr ToneAttrOfControls(const TToneControls& AControls) {
  SToneAttr attr;
  ToneAttrInit(attr);
  attr.pattern = AControls.Pattern;
  // The line count is fixed and dpi is scaled by the width, so dpi / line in ToneLineWidthOf gives
  // the width back.
  attr.dpi = AControls.LineWidth * kToneEdLinesPerInch;
  attr.line = kToneEdLinesPerInch;
  attr.percent = AControls.Density;
  attr.degree = AControls.Degree;
  attr.band = ToneEditorRound(AControls.Blur);
  attr.genName = AControls.AutoName;
  attr.name = AControls.Name;
  return attr;
}

std::string ToneAutoName(const TToneControls& AControls) {
  // The interval goes through the numbers' own formatting, so it reads as
  // the edit beside it shows it.
  return GetTonePatternName(AControls.Pattern) + " " + FormatNumber("%1.4g", AControls.LineWidth) +
         "px " + std::to_string(int32_t(AControls.Degree)) + "° " +
         std::to_string(int32_t(AControls.Density)) + ", " +
         std::to_string(int32_t(AControls.Blur)) + "%";
}

TToneViewRanges ToneViewRangesOf(const CPatObj& ATone) {
  TToneViewRanges r;
  // Starts at 100..100, which stays in place if the tone sets no range.
  sRange zoom{100, 100};
  ATone.getZoomRange(zoom);
  r.Scale = ToneScaleRange(zoom);
  sSize ofs{0, 0};
  ATone.getOfsSize(ofs);
  // Negative offset limits are raised to 0.
  r.Offset = sSize{std::max(ofs.x, 0), std::max(ofs.y, 0)};
  return r;
}

std::unique_ptr<CPat8> MakeToneOfControls(CToneMngr& AManager, const TToneControls& AControls) {
  return AManager.createTone(ToneAttrOfControls(AControls), true, nullptr);
}

std::unique_ptr<CPat8> MakePatternOfPicture(CToneMngr& AManager, const TChannel& APicture,
                                            const std::string& AName) {
  std::unique_ptr<CPat8> pattern = AManager.createPattern(APicture, 100, TPoint{0, 0});
  if (pattern != nullptr) pattern->setName(AName);
  return pattern;
}

void SetToneViewValues(CPat8& ATone, bool AInvert, float ALeft, float ATop, float AScale) {
  ATone.Fnega = AInvert;
  ATone.ofs = TPoint{ToneEditorRound(ALeft), ToneEditorRound(ATop)};
  ATone.zoom = ToneEditorRound(AScale);
}

bool ReplaceToneAt(CToneMngr& AManager, int32_t AIndex, const CPat8& AWork) {
  if (!AManager.isValidIndex(AIndex)) return false;
  std::unique_ptr<CPat8> copy;
  try {
    // Copies through the concrete type, so a generated tone keeps its attributes in the copy.
    if (const auto* tone = dynamic_cast<const CPat8Tone*>(&AWork)) {
      copy = std::make_unique<CPat8Tone>(*tone);
    } else {
      copy = std::make_unique<CPat8>(AWork);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A copy whose image could not be made has none where the source has one.
  if (CDibCore::IsValid(&AWork.channel()) && !CDibCore::IsValid(&copy->channel())) return false;
  (void)copy->setNewID();
  // Read before the insert shifts the indices.
  const bool wasCurrent = AManager.getCurIndex() == AIndex;
  // The copy is inserted first and the old tone deleted second. If the insert fails, the old tone
  // is still in the manager.
  if (AManager.insertPattern(AIndex, std::move(copy)) != AIndex) return false;
  (void)AManager.deletePattern(AIndex + 1);
  // Deleting the current tone made its successor current; the copy is.
  if (wasCurrent) {
    (void)AManager.setCurPat(AIndex);
  } else {
    (void)AManager.makeModifiedPattern();
  }
  AManager.SetModified(true);
  return true;
}

bool TonePictureOfImage(const TMTC& ASource, TChannel& APicture) {
  if (!CDibCore::IsValid(&ASource) || ASource.Width() < 1 || ASource.Height() < 1) return false;
  TChannel picture;
  // The conversion writes into a local channel, so APicture is left as it was when any step fails.
  if (!picture.Resize(ASource.Width(), ASource.Height()) || !CDibCore::IsValid(&picture)) {
    return false;
  }
  for (int32_t y = 0; y < ASource.Height(); ++y) {
    for (int32_t x = 0; x < ASource.Width(); ++x) {
      const sBGRA* p = ASource.pixelAt(x, y);
      *picture.seek(x, y) = uint8_t(255 - GetLuminanceRGB(p->R, p->G, p->B));
    }
  }
  return APicture.Resize(picture.Width(), picture.Height()) && CDibCore::IsValid(&APicture) &&
         picture.Blt(APicture, 0, 0);
}

void DrawTonePicture(const TChannel& APicture, TMemoryGraphic& ASurface) {
  const int32_t pw = APicture.Width(), ph = APicture.Height();
  const int32_t sw = ASurface.Width(), sh = ASurface.Height();
  if (!CDibCore::IsValid(&APicture) || pw < 1 || ph < 1 || !ASurface.GetPrepared()) return;
  int64_t dw = pw, dh = ph;
  // The picture is only ever shrunk, never enlarged, and its aspect ratio is kept. For a 400 x 200
  // picture on a 100 x 100 surface, 400 * 100 > 200 * 100, so dw = 100 and dh = 50.
  if (dw > sw || dh > sh) {
    // The side that limits the shrinking keeps the surface's size.
    if (int64_t(pw) * sh > int64_t(ph) * sw) {
      dw = sw;
      dh = std::max<int64_t>(1, int64_t(ph) * sw / pw);
    } else {
      dh = sh;
      dw = std::max<int64_t>(1, int64_t(pw) * sh / ph);
    }
  }
  // Steps are source pixels per drawn pixel in 1/1024 units. In the example stepX = 400 * 1024 /
  // 100 = 4096, and the image is placed 25 rows down.
  const int64_t stepX = int64_t(pw) * 1024 / dw, stepY = int64_t(ph) * 1024 / dh;
  const int32_t left = int32_t((sw - dw) / 2), top = int32_t((sh - dh) / 2);
  const auto sample = [](int64_t i, int32_t k, int64_t step, int32_t limit) {
    // Takes four sample points per drawn pixel on each axis, with an offset of one eighth of a
    // step. For step 4096 and i = 0 these are source pixels 0, 1, 2 and 3. The result is clamped
    // to the picture.
    const int64_t pos = ((i * 4 + k) * step / 4 + step / 8) >> 10;
    return int32_t(std::clamp<int64_t>(pos, 0, limit - 1));
  };
  for (int64_t j = 0; j < dh; ++j) {
    for (int64_t i = 0; i < dw; ++i) {
      int32_t sum = 0;
      for (int32_t ky = 0; ky < 4; ++ky) {
        const int32_t y = sample(j, ky, stepY, ph);
        for (int32_t kx = 0; kx < 4; ++kx)
          sum += APicture.getColor(sample(i, kx, stepX, pw), y);
      }
      // The average of the 16 samples is inverted again, so the channel shows with its original
      // lightness.
      const auto grey = uint8_t(255 - sum / 16);
      ASurface.SetPixel(left + int32_t(i), top + int32_t(j), MakeColor32(grey, grey, grey, 255));
    }
  }
}
