/*
 * Loads and saves the tool window's preset collections and moves the tool window's state into the
 * preferences and back. Each load goes through the preset host; when it succeeds, AfterLoad
 * refreshes or re-selects the lists of that collection. CanClose saves modified collections
 * according to PresetSaveAsQuit, and SavePreset does the per-collection asking and saving.
 * SaveSettings reads the views and packs their values into the profile. RestoreToolState unpacks
 * them again through the same tables, guarding stored values that name nothing.
 */
#include "main/toolwindow/toolSettings.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "main/presets/presetSetFile.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/optToolRules.h"
#include "main/toolwindow/panelMenus.h"
#include "main/toolwindow/toolVariants.h"
#include "main/ui/qrType.h"

namespace {

// How a collection is named in the save question, and the file filter it is saved with.
struct SPresetKindInfo {
  std::string_view saveName;
  TOpenFilterType saveFilter;
};
// Indexed by TPresetKind, so rows follow the enum's order. PresetSaveName and PresetSaveFilter
// need a kind in 0..kPresetKindCount-1.
constexpr SPresetKindInfo kPresetKinds[kPresetKindCount] = {
    {"ブラシ集", ofPenMethodsW},   {"ペン先集", ofPenShapesW},     {"色見本", ofColorPalettesW},
    {"グラデーション集", ofGradientsW}, {"トーン集", ofScreenTonesW},
};

// Each row ties one bit of the stored ToolSubMode to a button's variant. Saving sets the bit when
// the button remembers that variant. Restoring takes, per button, the first row in this order
// whose bit is set. Bits reach 26, so all fit in 32.
constexpr SToolSubModeBit kSubModeBits[] = {
    {tkPencil, 0, tdPencil3},         {tkPencil, 21, tdPencil4},
    {tkEraser, 1, tdEraser3},         {tkEraser, 22, tdEraser4},
    {tkEraser, 2, tdSeedEraser},      {tkWaterColor, 3, tdWaterColor3},
    {tkWaterColor, 23, tdWaterColor4}, {tkAirBrush, 4, tdAirBrush3},
    {tkAirBrush, 24, tdAirBrush4},    {tkBlurFinger, 25, tdBlur4},
    {tkBlurFinger, 5, tdFingerTip4},  {tkBlurFinger, 6, tdSpread4},
    {tkBlurFinger, 7, tdBlur3},       {tkBlurFinger, 8, tdFingerTip3},
    {tkBurnDodge, 26, tdBurn4},       {tkBurnDodge, 9, tdDodge4},
    {tkBurnDodge, 10, tdBurn3},       {tkBurnDodge, 11, tdDodge3},
    {tkFillFigure, 12, tdFillEllipse}, {tkFillFigure, 13, tdFillPolygon},
    {tkFillFigure, 14, tdFillLasso},  {tkFillGradient, 15, tdGradient},
    {tkSelect, 16, tdSelectEllipse},  {tkSelect, 17, tdSelectPolygon},
    {tkSelect, 18, tdSelectLasso},    {tkLayerMove, 19, tdLayerMoveWithSelection},
    {tkText, 20, tdSelectText},
};

using TSettingsList = IToolSettingsViews::TSettingsList;
// Pairs a settings list with the profile field that keeps its presentation. Saving and restoring
// walk the same table, so they stay paired.
struct SListTypeValue {
  TSettingsList list;
  int32_t CAppProfile::*field;
};
constexpr SListTypeValue kListTypes[] = {
    {IToolSettingsViews::slSwatch, &CAppProfile::SwathListType},
    {IToolSettingsViews::slBrush, &CAppProfile::BrushListType},
    {IToolSettingsViews::slLayer, &CAppProfile::LayerListType},
    {IToolSettingsViews::slMask, &CAppProfile::MaskListType},
    {IToolSettingsViews::slPenNib, &CAppProfile::PenNibListType},
    {IToolSettingsViews::slRuler, &CAppProfile::RulerListType},
};

// Each collection's profile field for its last file path, written only when UseLastFile is set.
struct SFileValue {
  TPresetKind kind;
  std::string CAppProfile::*field;
};
constexpr SFileValue kFileValues[] = {
    {pkPenMethod, &CAppProfile::brushFile}, {pkPenShape, &CAppProfile::nibFile},
    {pkSwatch, &CAppProfile::palFile},      {pkGradient, &CAppProfile::gradFile},
    {pkTone, &CAppProfile::toneFile},
};

// The question asked for a modified collection.
std::string SaveQuestion(TPresetKind AKind) {
  return "\"" + std::string(PresetSaveName(AKind)) + "\" は変更されています。\r保存しますか？";
}

// A stored presentation that names no list view type (the file was edited
// by hand) leaves the list its own, as no stored one does.
int32_t StoredListType(int32_t AStored) {
  // Example: a stored 7 within range is kept; a stored -3 gives -1, the same as nothing stored.
  return AStored >= 0 && AStored <= lvDropMulti ? AStored : -1;
}

// The event list keeps five entries when no capacity is stored.
constexpr int32_t kDefaultEventCapacity = 5;

}  // namespace

