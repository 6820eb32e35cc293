/*
 * Gathers every colour change (the stroke, the tool cell, the colour view's cell, the picker and
 * the three number edits) into the tool cell through ChangeColor, then UpdateColorViewLocked
 * pushes the tool cell's colours back out to the colour cell, the picker, the edits and the host.
 * Each handler checks psColorUpdate in the shared palette status and holds it with a TPaletteGuard
 * while it runs, so the OnChange callbacks the controls fire during an update return at once
 * instead of recursing. Each of the four picker kinds remembers its last space in FColSpaces: a
 * kind switch saves the old kind's space and restores the new one's. The menus are built as
 * TColorMenuItem data from the static tables.
 */
#include "main/toolwindow/toolColorState.h"

#include "main/toolwindow/colorPicker.h"
#include "main/toolwindow/swatch.h"

namespace {

// The factors pi/180 and 180/pi convert between the model's radian hues and the degrees the hue
// edit shows.
constexpr double kDegToRad = 0.017453292519943295769;
constexpr double kRadToDeg = 57.295779513082320877;

// The spaces in the order the menus list them, with the colour view's
// accelerators.
struct TSpaceItem {
  TColorPickerSpace Space;
  const char* Name;
  const char* Accelerator;
};
// AppendSpaceItems places separators by index in this table: index 2 (V/HS) ends the HSV group and
// index 5 (L/HS) ends the HSL group, so reordering moves the separators. ColorSpaceOfMenuItem
// matches the Name column.
constexpr TSpaceItem kSpaceItems[] = {
    {cpHSV, "H/SV", "(&U)"}, {cpSHV, "S/HV", "(&S)"}, {cpVHS, "V/HS", "(&V)"},
    {cpHSL, "H/SL", "(&E)"}, {cpSHL, "S/HL", "(&T)"}, {cpLHS, "L/HS", "(&L)"},
    {cpRGB, "R/GB", "(&R)"}, {cpGRB, "G/RB", "(&G)"}, {cpBRG, "B/RG", "(&B)"},
};

// Captions by kind (rows) and space (columns, in TColorPickerSpace order).
constexpr const char* kSpaceCaptions[4][9] = {
    {"R/GB", "G/RB", "B/RG", "H/SV", "S/HV", "V/HS", "H/SL", "S/HL", "L/HS"},
    {"RGB", "RGB", "RGB", "HSV", "HSV", "HSV", "HSL", "HSL", "HSL"},
    {"RGB", "RGB", "RGB", "HSV", "HSV", "HSV", "HSL", "HSL", "HSL"},
    {"R/GB", "G/RB", "B/RG", "H/SV", "S/HV", "V/HS", "H/SL", "S/HL", "L/HS"},
};

// The Alt-click cycles by kind; a space maps to the next one, -1 ends.
constexpr int8_t kCycles[4][9] = {
    // area and slider: all nine in order
    {cpGRB, cpBRG, cpHSV, cpSHV, cpVHS, cpHSL, cpSHL, cpLHS, cpRGB},
    // slider: RGB -> HSV -> HSL -> RGB
    {cpHSV, -1, -1, cpHSL, -1, -1, cpRGB, -1, -1},
    // triangle: HSV <-> HSL
    {-1, -1, -1, cpHSL, -1, -1, cpHSV, -1, -1},
    // circle and slider: SHV -> VHS -> SHL -> LHS -> SHV
    {-1, -1, -1, -1, cpVHS, cpSHL, -1, cpLHS, cpSHV},
};

// One picker-kind choice of the colour view's menu; PopColorPopup uses the caption as the item's
// name too.
struct TKindItem {
  int32_t Kind;
  const char* Caption;
};
constexpr TKindItem kKindItems[] = {
    {kColorPickerKindArea, "エリアとスライダ(&A)"},
    {kColorPickerKindTriangle, "色相環とエリア(&H)"},
    {kColorPickerKindCircle, "色相環とスライダ(&C)"},
    {kColorPickerKindSlider, "スライダ(&S)"},
};

// The four kinds index the rows of kSpaceCaptions and kCycles and the slots of FColSpaces, so any
// other value is rejected before indexing.
[[nodiscard]] bool ValidKind(int32_t AKind) {
  return AKind >= 0 && AKind < 4;
}

// Host stroke colours are 24-bit, so the top byte is forced to 0xFF to get an opaque colour:
// 0x12345678 becomes 0xFF345678.
[[nodiscard]] TColorPickerValue Color24ToPickerColor(Cardinal AColour) {
  return Color32ToPickerColor(TColor32::FromBGRA((AColour & 0x00FFFFFFu) | 0xFF000000u));
}

// Scales a 0..1 unit to a byte, rounding half up through truncation (valid for non-negative
// input): 0.5 gives 127.5 + 0.5 = 128.
[[nodiscard]] float ByteValue(float AUnit) {
  return float(int32_t(double(AUnit) * 255 + 0.5));
}
// Same rounding to a percent: 0.256 gives 25.6 + 0.5 = 26.1, truncated to 26.
[[nodiscard]] float PercentValue(float AUnit) {
  return float(int32_t(double(AUnit) * 100 + 0.5));
}

// The space items of a menu for a picker kind, with the separators after
// the HSV group (kinds 0 and 3) and after the HSL group (kind 0).
void AppendSpaceItems(std::vector<TColorMenuItem>& AItems, int32_t AKind,
                      TColorPickerSpace ACurrent, bool AAccelerators) {
  // Spaces the kind cannot show are still appended but hidden, so every kind's menu has the same
  // items in the same order.
  const TColorPickerSpaces supported = ColorPickerKindSpaces(AKind);
  for (size_t i = 0; i < std::size(kSpaceItems); ++i) {
    const TSpaceItem& s = kSpaceItems[i];
    TColorMenuItem item;
    item.Kind = TColorMenuItem::Space;
    item.Name = s.Name;
    item.Caption = ColorSpaceMenuCaption(AKind, s.Space);
    if (AAccelerators) item.Caption += s.Accelerator;
    item.SpaceValue = s.Space;
    item.Visible = ColorPickerSpaceIn(supported, s.Space);
    item.Checked = s.Space == ACurrent;
    AItems.push_back(item);
    if (i == 2 || i == 5) {
      TColorMenuItem sep;
      sep.Kind = TColorMenuItem::Separator;
      // Kinds 1 and 2 get neither separator visible.
      sep.Visible = i == 2 ? (AKind == 0 || AKind == 3) : AKind == 0;
      AItems.push_back(sep);
    }
  }
}

}  // namespace

