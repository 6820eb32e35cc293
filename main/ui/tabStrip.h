// The toolkit's tab strip without a window: tabs with slanted ends drawn
// from their captions, laid out along a framed band so that neighbours
// overlap by their ends (pushed closer when the strip is too narrow), one of
// them active and drawn on top, and a hit map that tells which tab a point
// of the strip shows. The strip only selects; its owner shows the page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "main/ui/color32.h"
#include "main/ui/memoryGraphic.h"

// One tab: its caption drawn inactive and active, both pictures 18 pixels
// high and the caption's width plus 21 wide, transparent outside the tab.
class TGraphicTabObject {
 public:
  explicit TGraphicTabObject(std::u16string_view Caption);

  // Both pictures were made: false without a text layer or memory.
  [[nodiscard]] bool GetPrepared() const;
  [[nodiscard]] const TMemoryGraphic& Image(TTabState State) const {
    return FImages[State == tsActive ? 1 : 0];
  }
  [[nodiscard]] int32_t Width() const { return FImages[0].Width(); }
  [[nodiscard]] int32_t Height() const { return FImages[0].Height(); }

  // A tab that is not shown keeps its index but takes no place.
  [[nodiscard]] bool GetDisplay() const { return FDisplay; }
  void SetDisplay(bool Value) { FDisplay = Value; }
  // The x of the tab in the strip, set by the layout.
  [[nodiscard]] int32_t GetLeft() const { return FLeft; }
  void SetLeft(int32_t Value) { FLeft = Value; }

 private:
  TMemoryGraphic FImages[2];
  bool FDisplay = true;
  int32_t FLeft = 0;
};

// A tab as the layout sees it.
struct TTabPlace {
  int32_t Width = 0;
  bool Display = true;
  int32_t Left = 0;
};

// Shown tabs get Left from x = 4 on, each the previous one's Left plus its
// width less 9 (the slanted ends overlap). When the strip is too narrow, that
// is v = the x after the last tab + 38 - StripWidth is not below 0, and there
// are at least two tabs, the k-th shown tab after the first moves left by
// trunc(k * v / (n - 1) + 0.5), n counting every tab, shown or not, so the
// first stays and the overlap is spread evenly. Hidden tabs keep their Left.
void LayoutTabs(std::span<TTabPlace> Tabs, int32_t StripWidth);

// The hit map's pixel for a tab: the index in blue, green and red (low byte
// first) with alpha 255. Pixels of no tab have alpha 0.
[[nodiscard]] constexpr TColor32 TabHitColor(int32_t Index) {
  return MakeColor32(uint8_t(Index), uint8_t(Index >> 8), uint8_t(Index >> 16), 255);
}
// The tab a hit map pixel stands for; -1 for one of no tab.
[[nodiscard]] constexpr int32_t TabFromHitColor(TColor32 C) {
  return C.a == 0 ? -1 : int32_t(C.b) | int32_t(C.g) << 8 | int32_t(C.r) << 16;
}

class TGraphicTabStrip {
 public:
  // The most tabs the hit map can tell apart.
  static constexpr int32_t kMaxTabs = 1 << 24;

  TGraphicTabStrip();

  // Appends a tab for the caption and redraws; its index, or -1 (nothing
  // changed) when its pictures cannot be made or the strip is full.
  int32_t AddTab(std::u16string_view Caption);
  // Deletes the tab, closing the gap, and redraws, so the picture and the
  // hit map never show a tab that is gone; the active index stays as it is.
  // The index, or -1 for an invalid one.
  int32_t RemoveTab(int32_t Index);
  [[nodiscard]] bool IsValidIndex(int32_t Index) const { return Index >= 0 && Index < GetCount(); }
  [[nodiscard]] int32_t GetCount() const { return int32_t(FItems.size()); }
  [[nodiscard]] const TGraphicTabObject& Tab(int32_t Index) const { return *FItems[size_t(Index)]; }

  [[nodiscard]] int32_t GetActiveIndex() const { return FActiveIndex; }
  // Stores a different index and redraws; true when it changed. Any index is
  // taken: one that names no tab draws the strip without tabs.
  bool SetActiveIndex(int32_t Index);

  // Both surfaces take the size (sides below 1 become 1) and the strip is
  // redrawn.
  void SetSize(int32_t Width, int32_t Height);
  // Clears both surfaces and draws the band's sunken frame; with a valid
  // active index the layout runs and the shown tabs are drawn: those before
  // the active one in index order, those after it from the last down, the
  // active one last, each marked in the hit map where it is not transparent.
  void Redraw();

  // The tab shown at (X, Y), clamped into the strip; -1 where none is.
  [[nodiscard]] int32_t TabAt(int32_t X, int32_t Y) const;

  [[nodiscard]] const TMemoryGraphic& Image() const { return FImage; }
  [[nodiscard]] const TMemoryGraphic& HitMap() const { return FTabHit; }

 private:
  void Layout();
  void DrawTab(int32_t Index, TTabState State, int32_t Top);

  std::vector<std::unique_ptr<TGraphicTabObject>> FItems;
  TMemoryGraphic FImage;
  TMemoryGraphic FTabHit;
  int32_t FActiveIndex = 0;
};
