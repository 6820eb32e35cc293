// The tool window's drawing colours: the foreground and background held by
// the twin cell beside the tool buttons (FToolCell), mirrored by the colour
// view's twin cell (FColorCell), edited with the colour view's picker and its
// three number edits and taken from the swatch list. The tool cell is the
// source of truth; the stroke, the gradient list and the preferences follow
// it through UpdateColorView.
//
// The picker here is its colour model, kind and space; the Qt picker of that
// kind binds to FColSamp and reports through ChangeColor like the cells and
// the number edits do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "main/toolwindow/colorCells.h"
#include "main/toolwindow/colorManager.h"
#include "main/toolwindow/paletteState.h"
#include "main/ui/color32.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/numMngr.h"

class TSwatchMngr;

// What the colour state reaches outside itself.
class IToolColorHost {
 public:
  // The tool window's stroke colours (24-bit, blue in the lowest byte).
  [[nodiscard]] virtual Cardinal StrokeDrawColor() const = 0;
  [[nodiscard]] virtual Cardinal StrokeBgColor() const = 0;
  virtual void SetStrokeColors(Cardinal AForeground, Cardinal ABackground) = 0;
  // The gradient list's drawing colours.
  virtual void SetGradientColors(TColor32 AForeground, TColor32 ABackground) = 0;
  // The preferences colorFG, colorBG and CellExchange.
  virtual void SetPreferenceColors(TColor32 AForeground, TColor32 ABackground) = 0;
  [[nodiscard]] virtual bool CellExchange() const = 0;
  // The bound document window's font window, open while a text layer is
  // edited: it takes the foreground colour.
  [[nodiscard]] virtual bool FontWindowOpen() const = 0;
  virtual void SetFontWindowColor(TColor32 AColor) = 0;
  // The picker control is replaced by one of AKind (0..3).
  virtual void ColorPickerKindChanged(int32_t AKind) = 0;
  // The kind's button shows pressed.
  virtual void PressColorPickerKindButton(int32_t AKind) = 0;

 protected:
  ~IToolColorHost() = default;
};

// Who reports a colour change.
enum class TColorSender : uint8_t {
  Stroke,
  ToolCell,
  ColorCell,
  Picker,
  NumCol1,
  NumCol2,
  NumCol3
};

// How a picker-kind handler was reached.
enum class TColSampSender : uint8_t { Button, AltButton, MenuItem };

// ---- The colour-space menus as data ----

// The caption of a space's menu item for a picker kind ("R/GB" .. "L/HS" for
// the area and circle kinds, "RGB", "HSV", "HSL" for the others); empty for a
// kind or space out of range.
[[nodiscard]] std::string ColorSpaceMenuCaption(int32_t AKind, TColorPickerSpace ASpace);
// The space of an item by its own name ("H/SV" .. "B/RG"); false for any
// other item.
[[nodiscard]] bool ColorSpaceOfMenuItem(const std::string& AName, TColorPickerSpace& ASpace);
// The next space of a kind's Alt-click cycle; a space outside the cycle
// stays.
[[nodiscard]] TColorPickerSpace NextColorSpaceInCycle(int32_t AKind, TColorPickerSpace ASpace);

struct TColorMenuItem {
  enum TKind : uint8_t { Space, Separator, KindChoice, SliderColor };
  TKind Kind = Space;
  std::string Name;     // the item's own name: "H/SV", ... for spaces
  std::string Caption;  // as shown now
  TColorPickerSpace SpaceValue = cpRGB;
  int32_t PickerKind = 0;
  bool Visible = true;
  bool Checked = false;
  bool Enabled = true;
};

class TToolColorState {
 public:
  // APalStat is the tool window's FPalStat, shared with its other parts; the
  // handlers here hold psColorUpdate in it while they run.
  TToolColorState(TPaletteStatus& APalStat, IToolColorHost& AHost);
  TToolColorState(const TToolColorState&) = delete;
  TToolColorState& operator=(const TToolColorState&) = delete;
  ~TToolColorState();

