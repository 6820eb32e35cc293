// What the tool window keeps between runs and how it lets the application
// close: the load and save forwarders of its five preset collections with
// what the lists do after a load, the question to save modified collections
// at closing, the tool window's state written into the preferences object
// (its section "window") and read back at the first start-up, and the
// binding of the layer and mask panel menus to the main window's actions.
//
// The collections, the controls and the docking layout are reached through
// the host interfaces below: the tool window answers them over its managers
// and views, the tests over fakes. The docking layout's records are planned
// in main/toolwindow/dockLayoutPlan.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "main/brush/toolModel.h"
#include "main/presets/fileDialog.h"
#include "main/raster/geomRecords.h"
#include "main/ui/modalResult.h"

class CAppProfile;

// The five collections, in the order the closing question goes through them.
enum TPresetKind : uint8_t { pkPenMethod, pkPenShape, pkSwatch, pkGradient, pkTone };
inline constexpr int32_t kPresetKindCount = 5;

// The list views that show a collection: the brush drop-down and brush list,
// the swatch list, the gradient check list and drop-down, the tone check
// list.
enum TPresetList : uint8_t { plDrpPenMtd, plLstPenMtd, plLstSwt, plChkGrad, plDrpGrad, plChkTone };

// The name a collection is asked about by ("ブラシ集"), and the dialog kind
// it is saved through (ofPenMethodsW).
[[nodiscard]] std::string_view PresetSaveName(TPresetKind AKind);
[[nodiscard]] TOpenFilterType PresetSaveFilter(TPresetKind AKind);

// The five collection managers. Failures are reported by the managers
// themselves (their messages); the answers say only whether it worked.
class IToolPresetHost {
 public:
  virtual ~IToolPresetHost() = default;
  // The default set at start-up (with Make, the built-in one when none
  // loads).
  virtual bool LoadDefault(TPresetKind AKind, bool AMake) = 0;
  virtual bool Load(TPresetKind AKind, const std::string& APath, bool AAppend) = 0;
  // Through the manager's own open dialog; false when cancelled.
  virtual bool LoadByDialog(TPresetKind AKind, bool AAppend) = 0;
  virtual bool Save(TPresetKind AKind, const std::string& APath) = 0;
  // Through the manager's own save dialog; false when cancelled.
  virtual bool SaveByDialog(TPresetKind AKind) = 0;
  // The file last loaded or saved (UTF-8), empty for none.
  [[nodiscard]] virtual std::string LastPath(TPresetKind AKind) const = 0;
  [[nodiscard]] virtual bool Modified(TPresetKind AKind) const = 0;
  // The question with a confirmation icon and the buttons Yes, No and
  // Cancel: mrYes, mrNo or mrCancel.
  [[nodiscard]] virtual TModalResult ConfirmYesNoCancel(const std::string& AUtf8) = 0;
};

// The tool window's controls and tool memory as the settings read and set
// them.
class IToolSettingsViews {
 public:
  virtual ~IToolSettingsViews() = default;

  // ---- After a load
  // False while the list is not made yet.
  [[nodiscard]] virtual bool HasList(TPresetList AList) const = 0;
  virtual void RelayoutList(TPresetList AList) = 0;
  virtual void SelectListItem(TPresetList AList, int32_t AIndex) = 0;
  virtual void DispatchPaintParam() = 0;

  // ---- The tool memory
  [[nodiscard]] virtual TToolDetail LastTools(TToolKind ATool) const = 0;
  // The button's remembered variant, its glyph shown.
  virtual void SetLastTools(TToolKind ATool, TToolDetail ADetail) = 0;
  // The letter of a variant in the shortcut bindings, 0 for none.
  [[nodiscard]] virtual uint16_t KeyOfToolDetail(TToolDetail ADetail) const = 0;
  // The variant the letter key remembers.
  virtual void BindToolKey(uint16_t AKey, TToolDetail ADetail) = 0;
  virtual void ChangeToolMode(TToolDetail ADetail) = 0;

  // ---- The docking layout (the Qt side: gui/toolwindow/dockLayoutRestore.h)
  // The floating forms, the tool window and every view's place written
  // into the profile's layout records.
  virtual void SaveDockLayout(CAppProfile& AProfile) = 0;
  // The layout of the records, or the default one when they do not hold
  // one.
  virtual void RestoreDockLayout(const CAppProfile& AProfile) = 0;
  // The option view, when held at a fixed size while the frames are in
  // use, back to its free size.
  virtual void FreeOptionViewSize() = 0;
  // The tool cursor tables prepared.
  virtual void SetCursorTable() = 0;

