// The tool window's current tool: the variant and pointer mode, what is
// remembered per tool, per pen end and per letter key, the tool strip's
// buttons, and the tool change that ends what the document window is doing,
// gives it the input handlers of the new pointer mode, switches the main
// window's paint level and refreshes the tool window's controls. Also the
// value labels' drags. The application's live stroke state with its dab
// renderers and nib object, which every document window paints with outside
// playback, is the tool window's paint objects (TToolPaintObjects), shared
// with the brush dispatch: one stroke state for both.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/toolwindow/paletteState.h"
#include "main/toolwindow/toolModeHost.h"
#include "main/toolwindow/toolVariants.h"

class CAppProfile;
class CPenRender;
class CPenRender5;
class CPenShapeObj;
class TPaintParam;
class TStroke;
class TToolPaintObjects;

// A button of the tool strip, or the ruler view's ruler-edit button for
// tkRuler.
struct SToolButtonState {
  TToolGlyph glyph = ogPencil5;
  bool down = false;
  bool enabled = true;
};

// A variant item of a tool's drop-down menu as it opens.
struct SToolMenuItem {
  TToolDetail detail;
  std::string_view menuItem;
  std::string_view caption;
  bool checked;
};

// The glyph labels that drag a value model.
enum TToolValueLabel : uint8_t {
  FLblOptDens,
  FLblBrushSpace,
  FLblBrushEfct1,
  FLblBrushEfct2,
  FLblBrushEfct3,
  FLblNibRadius,
  FLblNibMinRad,
  FLblGradRep,
  FLblDispScale,
  FLblDispRot,
  FLblLyrDens,
  FLblSmoothLevel,
};
inline constexpr int32_t kToolValueLabelCount = 12;

class TToolModeState {
 public:
  // APaint holds the stroke state, both renderers bound to it and the empty
  // nib, and outlives this state; the playback brush is made here. Every
  // field takes its start value.
  TToolModeState(CAppProfile& AProfile, IToolModeHost& AHost, IToolModeViews& AViews,
                 TToolPaintObjects& APaint);
  ~TToolModeState();
  TToolModeState(const TToolModeState&) = delete;
  TToolModeState& operator=(const TToolModeState&) = delete;

  // ---- The tool change
  // Makes the variant current. Choosing the current variant again, or a
  // change while one runs, does nothing, except while a play-mode update or
  // an option-layout change re-applies the variant. A value that names no
  // variant changes nothing. An exception from the controls clears the
  // guard and propagates; the option view is then not rebuilt.
  void ChangeToolMode(TToolDetail ADetail);
  // Sets the pointer mode and lets the document window re-select its input
  // handlers (ending the running ones with AForceEnd). Whether the pointer
  // mode changed; within another pointer-mode change only that is answered.
  bool ChangeToolSubMode(TToolSubKind ASubKind, bool AForceEnd);
  // Stores the pointer mode and nothing else.
  void SetToolSubMode(TToolSubKind ASubKind);

  // ---- Choosing a tool
  // The down event of a tool button: a running free transform is applied,
  // dropped or (cancel) keeps the tool unchanged; AAlt cycles unless the
  // click was on the button's drop part.
  void BtnClick(TToolKind ATool, bool AAlt, bool AOnDropPart);
  void BtnDblClick(TToolKind ATool);
  // With ACycle and ATool the current tool of the pen end in use, the
  // remembered variant's next; else the remembered variant.
  void SelectToolKind(TToolKind ATool, bool ACycle);
  // The same with the key's remembered variant. A key outside 'A'..'Z' (a
  // hand-edited shortcut file) has none, and the tool's is used.
  void SelectToolByKey(uint16_t AKey, TToolKind ATool, bool ACycle);
  // A drop-down item by its name; false for a name that is no variant's.
  bool MenuClick(std::string_view AMenuItem);
  // The items of a tool's drop-down menu, the current variant's checked.
  [[nodiscard]] std::vector<SToolMenuItem> MenuPopup(TToolKind ATool) const;

  // ---- Key memory, rebuilt from the shortcut bindings
  void setLastTools();
  void setNextDetails();
  [[nodiscard]] TToolDetail NextToolDetail(TToolDetail ADetail) const;

  // ---- Value labels (positions 0..1)
  // False when label drags are off; else the drag's start position.
  bool LblBeginDrag(TToolValueLabel ALabel, float& APosition);
  // AShift: Shift is held (zoom and rotation snap when it differs from the
  // preference ForceDispParam).
  void LblDrag(TToolValueLabel ALabel, float APosition, bool AShift);
  void LblEndDrag(TToolValueLabel ALabel);
  void LblDblClick(TToolValueLabel ALabel);
  // nullptr when the label names no model or the model does not exist.
  [[nodiscard]] TNumMngr* GetNumMngr(TToolValueLabel ALabel);

  // ---- Start-up, enabling, destruction
  void InitFirstTime();
  // The tool strip is enabled exactly when no free transform runs in the
  // attached document window.
  void UpdateToolView();
  // Frees the controls and the collections, lets go of the paint objects,
  // frees the frames and views and the playback brush, in that order; once.
  void Destroy();