std::string ColorSpaceMenuCaption(int32_t AKind, TColorPickerSpace ASpace) {
  // cpLHS is the table's last column; spaces past it and kinds outside 0..3 get an empty caption
  // instead of an out-of-range read.
  if (!ValidKind(AKind) || ASpace > cpLHS) return {};
  return kSpaceCaptions[AKind][ASpace];
}

// Matches the fixed Name, not the caption, since captions differ by kind and may carry
// accelerators. ASpace is left untouched on false.
bool ColorSpaceOfMenuItem(const std::string& AName, TColorPickerSpace& ASpace) {
  for (const TSpaceItem& s : kSpaceItems) {
    if (AName == s.Name) {
      ASpace = s.Space;
      return true;
    }
  }
  return false;
}

// The space is the column of kCycles: for kind 1, cpHSV (column 3) gives cpHSL, while cpGRB
// (column 1) holds -1 and stays cpGRB.
TColorPickerSpace NextColorSpaceInCycle(int32_t AKind, TColorPickerSpace ASpace) {
  if (!ValidKind(AKind) || ASpace > cpLHS) return ASpace;
  const int8_t next = kCycles[AKind][ASpace];
  return next < 0 ? ASpace : TColorPickerSpace(next);
}

// Each kind starts on its default space and the picker on kind 0's, matching FColSampKind = 0. The
// lambdas capture this, which is why copying is deleted; every control change ends in ChangeColor
// tagged with its sender.
TToolColorState::TToolColorState(TPaletteStatus& APalStat, IToolColorHost& AHost)
    : FPalStat(APalStat), FHost(AHost) {
  for (int32_t k = 0; k < 4; ++k)
    FColSpaces[size_t(k)] = ColorPickerKindDefaultSpace(k);
  SetPickerSpace(FColSpaces[0]);
  FToolCell.OnChange = [this] { ChangeColor(TColorSender::ToolCell); };
  FToolCell.OnActivePartChange = [this] { ChangeColor(TColorSender::ToolCell); };
  FColorCell.OnChange = [this] { ChangeColor(TColorSender::ColorCell); };
  FColorCell.OnActivePartChange = [this] { ChangeColor(TColorSender::ColorCell); };
  FColSamp.OnChange = [this](TColorManager&) { ChangeColor(TColorSender::Picker); };
  NumCol1.OnChange = [this](TNumMngr&) { ChangeColor(TColorSender::NumCol1); };
  NumCol2.OnChange = [this](TNumMngr&) { ChangeColor(TColorSender::NumCol2); };
  NumCol3.OnChange = [this](TNumMngr&) { ChangeColor(TColorSender::NumCol3); };
}