  // ---- Navigator, colour, lists, loupe, grabber and eyedropper
  // The navigator's forced size; false when it uses its own.
  [[nodiscard]] virtual bool NavigatorForcedSize(sSize& ASize) const = 0;
  virtual void SetNavigatorForcedSize(bool AForced, sSize ASize) = 0;
  [[nodiscard]] virtual bool PreviewCounterRotate() const = 0;
  virtual void SetPreviewCounterRotate(bool AValue) = 0;
  virtual void SetForegroundColor(Cardinal AColour) = 0;
  virtual void SetBackgroundColor(Cardinal AColour) = 0;
  // The brush drop-down and both gradient drop-downs offer the edit dialog
  // command (lvcEditDialog) or not.
  virtual void SetListEditDialog(bool AOn) = 0;
  // The colour picker: its kind (0 area and slider, 1 slider, 2 triangle,
  // 3 circle and slider), colour space and slider colouring.
  [[nodiscard]] virtual int32_t PickerKind() const = 0;
  [[nodiscard]] virtual int32_t PickerSpace() const = 0;
  [[nodiscard]] virtual bool SliderColorChange() const = 0;
  virtual void SetPicker(int32_t AKind, int32_t ASpace, bool ASliderColorChange) = 0;
  // The presentation of a list (a TListViewType ordinal, -1 for its own).
  enum TSettingsList : uint8_t { slSwatch, slBrush, slLayer, slMask, slPenNib, slRuler };
  [[nodiscard]] virtual int32_t ListType(TSettingsList AList) const = 0;
  virtual void SetListType(TSettingsList AList, int32_t AType) = 0;
  [[nodiscard]] virtual int32_t EventCapacity() const = 0;
  virtual void SetEventCapacity(int32_t ACapacity) = 0;
  // The loupe's magnification (0.5 is two screen pixels a document pixel)
  // and grid.
  [[nodiscard]] virtual double LoupeMagnification() const = 0;
  virtual void SetLoupeMagnification(double AValue) = 0;
  [[nodiscard]] virtual bool LoupeGrid() const = 0;
  virtual void SetLoupeGrid(bool AValue) = 0;
  // The grabber-size combos: the classic layout's (visible only while that
  // layout is in use) and the grabber frame's.
  [[nodiscard]] virtual bool ClassicGrabberSizeVisible() const = 0;
  [[nodiscard]] virtual int32_t ClassicGrabberSize() const = 0;
  virtual void SetClassicGrabberSize(int32_t AIndex) = 0;
  [[nodiscard]] virtual int32_t FrameGrabberSize() const = 0;
  // The grabber frame's size and check box set, then its change event.
  virtual void SetGrabberFrame(int32_t ASize, bool AActualPixels) = 0;
  // The eyedropper frame's check box; its setter runs the change event.
  [[nodiscard]] virtual bool EyedropperPickupWhileDragging() const = 0;
  virtual void SetEyedropperFrame(bool APickupWhileDragging) = 0;
  // The nineteen pop-up value edits' sliders vertical or not; the save-brush
  // button of the current layout enabled or not.
  virtual void SetPopupSlidersVertical(bool AVertical) = 0;
  virtual void SetSaveBrushEnabled(bool AEnabled) = 0;
};

// ---- The remembered variants of the tool buttons as bits of ToolSubMode

struct SToolSubModeBit {
  TToolKind tool;
  int32_t bit;
  TToolDetail detail;
};
// A button without a set bit uses its first variant.
[[nodiscard]] std::span<const SToolSubModeBit> ToolSubModeBitTable();
// The bit set of the remembered variants, one per button.
[[nodiscard]] uint32_t ToolSubModeBits(const IToolSettingsViews& AViews);

// ---- The layer and mask panel menus bound to the main window's actions

enum TToolPanelMenu : uint8_t { tpmLayer, tpmMask };
struct SMenuActionLink {
  TToolPanelMenu menu;
  std::string_view caption;
  std::string_view action;
};
// The 38 items the layer and mask panel menus bind, layer menu first.
[[nodiscard]] std::span<const SMenuActionLink> MenuActionTable();

// ---- The component

class TToolSettings {
 public:
  // All three outlive this object.
  TToolSettings(CAppProfile& AProfile, IToolPresetHost& APresets, IToolSettingsViews& AViews);