std::string_view PresetSaveName(TPresetKind AKind) {
  return kPresetKinds[AKind].saveName;
}

TOpenFilterType PresetSaveFilter(TPresetKind AKind) {
  return kPresetKinds[AKind].saveFilter;
}

std::span<const SToolSubModeBit> ToolSubModeBitTable() {
  return kSubModeBits;
}

// Example: a pencil remembering tdPencil4 sets bit 21 (0x200000). A button whose remembered
// variant has no row adds no bit.
uint32_t ToolSubModeBits(const IToolSettingsViews& AViews) {
  uint32_t bits = 0;
  for (const SToolSubModeBit& b : kSubModeBits)
    if (AViews.LastTools(b.tool) == b.detail) bits |= 1u << b.bit;
  return bits;
}

// Built once, on the first call, and shared by every later call.
std::span<const SMenuActionLink> MenuActionTable() {
  // The layer and mask panel menus' rows name their actions; the table is
  // theirs, layer menu first, in the menus' order.
  static const std::vector<SMenuActionLink> table = [] {
    std::vector<SMenuActionLink> links;
    const std::pair<TToolPanelMenu, TPanelMenu> menus[] = {{tpmLayer, TPanelMenu::Layer},
                                                           {tpmMask, TPanelMenu::Mask}};
    for (const auto& [menu, panel] : menus) {
      for (const SPanelMenuRow& row : PanelMenuRows(panel))
        if (!row.action.empty()) links.push_back({menu, row.caption, row.action});
    }
    return links;
  }();
  return table;
}

TToolSettings::TToolSettings(CAppProfile& AProfile, IToolPresetHost& APresets,
                             IToolSettingsViews& AViews)
    : FProfile(AProfile), FPresets(APresets), FViews(AViews) {}

// ---- Loading and saving the collections

bool TToolSettings::LoadDefault(TPresetKind AKind, bool AMake) {
  // A pen-method collection gets no follow-up here. Any other kind that loaded re-selects its
  // first item, since AAppend is false.
  const bool ok = FPresets.LoadDefault(AKind, AMake);
  if (ok && AKind != pkPenMethod) AfterLoad(AKind, false);
  return ok;
}

bool TToolSettings::Load(TPresetKind AKind, const std::string& APath, bool AAppend) {
  const bool ok = FPresets.Load(AKind, APath, AAppend);
  if (ok && AKind != pkPenMethod) AfterLoad(AKind, AAppend);
  return ok;
}

bool TToolSettings::Load(TPresetKind AKind, bool AAppend) {
  const bool ok = FPresets.LoadByDialog(AKind, AAppend);
  if (ok && AKind != pkPenMethod) AfterLoad(AKind, AAppend);
  return ok;
}

// Appending keeps the selection and only lays the lists out again. Replacing selects item 0. A
// replaced gradient collection also dispatches the paint parameters. Lists that do not exist are
// skipped.
void TToolSettings::AfterLoad(TPresetKind AKind, bool AAppend) {
  const auto Relayout = [this](TPresetList AList) {
    if (FViews.HasList(AList)) FViews.RelayoutList(AList);
  };
  const auto SelectFirst = [this](TPresetList AList) {
    if (FViews.HasList(AList)) FViews.SelectListItem(AList, 0);
  };
  switch (AKind) {
    case pkPenMethod:
      if (AAppend) {
        Relayout(plDrpPenMtd);
        Relayout(plLstPenMtd);
      } else {
        SelectFirst(plDrpPenMtd);
      }
      return;
    case pkPenShape:
      return;
    case pkSwatch:
      AAppend ? Relayout(plLstSwt) : SelectFirst(plLstSwt);
      return;
    case pkGradient:
      if (AAppend) {
        Relayout(plChkGrad);
        Relayout(plDrpGrad);
      } else {
        SelectFirst(plChkGrad);
        FViews.DispatchPaintParam();
      }
      return;
    case pkTone:
      AAppend ? Relayout(plChkTone) : SelectFirst(plChkTone);
      return;
  }
}