TToolColorState::~TToolColorState() = default;

void TToolColorState::ExChangeColors() {
  FToolCell.ExchangeColors();
}

void TToolColorState::ApplyCellExchange(TTwinColorCellModel& ACell) {
  // With the host's CellExchange on, picking the background part swaps the colours and makes the
  // foreground active, so the former background colour becomes the foreground. The part change it
  // causes meets the held guard and does not re-enter.
  if (FHost.CellExchange() && ACell.GetActivePart() == tccBackgroundColor) {
    ACell.ExchangeColors();
    ACell.SetActivePart(tccForegroundColor);
  }
}

// Only the first, outermost call does work; calls made while psColorUpdate is held, including
// those the setters below cause, return here.
void TToolColorState::ChangeColor(TColorSender ASender) {
  if (FPalStat.Contains(psColorUpdate)) return;
  TPaletteGuard guard(FPalStat, psColorUpdate);
  switch (ASender) {
    case TColorSender::Stroke:
      FToolCell.SetForegroundColor(Color24ToPickerColor(FHost.StrokeDrawColor()));
      FToolCell.SetBackgroundColor(Color24ToPickerColor(FHost.StrokeBgColor()));
      break;
    case TColorSender::ToolCell:
      ApplyCellExchange(FToolCell);
      break;
    case TColorSender::ColorCell:
      ApplyCellExchange(FColorCell);
      // The colour view's cell wins: its active part and both colours are copied into the tool
      // cell.
      FToolCell.SetActivePart(FColorCell.GetActivePart());
      FToolCell.SetForegroundColor(FColorCell.GetForegroundColor());
      FToolCell.SetBackgroundColor(FColorCell.GetBackgroundColor());
      break;
    case TColorSender::Picker:
      FToolCell.SetSelectColor(FColSamp.GetColors());
      break;
    case TColorSender::NumCol1:
    case TColorSender::NumCol2:
    case TColorSender::NumCol3: {
      const TColorPickerSpace space = FColSamp.Space();
      // All three edits are read whichever one changed, because the selected colour is set from
      // the full triple.
      const float v1 = NumCol1.GetValue(), v2 = NumCol2.GetValue(), v3 = NumCol3.GetValue();
      // Model 0 is RGB, whose edits hold bytes 0..255; otherwise the hue is in degrees and the
      // other two in percent. For example HSV 120, 50, 100 becomes 2.094 rad, 0.5, 1.0.
      if (ColorPickerModel(space) == 0) {
        FToolCell.SetSelectColors(space, v1 / 255, v2 / 255, v3 / 255);
      } else {
        FToolCell.SetSelectColors(space, float(v1 * kDegToRad), v2 / 100, v3 / 100);
      }
      break;
    }
  }
  // A change coming from the stroke is not sent to the open font window; every other sender passes
  // the new foreground, opaque.
  if (ASender != TColorSender::Stroke && FHost.FontWindowOpen()) {
    FHost.SetFontWindowColor(PickerColorToColor32(FToolCell.GetForegroundColor(), 255));
  }
  // The refresh runs under the guard taken above, so the controls it sets do not report back.
  UpdateColorViewLocked();
}

// Callable both from inside a guarded handler and from outside: inside it refreshes directly,
// outside it takes the guard first.
void TToolColorState::UpdateColorView() {
  if (FPalStat.Contains(psColorUpdate)) {
    UpdateColorViewLocked();
    return;
  }
  TPaletteGuard guard(FPalStat, psColorUpdate);
  UpdateColorViewLocked();
}