  // ---- Colours ----
  [[nodiscard]] TColorPickerValue ForegroundColor() const { return FToolCell.GetForegroundColor(); }
  void SetForegroundColor(const TColorPickerValue& AValue) { FToolCell.SetForegroundColor(AValue); }
  [[nodiscard]] TColorPickerValue BackgroundColor() const { return FToolCell.GetBackgroundColor(); }
  void SetBackgroundColor(const TColorPickerValue& AValue) { FToolCell.SetBackgroundColor(AValue); }
  [[nodiscard]] TColorPickerValue SelectColor() const { return FToolCell.GetSelectColor(); }
  void SetSelectColor(const TColorPickerValue& AValue) { FToolCell.SetSelectColor(AValue); }
  // Command 816: foreground and background swap.
  void ExChangeColors();
  void StartPickupForegroundColor() { FToolCell.StartPickupForeground(); }
  void EndPickupForegroundColor() { FToolCell.EndPickupForeground(); }
  void StartPickupBackgroundColor() { FToolCell.StartPickupBackground(); }
  void EndPickupBackgroundColor() { FToolCell.EndPickupBackground(); }

  // ---- Changes ----
  void ChangeColor(TColorSender ASender);
  void UpdateColorView();

  // ---- Picker kinds and spaces ----
  void SetColSampAreaS(TColSampSender ASender) { SetColSampKind(0, ASender); }
  void SetColSampSlider(TColSampSender ASender) { SetColSampKind(1, ASender); }
  void SetColSampCircleA(TColSampSender ASender) { SetColSampKind(2, ASender); }
  void SetColSampCircleS(TColSampSender ASender) { SetColSampKind(3, ASender); }
  void ToggleColSampChgS() { FSliderColorChange = !FSliderColorChange; }
  // A colour-space item by its own name; other items change nothing.
  void ColSpaceChange(const std::string& AItemName);
  // The picker menu's space items and separators for the current kind.
  [[nodiscard]] std::vector<TColorMenuItem> PopColSampPopup() const;
  // The colour view's menu: the kinds, the slider-colour item, the spaces.
  [[nodiscard]] std::vector<TColorMenuItem> PopColorPopup() const;
  [[nodiscard]] int32_t ColSampKind() const { return FColSampKind; }
  [[nodiscard]] TColorPickerSpace ColSampSpace() const { return FColSamp.Space(); }
  [[nodiscard]] bool SliderColorChange() const { return FSliderColorChange; }
  // The picker the preferences keep: its kind (0 when none), its space
  // (the kind's own when the kind cannot show it) and the slider colouring;
  // the picker-kind button follows.
  void LoadSettings(int32_t AKind, int32_t ASpace, bool ASliderColorChange);

  // ---- Swatches ----
  // A swatch clicked: the colour at the list's last index becomes the
  // selected colour. An index the list does not hold changes nothing.
  void FLstSwtChangeIndex(const TSwatchMngr& AList, int32_t ALastIndex);
  // The colour of a new swatch: the selected colour, alpha 255.
  void FLstSwtPutItem(TColor32& AColor) const;

  // ---- The controls ----
  TTwinColorCellModel FToolCell;
  TTwinColorCellModel FColorCell;
  TColorManager FColSamp;
  TNumMngr NumCol1;
  TNumMngr NumCol2;
  TNumMngr NumCol3;
  std::array<std::string, 3> LblCol{"R", "G", "B"};

 private:
  void SetColSampKind(int32_t AKind, TColSampSender ASender);
  void ChangeColorPickerKind(int32_t AKind, TColorPickerSpace ASpace);
  void SetPickerSpace(TColorPickerSpace ASpace);
  void ApplyCellExchange(TTwinColorCellModel& ACell);
  void UpdateColorViewLocked();

  TPaletteStatus& FPalStat;
  IToolColorHost& FHost;
  int32_t FColSampKind = 0;
  std::array<TColorPickerSpace, 4> FColSpaces{};
  bool FSliderColorChange = false;
};
