// The program's one preferences object: start values worked out from the
// system at start-up, and the user's preferences kept between runs in six
// sections (fileIO, config, color, paper, window, font) of the settings file.
// LoadAppProfile fills it once before the main window exists, SaveAppProfile
// writes it once after the last window has closed; nothing reads or writes the
// file in between, and every part of the program reads and changes the fields
// directly (main thread only; there is no lock).
//
// The preset collections take the profile as the TPresetProfile it is: the
// set files, the preset folder and the shipped sets, the gradation
// attributes and the drawing colours live there once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "main/presets/presetProfile.h"
#include "main/raster/geomRecords.h"
#include "main/ui/qrType.h"
#include "main/ui/settingsStore.h"

enum eLangType : uint8_t { ltJapanese, ltKorean, ltEnglish };

// One document size preset; Width and Height in Unit (a TUnitType).
struct TDocumentSizeInfo {
  int32_t Unit = 0;
  int32_t DPI = 72;
  Single Width = 640;
  Single Height = 480;
  bool Transparent = true;
};

// One pane of a floating palette window in the saved docking layout.
struct TDockFloatPaneParam {
  int32_t ParentForm = -1;
  int32_t PaneIndex = -1;
  int32_t ViewCount = 0;
  int32_t ActiveView = -1;
  bool Collapse = false;
};

// Two 16-bit halves kept as one 32-bit value, cx the low half.
struct TSizeShort {
  int16_t cx = -1;
  int16_t cy = -1;
};

// The floating forms and their panes the layout keeps; a stored layout with
// more forms, or with more panes in all, keeps the first ones.
inline constexpr int kFloatFormMax = 16;
inline constexpr int kFloatPaneMax = 16;
inline constexpr int kPaperSizeCount = 6;

// The sections of the settings file.
inline constexpr char kFileIOSection[] = "fileIO";
inline constexpr char kConfigSection[] = "config";
inline constexpr char kColorSection[] = "color";
inline constexpr char kPaperSection[] = "paper";
inline constexpr char kWindowSection[] = "window";
inline constexpr char kFontSection[] = "font";

class CAppProfile : public TPresetProfile {
 public:
  // ---- Start values, worked out at every start and never stored

  uint32_t localeID = 0;  // the Windows locale identifier of the user's locale
  uint32_t curCP = 0;     // the Windows code page of the user's locale's language
  eLangType langType = ltEnglish;
  bool platformNT = false;
  int32_t osVersion = 0;  // kernel major * 100 + minor
  int32_t monitorNum = 0;
  std::string appPath;  // the program's folder, without a trailing '/'
  std::string appName;  // the program file's name
  std::string tmpPath;
  std::string documentPath;

  // ---- fileIO

  std::string loadPath, savePath, eventPath;
  std::string palPath, palFile, tonePath, gradPath, penPath;
  uint32_t FileIODir = 1;
  int32_t pictLoadExtIdx = 1;
  int32_t eventLoadExtIdx = 1;
  bool silentFileIO = true;
  bool UseDateFileName = false;
  bool jpegUseProgressive = false;
  bool jpegUseSmooth = false;
  int32_t jpegValSmooth = 0;  // 0..100
  int32_t jpegQType = 1;      // 0..4
  int32_t jpegQuality = 90;   // 0..100, as the four below
  int32_t jpegQVHigh = 100;
  int32_t jpegQHigh = 90;
  int32_t jpegQStd = 75;
  int32_t jpegQLow = 50;
  int32_t psdSaveFlags = 0;  // read, never written
  int32_t psdSaveVer = 6;    // written, never read from the file; a PSD save's version

  // ---- config (the gradation attributes are the base's gradAttr)