void TToolColorState::UpdateColorViewLocked() {
  const TColorPickerValue fgv = FToolCell.GetForegroundColor();
  const TColorPickerValue bgv = FToolCell.GetBackgroundColor();
  const TColor32 fg = PickerColorToColor32(fgv, 255);
  const TColor32 bg = PickerColorToColor32(bgv, 255);

  FColorCell.SetActivePart(FToolCell.GetActivePart());
  FColorCell.SetForegroundColor(fgv);
  FColorCell.SetBackgroundColor(bgv);
  TColorPickerValue sel = FToolCell.GetSelectColor();
  // The picker keeps its own space; only the colour comes from the tool cell's selected colour.
  sel.space = FColSamp.Space();
  FColSamp.SetColors(sel);

  const TColorPickerSpace space = FColSamp.Space();
  switch (ColorPickerModel(space)) {
    case 0:
      LblCol = {"R", "G", "B"};
      // The RGB edits are fixed byte ranges stepping by 1 without wrap-around.
      NumCol1.SetWrapAround(false);
      NumCol1.SetAmount(1.0f);
      (void)NumCol1.SetValues(ByteValue(sel.rgb[0]), 0, 255);
      (void)NumCol2.SetValues(ByteValue(sel.rgb[1]), 0, 255);
      (void)NumCol3.SetValues(ByteValue(sel.rgb[2]), 0, 255);
      break;
    default: {
      const bool hsv = ColorPickerModel(space) == 1;
      const float* m = hsv ? sel.hsv : sel.hsl;
      LblCol = {"H", "S", hsv ? "V" : "L"};
      (void)NumCol1.SetValues(NumCol1.GetValue(), -999, 999);
      (void)NumCol1.SetWraps(nullptr, true, 0, 360);
      NumCol1.SetAmount(3.0f);
      // The model keeps hues as -pi..pi (blue is -120 degrees); the edit
      // shows 0..360, so the rounding half up works on the shown degrees
      // and -119.5 does not truncate to -119 and wrap to 241.
      double degrees = double(m[0]) * kRadToDeg;
      if (degrees < 0) degrees += 360;
      // For example -1.5 rad is -85.9 degrees, shifted to 274.1 and rounded to 274.
      NumCol1.SetValue(float(int32_t(degrees + 0.5)));
      (void)NumCol2.SetValues(PercentValue(m[1]), 0, 100);
      (void)NumCol3.SetValues(PercentValue(m[2]), 0, 100);
      break;
    }
  }

  // The gradient list and preferences take 32-bit colours; the stroke takes them with the alpha
  // byte masked off to 24 bits.
  FHost.SetGradientColors(fg, bg);
  FHost.SetStrokeColors(fg.bgra() & 0x00FFFFFFu, bg.bgra() & 0x00FFFFFFu);
  FHost.SetPreferenceColors(fg, bg);
}

// ---- Picker kinds and spaces ----

void TToolColorState::SetPickerSpace(TColorPickerSpace ASpace) {
  // Only the space changes; the picker's current colours are kept.
  TColorPickerValue v = FColSamp.GetColors();
  v.space = ASpace;
  FColSamp.SetColors(v);
}

void TToolColorState::ChangeColorPickerKind(int32_t AKind, TColorPickerSpace ASpace) {
  // Takes no guard itself; every caller already holds psColorUpdate. A space the new kind cannot
  // show falls back to that kind's default before the host swaps the picker control.
  FColSampKind = AKind;
  TColorPickerSpace space = ASpace;
  if (!ColorPickerSpaceIn(ColorPickerKindSpaces(AKind), space)) {
    space = ColorPickerKindDefaultSpace(AKind);
  }
  SetPickerSpace(space);
  FHost.ColorPickerKindChanged(AKind);
}

