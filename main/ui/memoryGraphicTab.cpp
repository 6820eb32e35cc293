#include "main/ui/memoryGraphic.h"

#include "main/raster/rectConvert.h"
#include "main/ui/appearance.h"
#include "main/ui/uiText.h"

namespace {

// Every tab is this high, whatever its text.
constexpr int32_t kTabHeight = 18;
// The tab ends are this wide; the text starts two pixels after the left one.
constexpr int32_t kTabEndWidth = 9;
constexpr int32_t kTextLeft = 11;
// A tab is its text's width plus the two ends, the text's indent and the
// pixel before the right end.
constexpr int32_t kTabExtraWidth = 21;

}  // namespace

bool TMemoryGraphic::DrawTabImage(std::u16string_view Str, sRect& ARect, uint32_t DTFormat,
                                  TTabState Active) {
  if (Active != tsDeactive && Active != tsActive) return false;
  TUIFont font;
  // Without any of the interface faces the text layer's own default face
  // serves; the choice failing is no reason to draw no tab.
  (void)SelectUIFont(font, SHIFTJIS_CHARSET);

  if ((DTFormat & DT_CALCRECT) != 0) {
    sRect r = SRectOf(0, 0, 1, 1);
    if (!DrawText(Str, r, font, SysColor32WindowText, DTFormat)) return false;
    r.y1 = kTabHeight;
    r.x1 += kTabExtraWidth;
    ARect = r;
    return true;
  }

  const TMemoryGraphic& tabEnd = AppearanceManager().GetTabImage(Active);
  if (!tabEnd.GetPrepared()) return false;
  sRect r;
  if (!CalcDrawRect(r, ARect)) return false;
  r.y1 = r.y0 + kTabHeight;
  const int32_t right = r.x1;

  const int32_t bodyRight = right - 1;
  if (!FillRectangle(SRectOf(kTabEndWidth, 0, bodyRight, 1), SysColor32WindowFrame, BlendCopy,
                     BlendCopy)) {
    return false;
  }
  if (!FillRectangle(SRectOf(kTabEndWidth, 1, bodyRight, 2),
                     Active == tsActive ? SysColor32BtnHighlight : SysColor32BtnFace, BlendCopy,
                     BlendCopy)) {
    return false;
  }
  if (!FillRectangle(SRectOf(kTabEndWidth, 2, bodyRight, kTabHeight), SysColor32BtnFace, BlendCopy,
                     BlendCopy)) {
    return false;
  }

  sRect textRect = SRectOf(kTextLeft, 2, bodyRight, kTabHeight);
  if (!DrawText(Str, textRect, font, SysColor32WindowText, DTFormat)) return false;

  const TColor32* ends = tabEnd.Seek(0, 0);
  const int32_t endsWidth = tabEnd.Width();
  const int32_t endsHeight = tabEnd.Height();
  if (!Copy(0, 0, kTabEndWidth, kTabHeight, ends, 0, 0, endsWidth, endsHeight)) return false;
  if (!Copy(right - kTabEndWidth, 0, kTabEndWidth, kTabHeight, ends, kTabEndWidth, 0, endsWidth,
            endsHeight)) {
    return false;
  }

  if (Active == tsDeactive) {
    // The base line that closes an inactive tab against the page below.
    if (!FillRectangle(SRectOf(kTabEndWidth, kTabHeight - 1, bodyRight, kTabHeight),
                       SysColor32BtnHighlight, BlendCopy, BlendCopy) ||
        !FillRectangle(SRectOf(kTabEndWidth, kTabHeight - 2, bodyRight, kTabHeight - 1),
                       SysColor32WindowFrame, BlendCopy, BlendCopy)) {
      return false;
    }
  }
  ARect = r;
  return true;
}
