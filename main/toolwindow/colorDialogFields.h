// The colour dialog's fields as far as they run without a window: the nine
// number fields (hue, saturation and value; hue, saturation and lightness;
// red, green and blue), the hexadecimal code, and the synchronisation that
// keeps them, the picker and the colour cell showing one colour whichever of
// them the user changed. The Qt dialog binds its edits to these models and
// lends the picker and the cell through IColorDialogControls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "main/toolwindow/colorManager.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/numMngr.h"

// Which control reported a change.
enum class TColorDialogSource : uint8_t {
  Cell,    // the old-and-new colour cell
  Picker,  // the picker
  HSV,     // NumH, NumS or NumV
  HSL,     // NumU, NumA or NumL
  RGB,     // NumR, NumG or NumB
  Hex,     // the hexadecimal code
};

// The picker and the cell as the synchronisation reaches them.
class IColorDialogControls {
 public:
  [[nodiscard]] virtual TColorPickerValue GetPickerColors() const = 0;
  // The picker's own colour setter (with its change event).
  virtual void SetPickerColors(const TColorPickerValue& AValue) = 0;
  // The manager the picker's colour lives in; the synchronisation sets it by
  // model and has the picker redrawn afterwards (RebuildPicker).
  virtual TColorManager& PickerManager() = 0;
  virtual void RebuildPicker() = 0;
  [[nodiscard]] virtual TColorPickerValue GetCellColor() const = 0;
  virtual void SetCellColor(const TColorPickerValue& AValue) = 0;
  // The picker's place on the dialog is repainted (without erasing).
  virtual void InvalidatePicker() = 0;
  // The code field shows AText.
  virtual void ShowHexText(const std::string& AText) = 0;

 protected:
  ~IColorDialogControls() = default;
};

// The hexadecimal code of three bytes, red first, two upper-case digits each.
[[nodiscard]] std::string ColorHexText(uint8_t R, uint8_t G, uint8_t B);
// Reads a code: padded on the left with "0" to six characters, then pairs
// for red, green and blue. False, the outputs untouched, for a text longer
// than six characters or with any character that is no hexadecimal digit.
[[nodiscard]] bool ReadColorHexText(std::string_view AText, uint8_t& R, uint8_t& G, uint8_t& B);
// Whether a typed character may enter the code field: a hexadecimal digit
// (either case) or backspace.
[[nodiscard]] bool IsColorHexKey(char32_t ACh);
// The hue in whole degrees 0..359: floor(h * 57.2957795 + 0.5) mod 360, plus
// 360 when negative. A hue that is no finite number gives 0.
[[nodiscard]] int32_t ColorHueDegrees(float AHue);

class TColorDialogFields {
 public:
  // Binds each number field's change event to the synchronisation and gives
  // the fields their ranges: the hues -999 to 999 wrapping into 0 to 360,
  // saturation, value and lightness 0 to 100, red, green and blue 0 to 255,
  // each stepping by 1. The code reads "000000".
  explicit TColorDialogFields(IColorDialogControls& AControls);
  TColorDialogFields(const TColorDialogFields&) = delete;
  TColorDialogFields& operator=(const TColorDialogFields&) = delete;

  TNumMngr NumH, NumS, NumV;
  TNumMngr NumU, NumA, NumL;
  TNumMngr NumR, NumG, NumB;

  [[nodiscard]] const std::string& GetHexText() const { return FHexText; }
  // The code field's text changed (typed, pasted or written by the
  // synchronisation): stored, then the synchronisation runs for it.
  void SetHexText(std::string_view AText);

  // The synchronisation. Nothing while it already runs (the changes it
  // causes come back here). Otherwise, by the control that changed:
  // - the cell or the picker: the other takes its colour when it differs,
  //   and every field shows it (hue in whole degrees, RGB as bytes);
  // - a field of one model: the picker's manager is set through that model
  //   and the other fields follow it, unrounded, then the picker is rebuilt
  //   and the cell takes the picker's colour;
  // - the code: when it is six hexadecimal digits (padded on the left), the
  //   RGB fields take the bytes and the colour follows them as for an RGB
  //   field, the code left as typed; any other text changes nothing.
  // The picker's place is repainted after each run.
  void ColorChange(TColorDialogSource ASource);
  [[nodiscard]] bool Updating() const { return FColorUpdate; }

 private:
  void FromCellOrPicker(TColorDialogSource ASource);
  void FromHSV();
  void FromHSL();
  void FromRGB(bool AWriteHex);
  void FromHex();
  // Every field from a colour.
  void FieldsFromValue(const TColorPickerValue& AValue);
  // The code from the RGB fields, each truncated.
  void HexFromRGBFields();
  void WriteHexText(const std::string& AText);
  // The picker is rebuilt and the cell takes its colour.
  void PickerToCell();

  IColorDialogControls& FControls;
  std::string FHexText = "000000";
  bool FColorUpdate = false;
};