  int32_t appVerID = 0;
  int32_t lastCP = 0;
  int32_t lastLCID = 0;
  sSize gridSize{32, 32};
  int32_t undoMax = 100;
  int32_t fillLimit = 60;
  int32_t fillTarget = 0;
  int32_t wandLimit = 60;
  int32_t wandTarget = 0;
  bool fillAntiAlias = true;
  bool wandAntiAlias = true;
  bool ignoreTablet = false;
  int32_t eventWait = 0;
  int32_t tabletType = 0;
  bool UseRBtnPicker = true;
  bool useAutoScroll = true;
  bool rgbPalBarFixed = true;
  bool useZoomAntialias = true;
  bool useFilePreview = true;
  bool showScrollBar = true;
  bool titleFullpath = false;
  int32_t mouseMBtnFunc = 0;  // 0..10
  Single opaquePaint = 1, opaqueAreaFill = 1, opaqueSeedFill = 1, opaqueGradate = 1, opaqueDraw = 1,
         opaqueLine = 1, opaqueFont = 1;
  bool DrawToolMode = true;
  bool AutoFreeHand = false;
  bool UseOldShortCut = false;
  bool UseLastFile = true;
  int32_t PresetSaveAsQuit = 1;
  uint32_t GridColor = 0x80000000u;
  bool DrawToolAutoSave = true;
  int32_t DrawToolCursor = 0;
  int32_t OtherToolCursor = 0;
  std::string CursorFile;
  bool BrushGhost = true;
  bool ShowGhostCenter = false;
  bool UseGrabCtrl = true;
  bool CellExchange = false;
  uint32_t EnbAutoSize = 0;
  bool PlayAntiOff = false;
  int32_t RotateStepAngle = 10;
  bool ForceDispParam = false;
  bool WheelZoomReverse = false;
  bool UseToolShift = true;
  uint32_t ToolShiftStartTime = 250;
  uint32_t TransformAnchorPos = 0;
  bool RotZoomDblClk = true;
  bool RotGrabDblClk = true;
  bool ToolFindNext = true;
  bool UseVertSlider = true;
  uint32_t ToolSubMode = 0;
  bool fillCenter = false;
  bool fillAspectRock = false;
  bool fillFigureAntiAlias = true;
  bool selectCenter = false;
  bool selectAspectRock = false;
  bool selectAntiAlias = true;
  bool layerMoveClickSelect = false;
  bool layerMoveWithCtrlKey = false;
  uint32_t layerMoveDistance = 0;
  bool colorPickupWhileDragging = true;
  bool actualPixelsWithHandDoubleClick = true;
  // Set by every load, not stored.
  bool EnbLblDrag = true;
  bool EnbLblDblClk = true;

  // ---- color: colorFG and colorBG are the base's

  // ---- paper

  std::array<TDocumentSizeInfo, kPaperSizeCount> paperSizeTbl{};

  // ---- window