// ---- Closing

bool TToolSettings::CanClose() {
  // 2 closes without asking. 1 overwrites each modified collection's last file and asks only when
  // that file is missing. Any other value asks for each. The first save that fails or is cancelled
  // stops the close.
  if (FProfile.PresetSaveAsQuit == 2) return true;
  const bool overWrite = FProfile.PresetSaveAsQuit == 1;
  for (int32_t k = 0; k < kPresetKindCount; ++k) {
    const auto kind = TPresetKind(k);
    if (FPresets.Modified(kind) && !SavePreset(PresetSaveFilter(kind), overWrite, !overWrite))
      return false;
  }
  return true;
}

bool TToolSettings::SavePreset(TOpenFilterType AType, bool AOverWrite, bool AConfirm) {
  // Finds the collection by its filter; a filter that belongs to no collection saves nothing and
  // answers false.
  int32_t k = 0;
  while (k < kPresetKindCount && PresetSaveFilter(TPresetKind(k)) != AType) ++k;
  if (k == kPresetKindCount) return false;
  const auto kind = TPresetKind(k);
  const std::string lastPath = FPresets.LastPath(kind);
  // Overwriting needs a last path that still exists on disk; otherwise the question is asked.
  if (AOverWrite && !lastPath.empty() && PresetFileExists(lastPath))
    return FPresets.Save(kind, lastPath);
  if (AOverWrite || AConfirm) {
    const TModalResult answer = FPresets.ConfirmYesNoCancel(SaveQuestion(kind));
    // No counts as done without saving, so closing goes on. Cancel, or any answer other than Yes,
    // stops it.
    if (answer == mrNo) return true;
    if (answer != mrYes) return false;
  }
  std::string path;
  // The dialog starts from the last path; dismissing it answers false.
  if (!ExecuteFileDialogFrom(lastPath, AType, path)) return false;
  return FPresets.Save(kind, path);
}

// ---- The preferences

void TToolSettings::SaveSettings() {
  // Stores which variant each tool button remembers, as bits from the sub-mode table.
  FProfile.ToolSubMode = ToolSubModeBits(FViews);
  if (FProfile.UseLastFile)
    for (const SFileValue& f : kFileValues) FProfile.*f.field = FPresets.LastPath(f.kind);
  FViews.FreeOptionViewSize();
  FViews.SaveDockLayout(FProfile);

  sSize forced{-1, -1};
  if (FViews.NavigatorForcedSize(forced)) {
    // A forced navigator size is stored as shorts, and -1,-1 means none. Restoring treats one with
    // cx of 16 or less, or cy under 16, as not forced.
    FProfile.NavigatorContains = TSizeShort{int16_t(forced.x), int16_t(forced.y)};
  } else {
    FProfile.NavigatorContains = TSizeShort{-1, -1};
  }
  FProfile.PreviewCounterRotate = FViews.PreviewCounterRotate();

  // The picker kind's low 7 bits go in bits 16 and up, and the space in the low bits. Example:
  // kind 3, space 2 gives 0x30002. Restoring reads 8 bits from each part.
  FProfile.ColorSampler = ((FViews.PickerKind() & 0x7F) << 16) | FViews.PickerSpace();
  FProfile.rgbPalBarFixed = !FViews.SliderColorChange();
  for (const SListTypeValue& v : kListTypes) FProfile.*v.field = FViews.ListType(v.list);
  FProfile.EventCapacity = FViews.EventCapacity();
  const double magnification = FViews.LoupeMagnification();
  // Stored as the rounded reciprocal: 0.25 gives 4, 0.3 gives int(3.33 + 0.5) = 3, and a
  // non-positive magnification gives 1. Restoring turns 4 back into 0.25.
  FProfile.LoupeMagnification = magnification > 0 ? int32_t(1 / magnification + 0.5) : 1;
  FProfile.LoupeCenter = FViews.LoupeGrid();
  // The classic combo's size counts only in the classic layout with that control visible;
  // otherwise the frame's.
  FProfile.GrabberSize = FProfile.UseOldOptionView && FViews.ClassicGrabberSizeVisible()
                             ? FViews.ClassicGrabberSize()
                             : FViews.FrameGrabberSize();
  FProfile.colorPickupWhileDragging = FViews.EyedropperPickupWhileDragging();
}

