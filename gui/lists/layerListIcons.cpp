/*
 * Turns the PNG resources listed in kLayerListIconPngs into bitmaps held in one program-wide
 * table. StartLayerListIcons must run before the lookups; until then, and after EndLayerListIcons,
 * every lookup answers nullptr. The lookups index the table by presentation slot, by expanded
 * state and by ruler kind. The blend helpers draw an icon with its alpha, row by row, at a point
 * or centred in a rectangle.
 */
#include "gui/lists/layerListIcons.h"

#include <array>
#include <memory>

#include "gui/widgets/pngLoad.h"
#include "main/ui/layerListGeometry.h"

namespace {

// One embedded PNG: its resource name and its encoded bytes.
struct TLayerListPng {
  const char* Name;
  const uint8_t* Data;
  size_t Size;
};

#include "layerListIconPngs.inc"

// Slots by LayerListIconSlot: lvListS, lvListM, lvListL, lvText.
constexpr std::array<std::array<const char*, 2>, 4> kSetNames = {{
    {"Layerset_c_s", "Layerset_e_s"},
    {"Layerset_c_m", "Layerset_e_m"},
    {"Layerset_c_b", "Layerset_e_b"},
    {"Layerset_c_t", "Layerset_e_t"},
}};
constexpr std::array<const char*, 4> kTextNames = {"Text_s", "Text_m", "Text_b", "Text_t"};
// By ruler kind 1 to 6.
constexpr std::array<const char*, 6> kRulerNames = {"Ruler_Pers1_m",    "Ruler_Pers2_m",
                                                    "Ruler_Pers3_m",    "Ruler_Parallel_m",
                                                    "Ruler_Radiant_m",  "Ruler_Circle_m"};

struct TIconTables {
  std::array<std::array<std::unique_ptr<TMTC>, 2>, 4> Sets;
  std::array<std::unique_ptr<TMTC>, 4> Texts;
  std::array<std::unique_ptr<TMTC>, 6> Rulers;
};

// Null means the icons are not started.
std::unique_ptr<TIconTables>& Tables() {
  static std::unique_ptr<TIconTables> tables;
  return tables;
}

// The resource decoded to a bitmap of its own size, its pixels copied with
// their alpha; nullptr when it cannot be.
std::unique_ptr<TMTC> LoadIcon(std::string_view AName) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindLayerListResource(AName, data, size)) return nullptr;
  TPngImage png;
  // A decode error or an empty image yields nullptr, and that table slot stays empty.
  if (LoadPngImage(data, size, png) != IMKDLLERR_NOTHING || png.Empty()) return nullptr;
  auto image = std::make_unique<TMTC>();
  if (!image->Resize(png.Width, png.Height)) return nullptr;
  for (int32_t y = 0; y < png.Height; ++y) {
    // The row offset is computed in size_t: row 3 of a 16-pixel-wide image starts at pixel 48.
    const TColor32* src = &png.Pixels[size_t(y) * size_t(png.Width)];
    for (int32_t x = 0; x < png.Width; ++x) {
      sBGRA* dst = image->pixelAt(x, y);
      dst->B = src[x].b;
      dst->G = src[x].g;
      dst->R = src[x].r;
      dst->A = src[x].a;
    }
  }
  return image;
}

}  // namespace

bool FindLayerListResource(std::string_view AName, const uint8_t*& AData, size_t& ASize) {
  // A linear search; a name listed twice resolves to its first entry.
  for (const TLayerListPng& png : kLayerListIconPngs) {
    if (AName == png.Name) {
      AData = png.Data;
      ASize = png.Size;
      return true;
    }
  }
  return false;
}

bool StartLayerListIcons() {
  // A second start is refused and keeps the tables already loaded.
  if (Tables() != nullptr) return false;
  auto tables = std::make_unique<TIconTables>();
  // The tables are kept even when some icons failed; the false answer reports it, and those
  // lookups give nullptr.
  bool all = true;
  for (size_t slot = 0; slot < kSetNames.size(); ++slot) {
    for (size_t expanded = 0; expanded < 2; ++expanded) {
      tables->Sets[slot][expanded] = LoadIcon(kSetNames[slot][expanded]);
      all = all && tables->Sets[slot][expanded] != nullptr;
    }
    tables->Texts[slot] = LoadIcon(kTextNames[slot]);
    all = all && tables->Texts[slot] != nullptr;
  }
  for (size_t kind = 0; kind < kRulerNames.size(); ++kind) {
    tables->Rulers[kind] = LoadIcon(kRulerNames[kind]);
    all = all && tables->Rulers[kind] != nullptr;
  }
  // The tables become visible only once every load has been tried.
  Tables() = std::move(tables);
  return all;
}

void EndLayerListIcons() { Tables().reset(); }

bool LayerListIconsStarted() { return Tables() != nullptr; }

const TMTC* LayerSetIcon(TListViewType AType, bool AExpanded) {
  const int32_t slot = LayerListIconSlot(AType);
  // A negative slot means the presentation has no icon row.
  if (slot < 0 || Tables() == nullptr) return nullptr;
  // Index 1 holds the expanded icon and index 0 the collapsed one.
  return Tables()->Sets[size_t(slot)][AExpanded ? 1 : 0].get();
}

const TMTC* TextLayerIcon(TListViewType AType) {
  const int32_t slot = LayerListIconSlot(AType);
  if (slot < 0 || Tables() == nullptr) return nullptr;
  return Tables()->Texts[size_t(slot)].get();
}

const TMTC* RulerIcon(TRulerType AType) {
  if (!IsKnownRulerType(AType) || Tables() == nullptr) return nullptr;
  // Kinds count from typeRulerPersOne, which maps to entry 0; IsKnownRulerType is checked first,
  // so the index stays within the six entries.
  return Tables()->Rulers[size_t(AType - typeRulerPersOne)].get();
}

void BlendListIcon(TMemoryGraphic& AImage, int32_t DX, int32_t DY, const TMTC& AIcon) {
  const int32_t w = AIcon.Width();
  const int32_t h = AIcon.Height();
  for (int32_t y = 0; y < h; ++y) {
    // Each source row is reached through pixelAt, so rows are blended one at a time as
    // 1-pixel-high strips.
    const auto* row = reinterpret_cast<const TColor32*>(AIcon.pixelAt(0, y));
    (void)AImage.BlendImage(DX, DY + y, w, 1, row, 0, 0, w, 1, LerpByteSingle, BlendKeep);
  }
}

void BlendListIconCentred(TMemoryGraphic& AImage, const TRect& ARect, const TMTC& AIcon) {
  // A 24-pixel icon in a 32-pixel-wide rectangle starts at Left + 4; an icon larger than the
  // rectangle starts before it.
  BlendListIcon(AImage, ARect.Left + (ARect.Right - ARect.Left - AIcon.Width()) / 2,
                ARect.Top + (ARect.Bottom - ARect.Top - AIcon.Height()) / 2, AIcon);
}