  // ---- Loading and saving the collections
  // A successful load runs the collection's after-load step with the same
  // Append (a default load with Append false); the brush loads run none:
  // the menus that load a brush set select the list's item themselves.
  bool LoadDefault(TPresetKind AKind, bool AMake);
  bool Load(TPresetKind AKind, const std::string& APath, bool AAppend);
  bool Load(TPresetKind AKind, bool AAppend);
  bool Save(TPresetKind AKind, const std::string& APath) { return FPresets.Save(AKind, APath); }
  bool Save(TPresetKind AKind) { return FPresets.SaveByDialog(AKind); }
  // A list that is not made yet is skipped.
  void AfterLoad(TPresetKind AKind, bool AAppend);

  bool LoadDefaultPMT(bool AMake) { return LoadDefault(pkPenMethod, AMake); }
  bool LoadDefaultPSH(bool AMake) { return LoadDefault(pkPenShape, AMake); }
  bool LoadDefaultQPT(bool AMake) { return LoadDefault(pkSwatch, AMake); }
  bool LoadDefaultQGD(bool AMake) { return LoadDefault(pkGradient, AMake); }
  bool LoadDefaultQTN(bool AMake) { return LoadDefault(pkTone, AMake); }
  bool LoadPMT(const std::string& APath, bool AAppend) { return Load(pkPenMethod, APath, AAppend); }
  bool LoadPSH(const std::string& APath, bool AAppend) { return Load(pkPenShape, APath, AAppend); }
  bool LoadQPT(const std::string& APath, bool AAppend) { return Load(pkSwatch, APath, AAppend); }
  bool LoadQGD(const std::string& APath, bool AAppend) { return Load(pkGradient, APath, AAppend); }
  bool LoadQTN(const std::string& APath, bool AAppend) { return Load(pkTone, APath, AAppend); }
  bool LoadPMT(bool AAppend) { return Load(pkPenMethod, AAppend); }
  bool LoadPSH(bool AAppend) { return Load(pkPenShape, AAppend); }
  bool LoadQPT(bool AAppend) { return Load(pkSwatch, AAppend); }
  bool LoadQGD(bool AAppend) { return Load(pkGradient, AAppend); }
  bool LoadQTN(bool AAppend) { return Load(pkTone, AAppend); }
  bool SavePMT(const std::string& APath) { return Save(pkPenMethod, APath); }
  bool SavePSH(const std::string& APath) { return Save(pkPenShape, APath); }
  bool SaveQPT(const std::string& APath) { return Save(pkSwatch, APath); }
  bool SaveQGD(const std::string& APath) { return Save(pkGradient, APath); }
  bool SaveQTN(const std::string& APath) { return Save(pkTone, APath); }
  bool SavePMT() { return Save(pkPenMethod); }
  bool SavePSH() { return Save(pkPenShape); }
  bool SaveQPT() { return Save(pkSwatch); }
  bool SaveQGD() { return Save(pkGradient); }
  bool SaveQTN() { return Save(pkTone); }
  void AfterLoadPMT(bool AAppend) { AfterLoad(pkPenMethod, AAppend); }
  void AfterLoadPSH(bool AAppend) { AfterLoad(pkPenShape, AAppend); }
  void AfterLoadQPT(bool AAppend) { AfterLoad(pkSwatch, AAppend); }
  void AfterLoadQGD(bool AAppend) { AfterLoad(pkGradient, AAppend); }
  void AfterLoadQTN(bool AAppend) { AfterLoad(pkTone, AAppend); }
  void LoadPenParamQR2() {}
  void SavePenParamQR2() {}

  // ---- Closing
  // Whether the application may close: with PresetSaveAsQuit 2 at once;
  // otherwise each modified collection is saved (1: over its file without
  // asking when it exists) or asked about; a cancel or a failed save keeps
  // the application open.
  [[nodiscard]] bool CanClose();
  // One collection by its save kind (false for another kind): true when it
  // was saved or the user chose not to save it.
  [[nodiscard]] bool SavePreset(TOpenFilterType AType, bool AOverWrite, bool AConfirm);

  // ---- The preferences
  // The tool window's state into the profile, before its section "window"
  // is written.
  void SaveSettings();
  // Once at the first start-up: the cursor tables, the docking layout, then
  // the tool state.
  void LoadSettings();
  void RestoreToolState();
  // Changed preferences applied; always true.
  bool UpdateSettings();

 private:
  CAppProfile& FProfile;
  IToolPresetHost& FPresets;
  IToolSettingsViews& FViews;
};