  TPoint mainWinPos{-1, -1};
  sSize mainWinSize{-1, -1};  // -1: none stored; else 200 .. the screen
  bool mainWinMax = true;
  bool childWinMax = false;
  TPoint fontDlgPos{-1, -1};
  sSize fontDlgSize{-1, -1};
  int32_t FloatFormCount = 0;  // 0..16
  std::array<TDockFloatFormParam, kFloatFormMax> FloatForms{};
  std::array<TDockFloatPaneParam, kFloatPaneMax> FloatPanes{};
  TDockFloatFormParam ToolFormParam{0, true, -1, -1, -1, -1};
  TDockFloatViewParam OptionViewParam{-1, -1, -1, true, -1, -1},
      NavigatorViewParam{-1, -1, -1, true, -1, -1}, LoupeViewParam{-1, -1, -1, true, -1, -1},
      QR5OptionViewParam{-1, -1, -1, true, -1, -1}, InfomationViewParam{-1, -1, -1, true, -1, -1},
      ColorViewParam{-1, -1, -1, true, -1, -1}, SwatchViewParam{-1, -1, -1, true, -1, -1},
      BrushListViewParam{-1, -1, -1, true, -1, -1}, PenNibListViewParam{-1, -1, -1, true, -1, -1},
      LayerViewParam{-1, -1, -1, true, -1, -1}, MaskViewParam{-1, -1, -1, true, -1, -1},
      RulerViewParam{-1, -1, -1, true, -1, -1}, EventViewParam{-1, -1, -1, true, -1, -1};
  TSizeShort NavigatorContains{};
  bool PreviewCounterRotate = false;
  bool OptionListDblClick = false;
  int32_t ColorSampler = 131075;
  int32_t SwathListType = -1, BrushListType = -1, EventCapacity = -1, LayerListType = -1,
          MaskListType = -1;
  int32_t PenNibListType = 1, RulerListType = 1;
  int32_t LoupeMagnification = 2;
  bool LoupeCenter = true;
  int32_t LoupeStroking = 1;
  sSize PopBrushListSize{-1, -1}, PopPenNibListSize{-1, -1}, PopGradListSize{-1, -1},
      PopToneListSize{-1, -1};
  int32_t PopBrushListType = -1, PopPenNibListType = -1, PopGradListType = -1, PopToneListType = -1,
          PopGradPrevType = -1, PopTonePrevType = -1;
  int32_t EdtBrushListType = -1, EdtPenNibListType = -1, EdtGradListType = -1, EdtToneListType = -1;
  bool ShowAllBrushes = false;
  int32_t GrabberSize = 1;
  bool OptBrushCollapsed = false, OptStrokeMethodCollapsed = false, OptStrokeCollapsed = false;
  bool OptGammaCollapsed = true, OptDistributeCollapsed = true;
  bool UseOldOptionView = false;
  bool ToolBarView = true;
  int32_t ToolBarLeft = 11;

  // ---- font (the text tool's defaults)

  std::string fontFace;
  int32_t fontPoint = 12;
  int32_t fontCharset = -1;
  int32_t fontSpacing = 0;
  int32_t fontLeading = 0;
  bool fontItalic = false, fontBold = false, fontVertical = false, fontUnderline = false,
       fontStrikeOut = false;
  bool fontUseFont = true;
  bool fontPreview = true;
  std::string fontText;  // not stored
};

// The program's profile.
[[nodiscard]] CAppProfile& AppProfile();

// The start values from the system: the locale of the environment (LC_ALL,
// LC_MESSAGES or LANG for the locale, LC_ALL, LC_CTYPE or LANG for the code
// page) as Windows numbers, the kernel's version, the monitors of
// MonitorLayer, the program file from /proc/self/exe, TMPDIR (or /tmp), the
// XDG documents folder (or $HOME). The preset folder is the collections'
// own, DefaultPresetPath, apart from the program, so the shipped sets are
// always copied there when missing (UseInstaller); they come from the
// folder fixed at build time (shippedPath empty).
void InitAppProfileStartValues(CAppProfile& Profile);

// The window section alone, from and into a store (the rest of the store is
// left as it is). A width of 0 or more loads clamped to 200 .. the primary
// monitor's width, a height likewise; a negative one as -1 (none stored).
// Floating forms beyond 16, and panes beyond 16 in all, are dropped, each
// form keeping the panes that fit. The save first removes the layout values
// of an earlier run, so that none of its forms or panes is read with this
// one. The main window and the tool window put their placement and layout
// into the profile when they close, before the save.
void LoadWindowSection(CAppProfile& Profile, const TSettingsStore& Store);
void SaveWindowSection(const CAppProfile& Profile, TSettingsStore& Store);

// The start values, then every section from the file at Path (a missing,
// unreadable or damaged file, section or value reads as its default). Never
// writes. True, or false when memory ran out on the way.
bool LoadAppProfile(CAppProfile& Profile, const std::string& Path);
// Every section into the file at Path, keeping the file's other sections
// and values; the file is replaced whole (a temporary file renamed over
// it), so a reader or another saver never sees half of one. False when the
// existing file cannot be read (it is then left alone) or the file cannot
// be written.
[[nodiscard]] bool SaveAppProfile(const CAppProfile& Profile, const std::string& Path);

// AppProfile at ShellSettingsPath(): once at start, once at exit.
bool LoadAppProfile();
[[nodiscard]] bool SaveAppProfile();
