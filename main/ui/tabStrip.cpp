/*
 * Builds each tab's two captioned pictures, places the shown tabs with LayoutTabs, and paints them
 * into the strip image. At the same time it stamps each tab's index into a hit map of the same
 * size, so TabAt reads back whichever tab is drawn topmost at a point. Layout runs only inside
 * Redraw, so tab Left values are current only after a redraw.
 */
#include "main/ui/tabStrip.h"

#include <cmath>
#include <new>

#include "main/raster/rectConvert.h"
#include "main/raster/ttc.h"
#include "main/ui/appearance.h"
#include "main/ui/uiText.h"

namespace {

// The slanted ends of neighbouring tabs lie over each other.
constexpr int32_t kTabOverlap = 9;
constexpr int32_t kFirstTabLeft = 4;
// Room kept right of the last tab before the tabs close up.
constexpr int32_t kRightReserve = 38;
constexpr uint32_t kTabTextFormat = DT_SINGLELINE | DT_VCENTER;

}  // namespace

// ---- TGraphicTabObject ----

TGraphicTabObject::TGraphicTabObject(std::u16string_view Caption) {
  for (TTabState state : {tsDeactive, tsActive}) {
    TMemoryGraphic& g = FImages[state == tsActive ? 1 : 0];
    g.SetColor(Color32Clear);
    // Measuring needs a surface with pixels.
    if (!g.SetSize(1, 1)) return;
    sRect r = SRectOf(0, 0, 0, 0);
    // The first call only measures the caption into r (DT_CALCRECT); the surface is then sized to
    // that extent and the caption drawn for real.
    if (!g.DrawTabImage(Caption, r, kTabTextFormat | DT_CALCRECT, state) ||
        !g.SetSize(r.x1 - r.x0, r.y1 - r.y0) ||
        !g.DrawTabImage(Caption, r, kTabTextFormat, state)) {
      // On a failure the picture is reset to an empty clear surface and the loop stops, so no
      // later state is drawn.
      g = TMemoryGraphic(Color32Clear);
      return;
    }
  }
}

bool TGraphicTabObject::GetPrepared() const {
  return FImages[0].GetPrepared() && FImages[1].GetPrepared();
}

// ---- Layout ----

void LayoutTabs(std::span<TTabPlace> Tabs, int32_t StripWidth) {
  int64_t x = kFirstTabLeft;
  for (TTabPlace& t : Tabs) {
    if (!t.Display) continue;
    t.Left = int32_t(x);
    x += int64_t(t.Width) - kTabOverlap;
  }
  // Example: three shown tabs 100 wide get Left 4, 95 and 186, and x ends at 277; in a strip 250
  // wide v = 65 and step = 32.5, so the shifts are 0, 33 and 65.
  const int64_t v = x + kRightReserve - StripWidth;
  if (v < 0 || Tabs.size() < 2) return;
  const double step = double(v) / double(Tabs.size() - 1);
  int32_t k = 0;
  for (TTabPlace& t : Tabs) {
    if (!t.Display) continue;
    // k counts only shown tabs while step divides by every tab, so hidden tabs make the last shift
    // fall short of v.
    t.Left -= int32_t(std::trunc(double(k) * step + 0.5));
    ++k;
  }
}

// ---- TGraphicTabStrip ----

TGraphicTabStrip::TGraphicTabStrip() : FImage(SysColor32BtnFace), FTabHit(Color32Clear) {}

int32_t TGraphicTabStrip::AddTab(std::u16string_view Caption) {
  if (GetCount() >= kMaxTabs) return -1;
  try {
    // The tab is built before it joins FItems, so a failed picture or allocation leaves the strip
    // unchanged.
    auto tab = std::make_unique<TGraphicTabObject>(Caption);
    if (!tab->GetPrepared()) return -1;
    FItems.push_back(std::move(tab));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  Redraw();
  return GetCount() - 1;
}

int32_t TGraphicTabStrip::RemoveTab(int32_t Index) {
  if (!IsValidIndex(Index)) return -1;
  FItems.erase(FItems.begin() + Index);
  Redraw();
  return Index;
}

bool TGraphicTabStrip::SetActiveIndex(int32_t Index) {
  if (Index == FActiveIndex) return false;
  FActiveIndex = Index;
  Redraw();
  return true;
}

void TGraphicTabStrip::SetSize(int32_t Width, int32_t Height) {
  (void)FImage.SetSize(Width, Height);
  (void)FTabHit.SetSize(Width, Height);
  Redraw();
}

void TGraphicTabStrip::Layout() {
  std::vector<TTabPlace> places;
  places.reserve(FItems.size());
  for (const auto& t : FItems)
    places.push_back(TTabPlace{t->Width(), t->GetDisplay(), t->GetLeft()});
  LayoutTabs(places, FImage.Width());
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->SetLeft(places[i].Left);
}

void TGraphicTabStrip::DrawTab(int32_t Index, TTabState State, int32_t Top) {
  const TGraphicTabObject& tab = *FItems[size_t(Index)];
  if (!tab.GetDisplay()) return;
  const TMemoryGraphic& img = tab.Image(State);
  const int32_t left = tab.GetLeft();
  (void)FImage.BlendImage(left, Top, img.Width(), img.Height(), img, 0, 0, LerpByteSingle,
                          BlendKeep);
  const TColor32 mark = TabHitColor(Index);
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) {
      // Each pixel with nonzero alpha overwrites the hit map, so a tab drawn later claims the
      // pixels it shares with earlier ones, just as it covers them in the image.
      if (img.Seek(x, y)->a != 0) FTabHit.SetPixel(left + x, Top + y, mark);
    }
  }
}

void TGraphicTabStrip::Redraw() {
  if (!FImage.Clear() || !FTabHit.Clear()) return;
  sRect band = SRectOf(0, 0, FImage.Width(), FImage.Height());
  if (!FItems.empty()) band.y1 = band.y0 + FItems.front()->Height() + 1;
  if (!FImage.DrawRectangle(band, 1, SysColor32BtnShadow, SysColor32BtnHighlight, LerpByteSingle,
                            LerpByteSingle) ||
      !FImage.DrawRectangle(SRectOf(band.x0 + 1, band.y0 + 1, band.x1 - 1, band.y1 - 1), 1,
                            SysColor32WindowFrame, LerpByteSingle, LerpByteSingle)) {
    return;
  }
  // An invalid active index leaves only the framed band; with no tabs, every index is invalid.
  if (!IsValidIndex(FActiveIndex)) return;
  Layout();
  const int32_t top = band.y0 + 1;
  // Left of the active tab the order is ascending and right of it descending, so each tab nearer
  // the active one lies over its outer neighbour; the active one goes last, on top.
  for (int32_t i = 0; i < FActiveIndex; ++i)
    DrawTab(i, tsDeactive, top);
  for (int32_t i = GetCount() - 1; i > FActiveIndex; --i)
    DrawTab(i, tsDeactive, top);
  DrawTab(FActiveIndex, tsActive, top);
}

int32_t TGraphicTabStrip::TabAt(int32_t X, int32_t Y) const {
  return TabFromHitColor(FTabHit.GetPixelClamped(X, Y));
}