  // ---- State
  [[nodiscard]] TToolDetail FToolMode() const { return FToolMode_; }
  [[nodiscard]] TToolSubKind FToolSubMode() const { return FToolSubMode_; }
  [[nodiscard]] TStylusSwitch FStylus() const { return FStylus_; }
  void SetStylus(TStylusSwitch AStylus) { FStylus_ = AStylus; }
  [[nodiscard]] TToolKind LastTool(TStylusSwitch AStylus) const;
  [[nodiscard]] TToolDetail LastTools(TToolKind ATool) const;
  // false when the key is outside 'A'..'Z' or remembers nothing yet.
  [[nodiscard]] bool LastToolsEx(uint16_t AKey, TToolDetail& ADetail) const;
  // The remembered variant of a button set from the preferences, its glyph
  // shown (the button keeps its down state); false for a variant of
  // another button.
  bool SetLastTools(TToolKind ATool, TToolDetail ADetail);
  // The variant a letter key remembers; false outside 'A'..'Z'.
  bool BindToolKey(uint16_t AKey, TToolDetail ADetail);
  [[nodiscard]] const SToolButtonState& GetToolButton(TToolKind ATool) const;
  // Whether a tool button may be pressed now: enabled by the tool strip and,
  // while events play, not one of the tools that playback locks. Every
  // refresh of the buttons asks this, so none re-enables a locked button.
  [[nodiscard]] bool ToolButtonEnabled(TToolKind ATool) const;
  // The ruler view sets its ruler-edit button down while ruler editing.
  void SetRulerButtonDown(bool ADown) { FButtons[tkRuler].down = ADown; }
  // Ruler editing in and out: the variant and pointer mode written as they
  // are; the document window re-selects its handlers itself.
  void SetRulerEditModes(TToolDetail ADetail, TToolSubKind ASubKind) {
    if (FindToolVariant(ADetail) != nullptr) FToolMode_ = ADetail;
    SetToolSubMode(ASubKind);
  }
  [[nodiscard]] TPaletteStatus& FPalStat() { return FPalStat_; }
  [[nodiscard]] const TPaletteStatus& FPalStat() const { return FPalStat_; }
  [[nodiscard]] bool FUseOldOptionView() const { return FUseOldOptionView_; }
  void SetUseOldOptionView(bool AClassic) { FUseOldOptionView_ = AClassic; }
  [[nodiscard]] bool FIsPlay() const { return FIsPlay_; }
  void SetIsPlay(bool APlay) { FIsPlay_ = APlay; }
  [[nodiscard]] Single ToolDensity(TToolKind ATool) const;
  // The tools remembered around event playback, outside it [0] and during
  // it [1]; the one record of them (the views ask it).
  static constexpr std::array<TToolKind, 2> kInitialLastPlayTools{tkPencil, tkGrabber};
  [[nodiscard]] const std::array<TToolKind, 2>& LastPlayTools() const { return FLastPlayTool; }
  void SetLastPlayTool(bool APlay, TToolKind ATool) { FLastPlayTool[APlay ? 1 : 0] = ATool; }

  // The paint objects' stroke state, renderers and nib; nullptr after
  // Destroy.
  [[nodiscard]] TStroke* Stroke() const;
  [[nodiscard]] CPenRender* PenRender() const;
  [[nodiscard]] CPenRender5* PenRender5() const;
  [[nodiscard]] CPenShapeObj* PenNibObj() const;
  [[nodiscard]] TPaintParam* PlayParam() const { return FPlayParam.get(); }

 private:
  void RememberKey(TToolDetail ADetail);
  void SetButtonDown(TToolKind ATool, TToolGlyph AGlyph);
  [[nodiscard]] TToolSubKind StrokeMethodSubKind() const;
  void ApplyPaintMode(TPaintMode AMode, ePaintLevel ALevel);
  void SetRadiusLimit(Single AMax);
  void ApplyOpacity(const SToolVariant& AVariant);
  void SetNumber(TToolNumModel AModel, Single AValue);
  [[nodiscard]] TToolNumModel ModelOfLabel(TToolValueLabel ALabel) const;

  CAppProfile& FProfile;
  IToolModeHost& FHost;
  IToolModeViews& FViews;

  TToolDetail FToolMode_ = tdPencil4;
  TToolSubKind FToolSubMode_ = tskDrawLocus;
  TStylusSwitch FStylus_ = ssNib;
  std::array<TToolKind, 2> FLastTool{tkPencil, tkEraser};
  std::array<TToolDetail, kToolKindCount> FLastTools{};
  // Indexed by key - 'A'; kNoValue until a key remembers a variant.
  std::array<TToolDetail, 26> FLastToolsEx{};
  std::array<TToolDetail, kToolDetailCount> FNextDetails{};
  std::array<TToolKind, 2> FLastPlayTool = kInitialLastPlayTools;
  std::array<Single, kToolKindCount> FToolDensities{};
  TPaletteStatus FPalStat_;
  bool FIsPlay_ = true;
  bool FUseOldOptionView_ = false;
  // Indexed by TToolKind; tkRuler is the ruler-edit button.
  std::array<SToolButtonState, kToolKindCount> FButtons{};
  // The label whose drag began; kNoValue for none.
  uint8_t FDragLabel = 0xFF;
  bool FDestroyed = false;

  // nullptr after Destroy.
  TToolPaintObjects* FPaint;
  std::unique_ptr<TPaintParam> FPlayParam;
};
