// How one document is laid out on a printer's page: the layout record a
// document window keeps between prints (TPrintValue), the facts of the
// current printer (TPrinterInfo), and TPrintLayout, the print dialog's rules
// without a window: the scale and size limits, fitting, centring, the
// numbers in their units, the page preview's geometry and its drags.
//
// Lengths are kept in printer dots (Singles) relative to the page's physical
// corner; the numbers show them in the unit of their lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"
#include "main/ui/numMngr.h"

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

struct TPrintValue {
  int32_t RepeatX = 1;  // copies across, 1 to 25
  int32_t RepeatY = 1;  // copies down, 1 to 25
  bool Auto = false;    // fit to the printable area
  bool Center = true;   // centre on the page (true whenever Auto is)
  Single Left = 0;      // mm from the page's physical corner
  Single Top = 0;
  Single Scale = 1;     // 1: one document pixel per 1/resolution inch
  bool operator==(const TPrintValue&) const = default;
};

struct TPrintableArea {
  int32_t Left = 0;  // physical offsets in dots
  int32_t Top = 0;
  int32_t Width = 0;  // printable width and height in dots
  int32_t Height = 0;
};

struct TPrinterInfo {
  std::string DeviceName;  // at most 32 characters
  std::string PortName;
  std::string FormName;  // at most 32 characters
  sSize Physical{0, 0};  // physical page in dots
  TPrintableArea Printable;
  sSize DPI{0, 0};
  int32_t Color = 0;  // 1 monochrome, 2 colour
  int32_t Copies = 0;
  TPrinterOrientation Orientation = poPortrait;
};

enum TPrintPreviewPart : uint8_t {
  pppNone,
  pppLeftTop,
  pppRightTop,
  pppLeftBottom,
  pppRightBottom,
  pppInner
};

// The position and size lists: "dot", "inch", "cm", "mm" by index.
enum TPrintUnit : uint8_t { pudot, puinch, pucm, pumm };
inline constexpr std::array<const char*, 4> kPrintUnitItems = {"dot", "inch", "cm", "mm"};
// The information lists of the image: "pixel", "inch", "cm", "mm".
inline constexpr std::array<const char*, 4> kImageUnitItems = {"pixel", "inch", "cm", "mm"};
// The scale list: "%" (of the document's resolution) or "論理 %" (printer
// dots per document pixel).
enum TPrintScaleUnit : uint8_t { psuPercent, psuLogical };
inline constexpr std::array<const char*, 2> kScaleUnitItems = {"%", "論理 %"};

// Dots at ADpi in AUnit and back; dots stay dots.
[[nodiscard]] double DotsToUnit(double ADots, TPrintUnit AUnit, double ADpi);
[[nodiscard]] double UnitToDots(double AValue, TPrintUnit AUnit, double ADpi);
// "%1.0f" for dots (and pixels), "%1.5g" otherwise; the information labels
// "%1.0f" and "%1.2f".
[[nodiscard]] const char* PrintEditFormat(TPrintUnit AUnit);
[[nodiscard]] std::string PrintInfoText(double AValue, bool AWhole);

// The scale limits of a document (pixels) on a printer of AHorzDpi: the
// shorter side no smaller than 10 mm, the longer no larger than 1000 mm.
// False for an empty document or resolutions below 1.
struct TScaleRange {
  Single Min = 0;
  Single Max = 0;
};
[[nodiscard]] bool PrintScaleLimits(int32_t AWidth, int32_t AHeight, Single AImagePPI,
                                    int32_t AHorzDpi, TScaleRange& ALogical,
                                    TScaleRange& APercent);

// The preview box and what lies in it.
inline constexpr int32_t kPrintPreviewSize = 248;

class TPrintLayout {
 public:
  TPrintLayout();
  TPrintLayout(const TPrintLayout&) = delete;
  TPrintLayout& operator=(const TPrintLayout&) = delete;

  // The numbers the controls bind to.
  TNumMngr NumX, NumY, NumW, NumH, NumScale, NumRepeatX, NumRepeatY;

  // Takes the document and the printer and applies AValue. False (the
  // layout unprepared) for an empty document, a resolution below 1 or a
  // printer without a page.
  bool Prepare(const TPrintValue& AValue, int32_t AImageW, int32_t AImageH, Single AImagePPI,
               const TPrinterInfo& APrinter);
  [[nodiscard]] bool Prepared() const { return FPrepared; }
  // The layout as a record; false and AValue untouched when unprepared.
  bool Store(TPrintValue& AValue) const;