void TToolColorState::SetColSampKind(int32_t AKind, TColSampSender ASender) {
  // A re-entrant call or a kind outside 0..3 changes nothing.
  if (FPalStat.Contains(psColorUpdate) || !ValidKind(AKind)) return;
  TPaletteGuard guard(FPalStat, psColorUpdate);
  if (FColSampKind != AKind) {
    // The leaving kind's space is saved so returning to it restores it.
    FColSpaces[size_t(FColSampKind)] = FColSamp.Space();
    ChangeColorPickerKind(AKind, FColSpaces[size_t(AKind)]);
    // Only a menu choice asks the host to press the kind's button.
    if (ASender == TColSampSender::MenuItem) FHost.PressColorPickerKindButton(AKind);
  } else if (ASender == TColSampSender::AltButton) {
    SetPickerSpace(NextColorSpaceInCycle(AKind, FColSamp.Space()));
  }
  UpdateColorViewLocked();
}

void TToolColorState::LoadSettings(int32_t AKind, int32_t ASpace, bool ASliderColorChange) {
  // The slider colouring is stored even when an update is in progress and the rest is skipped.
  FSliderColorChange = ASliderColorChange;
  if (FPalStat.Contains(psColorUpdate)) return;
  const int32_t kind = ValidKind(AKind) ? AKind : 0;
  TPaletteGuard guard(FPalStat, psColorUpdate);
  // The current kind's space is saved before switching, as in SetColSampKind; here the button is
  // pressed whatever the kind.
  FColSpaces[size_t(FColSampKind)] = FColSamp.Space();
  ChangeColorPickerKind(kind, TColorPickerSpace(ASpace));
  FHost.PressColorPickerKindButton(kind);
  UpdateColorViewLocked();
}

void TToolColorState::ColSpaceChange(const std::string& AItemName) {
  TColorPickerSpace space{};
  // Re-entrant calls and names that are not space items return before the guard is taken.
  if (FPalStat.Contains(psColorUpdate) || !ColorSpaceOfMenuItem(AItemName, space)) return;
  // The menu hides the spaces the picker cannot show; one reaching here
  // anyway leaves the picker as it is.
  if (!ColorPickerSpaceIn(ColorPickerKindSpaces(FColSampKind), space)) return;
  TPaletteGuard guard(FPalStat, psColorUpdate);
  SetPickerSpace(space);
  UpdateColorViewLocked();
}

std::vector<TColorMenuItem> TToolColorState::PopColSampPopup() const {
  std::vector<TColorMenuItem> items;
  // The picker's own menu shows spaces without accelerators.
  AppendSpaceItems(items, FColSampKind, FColSamp.Space(), false);
  return items;
}

std::vector<TColorMenuItem> TToolColorState::PopColorPopup() const {
  std::vector<TColorMenuItem> items;
  for (const TKindItem& k : kKindItems) {
    TColorMenuItem item;
    item.Kind = TColorMenuItem::KindChoice;
    item.Caption = k.Caption;
    // Kind and slider items are identified by their caption, as they have no separate name.
    item.Name = k.Caption;
    item.PickerKind = k.Kind;
    item.Checked = k.Kind == FColSampKind;
    items.push_back(item);
  }
  TColorMenuItem slider;
  slider.Kind = TColorMenuItem::SliderColor;
  slider.Caption = "スライダの色を変更する(&D)";
  slider.Name = slider.Caption;
  slider.Checked = FSliderColorChange;
  items.push_back(slider);
  TColorMenuItem sep;
  sep.Kind = TColorMenuItem::Separator;
  items.push_back(sep);
  // The colour view's menu lists the spaces after the separator, with accelerators.
  AppendSpaceItems(items, FColSampKind, FColSamp.Space(), true);
  return items;
}

// ---- Swatches ----

void TToolColorState::FLstSwtChangeIndex(const TSwatchMngr& AList, int32_t ALastIndex) {
  // An index the list does not hold is ignored.
  if (!AList.IsValidIndex(ALastIndex)) return;
  SetSelectColor(Color32ToPickerColor(AList.GetItem(ALastIndex).Color()));
  if (FHost.FontWindowOpen()) {
    // The font window gets the foreground colour, opaque, not the swatch's selected colour.
    FHost.SetFontWindowColor(PickerColorToColor32(ForegroundColor(), 255));
  }
}

void TToolColorState::FLstSwtPutItem(TColor32& AColor) const {
  // The swatch always gets alpha 255, whatever the selected colour holds.
  AColor = PickerColorToColor32(SelectColor(), 255);
}