// The cursor table and dock layout come first, then the tool state, which drives tool changes
// through the views.
void TToolSettings::LoadSettings() {
  FViews.SetCursorTable();
  FViews.RestoreDockLayout(FProfile);
  RestoreToolState();
}

void TToolSettings::RestoreToolState() {
  const uint32_t bits = FProfile.ToolSubMode;
  // Each button's first variant is bound to its key first. A restored variant can then bind its
  // own key over it.
  for (const SToolButtonDef& button : ToolButtonTable()) {
    if (const uint16_t key = FViews.KeyOfToolDetail(button.firstVariant); key != 0)
      FViews.BindToolKey(key, button.firstVariant);
    // A stored set with two bits of one button (edited by hand) takes the
    // first of the table.
    const auto set = std::find_if(std::begin(kSubModeBits), std::end(kSubModeBits),
                                  [&](const SToolSubModeBit& b) {
                                    return b.tool == button.tool && (bits >> b.bit & 1) != 0;
                                  });
    if (set == std::end(kSubModeBits)) continue;
    // The pencil's restored variant becomes the current tool rather than a remembered one, and its
    // key is not bound here.
    if (button.tool == tkPencil) {
      FViews.ChangeToolMode(set->detail);
      continue;
    }
    if (const uint16_t key = FViews.KeyOfToolDetail(set->detail); key != 0)
      FViews.BindToolKey(key, set->detail);
    FViews.SetLastTools(button.tool, set->detail);
  }

  const TSizeShort contains = FProfile.NavigatorContains;
  // Example: a stored 200,150 is forced; 16,200 is not, because cx must exceed 16.
  const bool forced = contains.cx > 16 && contains.cy >= 16;
  FViews.SetNavigatorForcedSize(forced, forced ? sSize{contains.cx, contains.cy} : sSize{-1, -1});
  FViews.SetPreviewCounterRotate(FProfile.PreviewCounterRotate);
  FViews.SetForegroundColor(FProfile.colorFG);
  FViews.SetBackgroundColor(FProfile.colorBG);
  FViews.SetListEditDialog(FProfile.OptionListDblClick);
  const auto sampler = uint32_t(FProfile.ColorSampler);
  FViews.SetPicker(int32_t(sampler >> 16 & 0xFF), int32_t(sampler & 0xFF), !FProfile.rgbPalBarFixed);
  for (const SListTypeValue& v : kListTypes) FViews.SetListType(v.list, StoredListType(FProfile.*v.field));
  // A negative stored capacity falls back to five entries.
  FViews.SetEventCapacity(FProfile.EventCapacity < 0 ? kDefaultEventCapacity : FProfile.EventCapacity);
  // A stored magnification below 1 (none or hand-edited) gives 0.5. Otherwise it is the reciprocal
  // of the stored divisor.
  FViews.SetLoupeMagnification(FProfile.LoupeMagnification < 1 ? 0.5
                                                               : 1.0 / FProfile.LoupeMagnification);
  FViews.SetLoupeGrid(FProfile.LoupeCenter);
  // Both grabber combos take the stored index only when it names one of
  // their items; a hand-edited one selects the middle size in both.
  const int32_t grabber = GrabberSizeItem(FProfile.GrabberSize);
  FViews.SetGrabberFrame(grabber, FProfile.actualPixelsWithHandDoubleClick);
  FViews.SetEyedropperFrame(FProfile.colorPickupWhileDragging);
  FViews.SetClassicGrabberSize(grabber);
  (void)UpdateSettings();
}

// Applies the slider direction and the save-brush button's state; the answer is always true.
bool TToolSettings::UpdateSettings() {
  FViews.SetPopupSlidersVertical(FProfile.UseVertSlider);
  FViews.SetSaveBrushEnabled(!FProfile.DrawToolAutoSave);
  return true;
}