  // ---- The check boxes
  void SetAuto(bool AOn);
  void SetCenter(bool AOn);
  void SetRepeat(bool AOn);
  [[nodiscard]] bool Auto() const { return FAuto; }
  [[nodiscard]] bool Center() const { return FCenter; }
  [[nodiscard]] bool Repeat() const { return FRepeat; }
  // Which controls take input.
  [[nodiscard]] bool PositionEnabled() const { return !FAuto && !FCenter; }
  [[nodiscard]] bool CenterEnabled() const { return !FAuto; }
  [[nodiscard]] bool SizeEnabled() const { return !FAuto; }
  [[nodiscard]] bool RepeatEnabled() const { return FRepeat; }

  // ---- The unit lists
  void SetXUnit(TPrintUnit AUnit);
  void SetYUnit(TPrintUnit AUnit);
  void SetWUnit(TPrintUnit AUnit);
  void SetHUnit(TPrintUnit AUnit);
  void SetScaleUnit(TPrintScaleUnit AUnit);
  [[nodiscard]] TPrintUnit XUnit() const { return FXUnit; }
  [[nodiscard]] TPrintUnit YUnit() const { return FYUnit; }
  [[nodiscard]] TPrintUnit WUnit() const { return FWUnit; }
  [[nodiscard]] TPrintUnit HUnit() const { return FHUnit; }
  [[nodiscard]] TPrintScaleUnit ScaleUnit() const { return FScaleUnit; }

  // ---- State in dots
  [[nodiscard]] TPointSingle PrintOffset() const { return FPrintOffset; }
  [[nodiscard]] TPointSingle PrintSize() const { return FPrintSize; }
  [[nodiscard]] const TPrinterInfo& PrinterInfo() const { return FPrinterInfo; }
  [[nodiscard]] int32_t RepeatX() const;
  [[nodiscard]] int32_t RepeatY() const;
  [[nodiscard]] TScaleRange ScaleRange() const { return FScaleRange; }
  [[nodiscard]] TScaleRange PhysicalRange() const { return FPhysicalRange; }
  [[nodiscard]] sSize ImageSize() const { return FImageSize; }
  [[nodiscard]] Single ImagePPI() const { return FImagePPI; }

  // ---- The preview: the page inside its border and all copies on it.
  [[nodiscard]] TRect InnerRect() const { return FInnerRect; }
  [[nodiscard]] TRect PageRect() const { return FPageRect; }
  [[nodiscard]] TRect WorkRect() const { return FWorkRect; }
  // What a left press at (X, Y) of the box grabs.
  [[nodiscard]] TPrintPreviewPart HitTest(int32_t X, int32_t Y) const;
  // A press grabs; a move drags what is held; a release lets go. Move
  // answers whether the layout moved.
  void MouseDown(int32_t X, int32_t Y);
  bool MouseMove(int32_t X, int32_t Y);
  void MouseUp();
  [[nodiscard]] TPrintPreviewPart DragPart() const { return FDragPart; }

  // Told after every change of the layout, with the quality to draw at
  // (1 while dragging, 4 otherwise).
  std::function<void(int32_t AQuality)> OnLayoutChanged;

 private:
  void Fit();
  void Centre();
  void ComputeScaleLimits();
  void ShowNumbers();
  void ShowPosition();
  void ShowSize();
  void ShowScale();
  void UpdateWorkRect();
  void Changed(int32_t AQuality);
  void SetNum(TNumMngr& ANum, Single AValue, Single AMin, Single AMax, Single AStep);
  // The user's edits of the numbers.
  void PositionTyped(bool AX);
  void SizeTyped(bool AWidth);
  void ScaleTyped();
  void RepeatTyped();

  bool FPrepared = false;
  bool FSizeChanging = false;
  bool FAuto = true;
  bool FCenter = true;
  bool FRepeat = false;
  TPrintUnit FXUnit = pumm, FYUnit = pumm, FWUnit = pumm, FHUnit = pumm;
  TPrintScaleUnit FScaleUnit = psuPercent;
  sSize FImageSize{0, 0};
  Single FImagePPI = 0;
  TPointSingle FPrintOffset{0, 0};
  TPointSingle FPrintSize{0, 0};
  TPrinterInfo FPrinterInfo;
  TScaleRange FScaleRange, FPhysicalRange;
  TRect FPageRect{0, 0, 0, 0};
  TRect FInnerRect{0, 0, 0, 0};
  TRect FWorkRect{0, 0, 0, 0};
  TPrintPreviewPart FDragPart = pppNone;
  TPoint FLastPos{0, 0};
};
