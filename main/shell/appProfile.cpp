/*
 * Holds the program's settings in one CAppProfile and moves them to and from a settings file,
 * section by section. InitAppProfileStartValues fills in values taken from the system: locale and
 * code page, kernel version, monitor count, the program's folder, and the temp and documents
 * folders. Several reads use these as defaults, so it must run before loading. LoadAppProfile
 * reads the file-I/O, config, colour, paper, window and font sections, giving every missing key a
 * default; SaveAppProfile loads the existing file, writes each section over it and saves it back.
 * Table-driven groups use pointers to members, so the read and write loops visit the same names.
 */
#include "main/shell/appProfile.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string_view>

#include "main/presets/presetFolder.h"
#include "main/ui/monitors.h"
#include "main/ui/regAccess.h"

namespace {

// ---- Start values

// The first of the variables that is set and not empty.
std::string FirstEnv(std::initializer_list<const char*> Names) {
  // An empty value counts as unset: LC_ALL="" with LANG="de_DE.UTF-8" gives "de_DE.UTF-8". With
  // none of the names set, the result is empty.
  for (const char* n : Names)
    if (const char* v = std::getenv(n); v != nullptr && *v != '\0') return v;
  return {};
}

// The locale name's language and territory, as "ja_JP" of "ja_JP.UTF-8@x".
std::string LanguageAndTerritory(std::string_view Locale) {
  // With neither '.' nor '@' present, find_first_of gives npos and the whole name is kept, so "C"
  // stays "C".
  const size_t end = Locale.find_first_of(".@");
  return std::string(Locale.substr(0, end));
}

struct TLocaleNumbers {
  const char* prefix;  // language, or language and territory
  uint32_t lcid;
  uint32_t codePage;
};

// The Windows numbers of the locales whose language the program tells apart
// or whose code page differs; the first match wins, so territories first.
constexpr TLocaleNumbers kLocales[] = {
    {"ja", 1041, 932},  {"ko", 1042, 949},     {"zh_TW", 1028, 950}, {"zh_HK", 3076, 950},
    {"zh", 2052, 936},  {"en_GB", 2057, 1252}, {"en", 1033, 1252},   {"de", 1031, 1252},
    {"fr", 1036, 1252}, {"es", 3082, 1252},    {"it", 1040, 1252},   {"pt_BR", 1046, 1252},
    {"pt", 2070, 1252}, {"nl", 1043, 1252},    {"ru", 1049, 1251},   {"pl", 1045, 1250},
    {"cs", 1029, 1250}, {"tr", 1055, 1254},    {"el", 1032, 1253},   {"th", 1054, 874},
};
// The invariant locale and the western code page for C, POSIX and the rest.
constexpr TLocaleNumbers kOtherLocale{"", 127, 1252};

// A prefix matches only a whole part, so it must be followed by the end or by '_'. For example,
// "zh_CN" passes zh_TW and zh_HK and matches "zh" (2052, 936). "C", "POSIX" and an empty name
// match no row and get kOtherLocale.
const TLocaleNumbers& LocaleNumbers(const std::string& Locale) {
  const std::string lt = LanguageAndTerritory(Locale);
  for (const TLocaleNumbers& l : kLocales) {
    const std::string_view p = l.prefix;
    if (lt.starts_with(p) && (lt.size() == p.size() || lt[p.size()] == '_')) return l;
  }
  return kOtherLocale;
}

std::string WithoutTrailingSlash(std::string Path) {
  // A lone "/" is kept as it is; "/home/u//" becomes "/home/u".
  while (Path.size() > 1 && Path.back() == '/')
    Path.pop_back();
  return Path;
}

// XDG_DOCUMENTS_DIR of the user's folder list (user-dirs.dirs, lines
// XDG_DOCUMENTS_DIR="$HOME/Documents"), else the home folder.
std::string DocumentsFolder() {
  const std::string home = FirstEnv({"HOME"});
  // A relative or empty XDG_CONFIG_HOME is replaced by $HOME/.config; with no HOME either, config
  // stays empty and no file is looked for.
  std::string config = FirstEnv({"XDG_CONFIG_HOME"});
  if (config.empty() || config[0] != '/') config = home.empty() ? "" : home + "/.config";
  if (!config.empty()) {
    // An unopened stream fails its first getline, so a missing file falls through to the home
    // folder.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(in, line)) {
      // Only lines that begin exactly with the key and end in a quote are taken; the size check
      // keeps the substr below from starting past that closing quote.
      if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
      std::string path = line.substr(key.size(), line.size() - key.size() - 1);
      // Replaces the five characters of "$HOME": with HOME=/home/u, "$HOME/Documents" becomes
      // "/home/u/Documents". A result that is still not absolute is passed over and later lines
      // are tried.
      if (path.starts_with("$HOME")) path = home + path.substr(5);
      if (!path.empty() && path[0] == '/') return WithoutTrailingSlash(path);
    }
  }
  // Without HOME the root folder is used, so documentPath is never empty.
  return home.empty() ? std::string("/") : WithoutTrailingSlash(home);
}

int32_t KernelVersion() {
  utsname u{};
  if (::uname(&u) != 0) return 0;
  int major = 0;
  int minor = 0;
  // Only the major number is required and a missing minor stays 0. Release "6.8.0" gives 6 * 100 +
  // 8 = 608; a failed uname or unparsable release gives 0.
  if (std::sscanf(u.release, "%d.%d", &major, &minor) < 1) return 0;
  return int32_t(major) * 100 + int32_t(minor);
}

// ---- Sections

using TReg = TSettingsSection;

void ReadClamped(const TReg& Reg, std::string_view Name, int32_t& Value, int32_t Default,
                 int32_t Lo, int32_t Hi) {
  // The default goes through the clamp too, and a stored value outside Lo..Hi moves to the nearer
  // bound: a jpegQuality of 150 reads as 100.
  RegReadIntegerDef(Reg, Name, Value, Default);
  Value = std::clamp(Value, Lo, Hi);
}

void ReadUnsigned(const TReg& Reg, std::string_view Name, uint32_t& Value, uint32_t Default) {
  RegReadIntegerVar(Reg, Name, Value, Default);
}

// The value is written as int32_t, so patterns above INT32_MAX are stored as negative numbers:
// GridColor's default 0x80000000 goes in as -2147483648. A failed write is ignored.
void WriteUnsigned(const TReg& Reg, std::string_view Name, uint32_t Value) {
  (void)RegWriteIntegerSafe(Reg, Name, int32_t(Value));
}

// Valid values run from 0 to End - 1, so End must be the first number past the enumeration's last
// member.
template <class E>
void ReadEnum(const TReg& Reg, std::string_view Name, E& Value, E Default, E End) {
  int32_t v = 0;
  RegReadIntegerDef(Reg, Name, v, int32_t(Default));
  // An enumeration value it does not have reads as the default.
  Value = v >= 0 && v < int32_t(End) ? E(v) : Default;
}

void LoadFileIO(CAppProfile& P, const TReg& R) {
  // The folder defaults come from documentPath and presetPath, so InitAppProfileStartValues must
  // run first, as LoadAppProfile does.
  RegReadStringDef(R, "loadPath", P.loadPath, P.documentPath);
  RegReadStringDef(R, "savePath", P.savePath, P.documentPath);
  RegReadStringDef(R, "eventPath", P.eventPath, P.documentPath);
  RegReadStringDef(R, "palPath", P.palPath, P.presetPath);
  RegReadStringDef(R, "palFile", P.palFile, "");
  RegReadStringDef(R, "tonePath", P.tonePath, P.presetPath);
  RegReadStringDef(R, "toneFile", P.toneFile, "");
  RegReadStringDef(R, "gradPath2", P.gradPath, P.presetPath);
  RegReadStringDef(R, "gradFile2", P.gradFile, "");
  RegReadStringDef(R, "penPath", P.penPath, P.presetPath);
  RegReadStringDef(R, "nibFile", P.nibFile, "");
  RegReadStringDef(R, "brushFile", P.brushFile, "");
  ReadUnsigned(R, "FileIODir", P.FileIODir, 1);
  RegReadIntegerDef(R, "pictLoadExtIdx", P.pictLoadExtIdx, 1);
  RegReadIntegerDef(R, "eventLoadExtIdx", P.eventLoadExtIdx, 1);
  RegReadBoolDef(R, "silentFileIO", P.silentFileIO, true);
  RegReadBoolDef(R, "useDateFilename", P.UseDateFileName, false);
  RegReadBoolDef(R, "jpegUseProgressive", P.jpegUseProgressive, false);
  RegReadBoolDef(R, "jpegUseSmooth", P.jpegUseSmooth, false);
  ReadClamped(R, "jpegValSmooth", P.jpegValSmooth, 0, 0, 100);
  ReadClamped(R, "jpegQType", P.jpegQType, 1, 0, 4);
  ReadClamped(R, "jpegQuality", P.jpegQuality, 90, 0, 100);
  ReadClamped(R, "jpegQVHigh", P.jpegQVHigh, 100, 0, 100);
  ReadClamped(R, "jpegQHigh", P.jpegQHigh, 90, 0, 100);
  ReadClamped(R, "jpegQStd", P.jpegQStd, 75, 0, 100);
  ReadClamped(R, "jpegQLow", P.jpegQLow, 50, 0, 100);
  RegReadIntegerDef(R, "psdSaveFlags", P.psdSaveFlags, 0);
  // The PSD version is set to 6 on every load; SaveFileIO writes it, but no stored value is read
  // back.
  P.psdSaveVer = 6;
}

void SaveFileIO(const CAppProfile& P, const TReg& R) {
  // For other programs; never read back.
  (void)RegWriteStringSafe(R, "appPath", P.appPath);
  (void)RegWriteStringSafe(R, "loadPath", P.loadPath);
  (void)RegWriteStringSafe(R, "savePath", P.savePath);
  (void)RegWriteStringSafe(R, "eventPath", P.eventPath);
  (void)RegWriteStringSafe(R, "palPath", P.palPath);
  (void)RegWriteStringSafe(R, "palFile", P.palFile);
  (void)RegWriteStringSafe(R, "tonePath", P.tonePath);
  (void)RegWriteStringSafe(R, "toneFile", P.toneFile);
  (void)RegWriteStringSafe(R, "gradPath2", P.gradPath);
  (void)RegWriteStringSafe(R, "gradFile2", P.gradFile);
  (void)RegWriteStringSafe(R, "penPath", P.penPath);
  (void)RegWriteStringSafe(R, "nibFile", P.nibFile);
  (void)RegWriteStringSafe(R, "brushFile", P.brushFile);
  WriteUnsigned(R, "FileIODir", P.FileIODir);
  RegWriteInteger(R, "pictLoadExtIdx", P.pictLoadExtIdx);
  RegWriteInteger(R, "eventLoadExtIdx", P.eventLoadExtIdx);
  (void)RegWriteBoolSafe(R, "silentFileIO", P.silentFileIO);
  (void)RegWriteBoolSafe(R, "useDateFilename", P.UseDateFileName);
  (void)RegWriteBoolSafe(R, "jpegUseProgressive", P.jpegUseProgressive);
  (void)RegWriteBoolSafe(R, "jpegUseSmooth", P.jpegUseSmooth);
  RegWriteInteger(R, "jpegValSmooth", P.jpegValSmooth);
  RegWriteInteger(R, "jpegQType", P.jpegQType);
  RegWriteInteger(R, "jpegQuality", P.jpegQuality);
  RegWriteInteger(R, "jpegQVHigh", P.jpegQVHigh);
  RegWriteInteger(R, "jpegQHigh", P.jpegQHigh);
  RegWriteInteger(R, "jpegQStd", P.jpegQStd);
  RegWriteInteger(R, "jpegQLow", P.jpegQLow);
  RegWriteInteger(R, "psdSaveVer", P.psdSaveVer);
}

// Values kept as tables of name, field and default, in the order of the file.
struct TBoolValue {
  const char* name;
  // A pointer to member, applied as P.*field, so one loop over a table serves every row for both
  // reading and writing.
  bool CAppProfile::*field;
  bool def;
};
struct TIntValue {
  const char* name;
  int32_t CAppProfile::*field;
  int32_t def;
};
struct TSingleValue {
  const char* name;
  // No default per row: LoadConfig gives every opacity 1.0f.
  Single CAppProfile::*field;
};

// The read and the write walk the same table, so each name stays paired with its field in both
// directions.
constexpr TSingleValue kOpacities[] = {
    {"opaquePaint", &CAppProfile::opaquePaint},
    {"opaqueAreaFill", &CAppProfile::opaqueAreaFill},
    {"opaqueSeedFill", &CAppProfile::opaqueSeedFill},
    {"opaqueGradate", &CAppProfile::opaqueGradate},
    {"opaqueDraw", &CAppProfile::opaqueDraw},
    {"opaqueLine", &CAppProfile::opaqueLine},
    {"opaqueFont", &CAppProfile::opaqueFont},
};

void LoadConfig(CAppProfile& P, const TReg& R) {
  RegReadIntegerDef(R, "appVerID", P.appVerID, 0);
  // A missing lastCP or lastLCID defaults to this run's values, so on a first run they equal curCP
  // and localeID. Those come from InitAppProfileStartValues.
  RegReadIntegerDef(R, "lastCP", P.lastCP, int32_t(P.curCP));
  RegReadIntegerDef(R, "lastLCID", P.lastLCID, int32_t(P.localeID));
  RegReadIntegerDef(R, "gridW", P.gridSize.x, 32);
  RegReadIntegerDef(R, "gridH", P.gridSize.y, 32);
  RegReadIntegerDef(R, "undoMax", P.undoMax, 100);
  RegReadIntegerDef(R, "fillLimit", P.fillLimit, 60);
  RegReadIntegerDef(R, "fillTarget", P.fillTarget, 0);
  RegReadIntegerDef(R, "wandLimit", P.wandLimit, 60);
  RegReadIntegerDef(R, "wandTarget", P.wandTarget, 0);
  RegReadBoolDef(R, "fillAntiAlias", P.fillAntiAlias, true);
  RegReadBoolDef(R, "wandAntiAlias", P.wandAntiAlias, true);
  // The three gradient settings go through ReadEnum, so a number outside an enumeration falls back
  // to gtLinear, gmNormal or grTimes.
  ReadEnum(R, "gradType", P.gradAttr.gradType, gtLinear, gtMaxNum);
  ReadEnum(R, "gradMap", P.gradAttr.gradMap, gmNormal, gmMaxNum);
  ReadEnum(R, "gradRep", P.gradAttr.gradRep, grTimes, grMaxNum);
  RegReadIntegerDef(R, "gradRepCnt", P.gradAttr.gradRepCnt, 1);
  RegReadBoolDef(R, "ignoreTablet", P.ignoreTablet, false);
  RegReadIntegerDef(R, "eventWait", P.eventWait, 0);
  RegReadIntegerDef(R, "tabletType", P.tabletType, 0);
  RegReadBoolDef(R, "useRBtnColPicker", P.UseRBtnPicker, true);
  RegReadBoolDef(R, "useAutoScroll", P.useAutoScroll, true);
  RegReadBoolDef(R, "rgbPalBarFixed", P.rgbPalBarFixed, true);
  RegReadBoolDef(R, "useZoomAntialias", P.useZoomAntialias, true);
  RegReadBoolDef(R, "useFilePreview", P.useFilePreview, true);
  RegReadBoolDef(R, "showScrollBar", P.showScrollBar, true);
  RegReadBoolDef(R, "titleFullpath", P.titleFullpath, false);
  // The middle-button function is kept within 0..10.
  ReadClamped(R, "mouseMBtnFunc", P.mouseMBtnFunc, 0, 0, 10);
  // Each opacity is read under its table name, with 1.0f when the key is missing.
  for (const TSingleValue& v : kOpacities)
    RegReadFloatDef(R, v.name, P.*v.field, 1.0f);
  RegReadBoolDef(R, "DrawToolMode", P.DrawToolMode, true);
  RegReadBoolDef(R, "AutoFreeHand", P.AutoFreeHand, false);
  RegReadBoolDef(R, "ShortcutMode", P.UseOldShortCut, false);
  RegReadBoolDef(R, "UseLastFile", P.UseLastFile, true);
  RegReadIntegerDef(R, "PresetSaveAsQuit", P.PresetSaveAsQuit, 1);
  // GridColor is read as unsigned, matching the WriteUnsigned that stores it as a signed integer.
  ReadUnsigned(R, "GridColor", P.GridColor, 0x80000000u);
  RegReadBoolDef(R, "DrawToolAutoSave", P.DrawToolAutoSave, true);
  RegReadIntegerDef(R, "DrawToolCursor", P.DrawToolCursor, 0);
  RegReadIntegerDef(R, "OtherToolCursor", P.OtherToolCursor, 0);
  RegReadStringDef(R, "CursorFile", P.CursorFile, "");
  RegReadBoolDef(R, "BrushGhost", P.BrushGhost, true);
  RegReadBoolDef(R, "ShowGhostCenter", P.ShowGhostCenter, false);
  RegReadBoolDef(R, "UseGrabCtrl", P.UseGrabCtrl, true);
  RegReadBoolDef(R, "CellExchange", P.CellExchange, false);
  ReadUnsigned(R, "AutoSizeAdjust", P.EnbAutoSize, 0);
  RegReadBoolDef(R, "PlayAntiOff", P.PlayAntiOff, false);
  RegReadIntegerDef(R, "RotateStepAngle", P.RotateStepAngle, 10);
  RegReadBoolDef(R, "ForceDispParam", P.ForceDispParam, false);
  RegReadBoolDef(R, "WheelZoomReverse", P.WheelZoomReverse, false);
  RegReadBoolDef(R, "UseToolShift", P.UseToolShift, true);
  ReadUnsigned(R, "ToolShiftStartTime", P.ToolShiftStartTime, 250);
  ReadUnsigned(R, "AnchorPos", P.TransformAnchorPos, 0);
  RegReadBoolDef(R, "RotZoomDblClk", P.RotZoomDblClk, true);
  RegReadBoolDef(R, "RotGrabDblClk", P.RotGrabDblClk, true);
  RegReadBoolDef(R, "ToolFindNext", P.ToolFindNext, true);
  RegReadBoolDef(R, "UseVertSlider", P.UseVertSlider, true);
  ReadUnsigned(R, "ToolSubMode", P.ToolSubMode, 0);
  RegReadBoolDef(R, "FillCenter", P.fillCenter, false);
  RegReadBoolDef(R, "FillAspect", P.fillAspectRock, false);
  RegReadBoolDef(R, "FillFigureAntiAlias", P.fillFigureAntiAlias, true);
  RegReadBoolDef(R, "SelectCenter", P.selectCenter, false);
  RegReadBoolDef(R, "SelectAspect", P.selectAspectRock, false);
  RegReadBoolDef(R, "SelectAntiAlias", P.selectAntiAlias, true);
  RegReadBoolDef(R, "LayerMoveClickSelect", P.layerMoveClickSelect, false);
  RegReadBoolDef(R, "LayerMoveCtrl", P.layerMoveWithCtrlKey, false);
  ReadUnsigned(R, "LayerMoveDistance", P.layerMoveDistance, 0);
  RegReadBoolDef(R, "ColorPickupWhileDragging", P.colorPickupWhileDragging, true);
  RegReadBoolDef(R, "actualPixelsWithHandDoubleClick", P.actualPixelsWithHandDoubleClick, true);
  // These two are not stored: every load turns them on, and SaveConfig writes neither.
  P.EnbLblDrag = true;
  P.EnbLblDblClk = true;
}

void SaveConfig(const CAppProfile& P, const TReg& R) {
  RegWriteInteger(R, "appVerID", P.appVerID);
  // The code page and locale of this run, for the next one to compare.
  RegWriteInteger(R, "lastCP", int32_t(P.curCP));
  RegWriteInteger(R, "lastLCID", int32_t(P.localeID));
  RegWriteInteger(R, "gridW", P.gridSize.x);
  RegWriteInteger(R, "gridH", P.gridSize.y);
  RegWriteInteger(R, "undoMax", P.undoMax);
  RegWriteInteger(R, "fillLimit", P.fillLimit);
  RegWriteInteger(R, "fillTarget", P.fillTarget);
  RegWriteInteger(R, "wandLimit", P.wandLimit);
  RegWriteInteger(R, "wandTarget", P.wandTarget);
  (void)RegWriteBoolSafe(R, "fillAntiAlias", P.fillAntiAlias);
  (void)RegWriteBoolSafe(R, "wandAntiAlias", P.wandAntiAlias);
  // Enumerations are written as plain integers, which ReadEnum checks against their count on the
  // next load.
  RegWriteInteger(R, "gradType", int32_t(P.gradAttr.gradType));
  RegWriteInteger(R, "gradMap", int32_t(P.gradAttr.gradMap));
  RegWriteInteger(R, "gradRep", int32_t(P.gradAttr.gradRep));
  RegWriteInteger(R, "gradRepCnt", P.gradAttr.gradRepCnt);
  (void)RegWriteBoolSafe(R, "ignoreTablet", P.ignoreTablet);
  RegWriteInteger(R, "eventWait", P.eventWait);
  RegWriteInteger(R, "tabletType", P.tabletType);
  (void)RegWriteBoolSafe(R, "useRBtnColPicker", P.UseRBtnPicker);
  (void)RegWriteBoolSafe(R, "useAutoScroll", P.useAutoScroll);
  (void)RegWriteBoolSafe(R, "rgbPalBarFixed", P.rgbPalBarFixed);
  (void)RegWriteBoolSafe(R, "useZoomAntialias", P.useZoomAntialias);
  (void)RegWriteBoolSafe(R, "useFilePreview", P.useFilePreview);
  (void)RegWriteBoolSafe(R, "showScrollBar", P.showScrollBar);
  (void)RegWriteBoolSafe(R, "titleFullpath", P.titleFullpath);
  RegWriteInteger(R, "mouseMBtnFunc", P.mouseMBtnFunc);
  // Same table as the read, so every opacity that is read is also written.
  for (const TSingleValue& v : kOpacities)
    (void)RegWriteFloatSafe(R, v.name, P.*v.field);
  (void)RegWriteBoolSafe(R, "DrawToolMode", P.DrawToolMode);
  (void)RegWriteBoolSafe(R, "AutoFreeHand", P.AutoFreeHand);
  (void)RegWriteBoolSafe(R, "ShortcutMode", P.UseOldShortCut);
  (void)RegWriteBoolSafe(R, "UseLastFile", P.UseLastFile);
  RegWriteInteger(R, "PresetSaveAsQuit", P.PresetSaveAsQuit);
  WriteUnsigned(R, "GridColor", P.GridColor);
  (void)RegWriteBoolSafe(R, "DrawToolAutoSave", P.DrawToolAutoSave);
  RegWriteInteger(R, "DrawToolCursor", P.DrawToolCursor);
  RegWriteInteger(R, "OtherToolCursor", P.OtherToolCursor);
  (void)RegWriteStringSafe(R, "CursorFile", P.CursorFile);
  (void)RegWriteBoolSafe(R, "BrushGhost", P.BrushGhost);
  (void)RegWriteBoolSafe(R, "ShowGhostCenter", P.ShowGhostCenter);
  (void)RegWriteBoolSafe(R, "UseGrabCtrl", P.UseGrabCtrl);
  (void)RegWriteBoolSafe(R, "CellExchange", P.CellExchange);
  WriteUnsigned(R, "AutoSizeAdjust", P.EnbAutoSize);
  (void)RegWriteBoolSafe(R, "PlayAntiOff", P.PlayAntiOff);
  RegWriteInteger(R, "RotateStepAngle", P.RotateStepAngle);
  (void)RegWriteBoolSafe(R, "ForceDispParam", P.ForceDispParam);
  (void)RegWriteBoolSafe(R, "WheelZoomReverse", P.WheelZoomReverse);
  (void)RegWriteBoolSafe(R, "UseToolShift", P.UseToolShift);
  WriteUnsigned(R, "ToolShiftStartTime", P.ToolShiftStartTime);
  WriteUnsigned(R, "AnchorPos", P.TransformAnchorPos);
  (void)RegWriteBoolSafe(R, "RotZoomDblClk", P.RotZoomDblClk);
  (void)RegWriteBoolSafe(R, "RotGrabDblClk", P.RotGrabDblClk);
  (void)RegWriteBoolSafe(R, "ToolFindNext", P.ToolFindNext);
  (void)RegWriteBoolSafe(R, "UseVertSlider", P.UseVertSlider);
  WriteUnsigned(R, "ToolSubMode", P.ToolSubMode);
  (void)RegWriteBoolSafe(R, "FillCenter", P.fillCenter);
  (void)RegWriteBoolSafe(R, "FillAspect", P.fillAspectRock);
  (void)RegWriteBoolSafe(R, "FillFigureAntiAlias", P.fillFigureAntiAlias);
  (void)RegWriteBoolSafe(R, "SelectCenter", P.selectCenter);
  (void)RegWriteBoolSafe(R, "SelectAspect", P.selectAspectRock);
  (void)RegWriteBoolSafe(R, "SelectAntiAlias", P.selectAntiAlias);
  (void)RegWriteBoolSafe(R, "LayerMoveClickSelect", P.layerMoveClickSelect);
  (void)RegWriteBoolSafe(R, "LayerMoveCtrl", P.layerMoveWithCtrlKey);
  WriteUnsigned(R, "LayerMoveDistance", P.layerMoveDistance);
  (void)RegWriteBoolSafe(R, "ColorPickupWhileDragging", P.colorPickupWhileDragging);
  (void)RegWriteBoolSafe(R, "actualPixelsWithHandDoubleClick", P.actualPixelsWithHandDoubleClick);
}

void LoadColor(CAppProfile& P, const TReg& R) {
  // Both colours go through the unsigned helpers, so all 32 bits survive a save and a load.
  ReadUnsigned(R, "fgCol", P.colorFG, 0);
  ReadUnsigned(R, "bgCol", P.colorBG, 16777215);
}

void SaveColor(const CAppProfile& P, const TReg& R) {
  WriteUnsigned(R, "fgCol", P.colorFG);
  WriteUnsigned(R, "bgCol", P.colorBG);
}

std::string Numbered(const char* Name, int i) {
  // Appends the index to the key: Numbered("dpi", 3) gives "dpi3".
  return Name + std::to_string(i);
}

void LoadPaper(CAppProfile& P, const TReg& R) {
  // Each of the kPaperSizeCount entries has its own five keys numbered by its index; a missing
  // entry becomes 640 by 480 at 72 dpi, unit 0, transparent.
  for (int i = 0; i < kPaperSizeCount; ++i) {
    TDocumentSizeInfo& d = P.paperSizeTbl[size_t(i)];
    RegReadIntegerDef(R, Numbered("unit", i), d.Unit, 0);
    RegReadIntegerDef(R, Numbered("dpi", i), d.DPI, 72);
    RegReadFloatDef(R, Numbered("w", i), d.Width, 640.0f);
    RegReadFloatDef(R, Numbered("h", i), d.Height, 480.0f);
    RegReadBoolDef(R, Numbered("transparent", i), d.Transparent, true);
  }
}

void SavePaper(const CAppProfile& P, const TReg& R) {
  // Same keys and order as LoadPaper, so each entry reads back at its own index.
  for (int i = 0; i < kPaperSizeCount; ++i) {
    const TDocumentSizeInfo& d = P.paperSizeTbl[size_t(i)];
    RegWriteInteger(R, Numbered("unit", i), d.Unit);
    RegWriteInteger(R, Numbered("dpi", i), d.DPI);
    (void)RegWriteFloatSafe(R, Numbered("w", i), d.Width);
    (void)RegWriteFloatSafe(R, Numbered("h", i), d.Height);
    (void)RegWriteBoolSafe(R, Numbered("transparent", i), d.Transparent);
  }
}

void LoadFont(CAppProfile& P, const TReg& R) {
  // A missing face reads as empty and a missing size as 12 points.
  RegReadStringDef(R, "face", P.fontFace, "");
  RegReadIntegerDef(R, "point", P.fontPoint, 12);
  RegReadIntegerDef(R, "charset", P.fontCharset, -1);
  RegReadIntegerDef(R, "spacing", P.fontSpacing, 0);
  RegReadIntegerDef(R, "leading", P.fontLeading, 0);
  RegReadBoolDef(R, "italic", P.fontItalic, false);
  RegReadBoolDef(R, "bold", P.fontBold, false);
  RegReadBoolDef(R, "vertical", P.fontVertical, false);
  RegReadBoolDef(R, "underline", P.fontUnderline, false);
  RegReadBoolDef(R, "strikeout", P.fontStrikeOut, false);
  RegReadBoolDef(R, "useFont", P.fontUseFont, true);
  RegReadBoolDef(R, "usePreview", P.fontPreview, true);
}

void SaveFont(const CAppProfile& P, const TReg& R) {
  (void)RegWriteStringSafe(R, "face", P.fontFace);
  RegWriteInteger(R, "point", P.fontPoint);
  RegWriteInteger(R, "charset", P.fontCharset);
  RegWriteInteger(R, "spacing", P.fontSpacing);
  RegWriteInteger(R, "leading", P.fontLeading);
  (void)RegWriteBoolSafe(R, "italic", P.fontItalic);
  (void)RegWriteBoolSafe(R, "bold", P.fontBold);
  (void)RegWriteBoolSafe(R, "vertical", P.fontVertical);
  (void)RegWriteBoolSafe(R, "underline", P.fontUnderline);
  (void)RegWriteBoolSafe(R, "strikeout", P.fontStrikeOut);
  (void)RegWriteBoolSafe(R, "useFont", P.fontUseFont);
  (void)RegWriteBoolSafe(R, "usePreview", P.fontPreview);
}

// ---- The window section

struct TViewValue {
  const char* name;
  // Pointer to the view's dock parameters; the name is the prefix of its six keys.
  TDockFloatViewParam CAppProfile::*field;
};

// In the order they are read.
constexpr TViewValue kViews[] = {
    {"OptionView", &CAppProfile::OptionViewParam},
    {"NavigatorView", &CAppProfile::NavigatorViewParam},
    {"LoupeView", &CAppProfile::LoupeViewParam},
    {"QR5OptionView", &CAppProfile::QR5OptionViewParam},
    {"InfomationView", &CAppProfile::InfomationViewParam},
    {"ColorView", &CAppProfile::ColorViewParam},
    {"SwatchView", &CAppProfile::SwatchViewParam},
    {"BrushListView", &CAppProfile::BrushListViewParam},
    {"PenNibListView", &CAppProfile::PenNibListViewParam},
    {"LayerView", &CAppProfile::LayerViewParam},
    {"MaskView", &CAppProfile::MaskViewParam},
    {"RulerView", &CAppProfile::RulerViewParam},
    {"EventView", &CAppProfile::EventViewParam},
};
// The order they are written in: the option views and the navigator and
// loupe first.
constexpr int kViewWriteOrder[] = {0, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Window-section integers with their defaults; each row is read and written under its name, in
// table order.
constexpr TIntValue kListSettings[] = {
    {"SwathListType", &CAppProfile::SwathListType, -1},
    {"BrushListType", &CAppProfile::BrushListType, -1},
    {"EventCapacity", &CAppProfile::EventCapacity, -1},
    {"LayerListType", &CAppProfile::LayerListType, -1},
    {"MaskListType", &CAppProfile::MaskListType, -1},
    {"PenNibListType", &CAppProfile::PenNibListType, 1},
    {"RulerListType", &CAppProfile::RulerListType, 1},
    {"LoupeMagnification", &CAppProfile::LoupeMagnification, 2},
};

struct TSizeValue {
  const char* width;
  const char* height;
  // One sSize field with a key for its width and one for its height; LoadWindowSection reads each
  // with a default of -1.
  sSize CAppProfile::*field;
};
constexpr TSizeValue kPopSizes[] = {
    {"PopBrushListWidth", "PopBrushListHeight", &CAppProfile::PopBrushListSize},
    {"PopPenNibListWidth", "PopPenNibListHeight", &CAppProfile::PopPenNibListSize},
    {"PopGradListWidth", "PopGradListHeight", &CAppProfile::PopGradListSize},
    {"PopToneListWidth", "PopToneListHeight", &CAppProfile::PopToneListSize},
};

// Every one of these defaults to -1 when its key is missing.
constexpr TIntValue kListTypes[] = {
    {"PopBrushListType", &CAppProfile::PopBrushListType, -1},
    {"PopPenNibListType", &CAppProfile::PopPenNibListType, -1},
    {"PopGradListType", &CAppProfile::PopGradListType, -1},
    {"PopToneListType", &CAppProfile::PopToneListType, -1},
    {"PopGradPrevType", &CAppProfile::PopGradPrevType, -1},
    {"PopTonePrevType", &CAppProfile::PopTonePrevType, -1},
    {"EdtBrushListType", &CAppProfile::EdtBrushListType, -1},
    {"EdtPenNibListType", &CAppProfile::EdtPenNibListType, -1},
    {"EdtGradListType", &CAppProfile::EdtGradListType, -1},
    {"EdtToneListType", &CAppProfile::EdtToneListType, -1},
};

// The gamma and distribute panels start collapsed and the other three start open.
constexpr TBoolValue kCollapsed[] = {
    {"OptBrushCollapsed", &CAppProfile::OptBrushCollapsed, false},
    {"OptStrokeMethodCollapsed", &CAppProfile::OptStrokeMethodCollapsed, false},
    {"OptStrokeCollapsed", &CAppProfile::OptStrokeCollapsed, false},
    {"OptGammaCollapsed", &CAppProfile::OptGammaCollapsed, true},
    {"OptDistributeCollapsed", &CAppProfile::OptDistributeCollapsed, true},
};

std::string FormName(int f, const char* Field) {
  // FormName(2, "X") gives "FloatForm2X".
  return "FloatForm" + std::to_string(f) + Field;
}
std::string PaneName(int k, const char* Field) {
  // Panes are numbered by their running index across all forms, not within a form. With two forms
  // of 3 and 2 panes, the second form's panes are FloatPane3 and FloatPane4.
  return "FloatPane" + std::to_string(k) + Field;
}

// Every field key of a form and of a pane. SaveWindowSection deletes each of them for every index,
// so the lists must name each key the writer uses.
constexpr const char* kFormFields[] = {"PaneCount", "Visible", "X", "Y", "Width", "Height"};
constexpr const char* kPaneFields[] = {"ParentForm", "PaneIndex", "ViewCount", "ActiveView",
                                       "Collapse"};

// A window side: 0 or more clamped to 200 .. the screen, anything below 0
// none stored.
void ReadWindowSide(const TReg& R, std::string_view Name, int32_t& Value, int32_t Screen) {
  // On a 1920-pixel screen a stored 100 reads as 200 and 3000 as 1920, while -5 or a missing key
  // gives -1. The max with 200 keeps the clamp's upper bound at or above its lower one on screens
  // under 200 pixels.
  RegReadIntegerDef(R, Name, Value, -1);
  Value = Value < 0 ? -1 : std::clamp(Value, 200, std::max(Screen, 200));
}

}  // namespace

CAppProfile& AppProfile() {
  // A function-local static, built on the first call and shared by every caller for the rest of
  // the run.
  static CAppProfile profile;
  return profile;
}

void InitAppProfileStartValues(CAppProfile& P) {
  // The language comes from the message locale and the code page from the character-type locale,
  // each with LC_ALL first, then its category, then LANG.
  const TLocaleNumbers& locale = LocaleNumbers(FirstEnv({"LC_ALL", "LC_MESSAGES", "LANG"}));
  const TLocaleNumbers& ctype = LocaleNumbers(FirstEnv({"LC_ALL", "LC_CTYPE", "LANG"}));
  P.localeID = locale.lcid;
  P.curCP = ctype.codePage;
  // Either number selects the language. LANG=ja_JP.UTF-8 gives 1041 and 932, so Japanese.
  // LC_MESSAGES=en_US with LC_CTYPE=ko_KR gives 1033 and 949, and the code page makes it Korean.
  if (P.curCP == 932 || P.localeID == 1041)
    P.langType = ltJapanese;
  else if (P.curCP == 949 || P.localeID == 1042)
    P.langType = ltKorean;
  else
    P.langType = ltEnglish;
  P.platformNT = true;
  P.osVersion = KernelVersion();
  // At least 1, even when no monitor rectangle is reported.
  P.monitorNum = std::max<int32_t>(1, int32_t(MonitorLayer().MonitorRects().size()));

  // readlink adds no terminator, so its returned length n is used, and the buffer is one byte
  // larger than the limit passed. A failure (n of -1) or a zero length leaves the program name
  // empty.
  char exe[PATH_MAX + 1] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, PATH_MAX);
  const std::string program = n > 0 ? std::string(exe, size_t(n)) : std::string();
  // /usr/bin/app gives appPath "/usr/bin" and appName "app". /app has its slash at 0, so appPath
  // becomes "/". A name with no slash leaves appPath empty.
  const size_t slash = program.rfind('/');
  P.appPath = slash == std::string::npos ? std::string() : program.substr(0, slash);
  if (slash == 0) P.appPath = "/";
  P.appName = slash == std::string::npos ? program : program.substr(slash + 1);

  std::string tmp = FirstEnv({"TMPDIR"});
  // Only an absolute TMPDIR is used; otherwise /tmp.
  P.tmpPath = tmp.empty() || tmp[0] != '/' ? std::string("/tmp") : WithoutTrailingSlash(tmp);
  P.documentPath = DocumentsFolder();
  P.UseInstaller = true;
  P.presetPath = DefaultPresetPath();
  P.shippedPath.clear();
}

void LoadWindowSection(CAppProfile& P, const TSettingsStore& Store) {
  // The reads only look; the section is never written through here.
  const TReg R(const_cast<TSettingsStore&>(Store), kWindowSection);
  // The screen's width and height bound the stored main window size through ReadWindowSide.
  const sRect screen = PrimaryMonitorRect();
  RegReadIntegerDef(R, "mainWinX", P.mainWinPos.x, -1);
  RegReadIntegerDef(R, "mainWinY", P.mainWinPos.y, -1);
  ReadWindowSide(R, "mainWinW", P.mainWinSize.x, screen.x1 - screen.x0);
  ReadWindowSide(R, "mainWinH", P.mainWinSize.y, screen.y1 - screen.y0);
  RegReadBoolDef(R, "mainWinMax", P.mainWinMax, true);
  RegReadBoolDef(R, "childWinMax", P.childWinMax, false);
  RegReadIntegerDef(R, "fontDlgX", P.fontDlgPos.x, -1);
  RegReadIntegerDef(R, "fontDlgY", P.fontDlgPos.y, -1);
  RegReadIntegerDef(R, "fontDlgW", P.fontDlgSize.x, -1);
  RegReadIntegerDef(R, "fontDlgH", P.fontDlgSize.y, -1);

  // The count is clamped to 0..kFloatFormMax before it indexes FloatForms.
  ReadClamped(R, "FloatFormCount", P.FloatFormCount, 0, 0, kFloatFormMax);
  // Both arrays are reset first, so forms and panes the file does not describe hold default values
  // rather than those of an earlier load.
  P.FloatForms.fill(TDockFloatFormParam{});
  P.FloatPanes.fill(TDockFloatPaneParam{});
  // pane runs across all forms, so each form's panes follow the previous form's in FloatPanes,
  // matching PaneName's numbering.
  int pane = 0;
  for (int f = 0; f < P.FloatFormCount; ++f) {
    TDockFloatFormParam& form = P.FloatForms[size_t(f)];
    int32_t count = 0;
    // A form without its pane count is skipped with its panes.
    if (!RegReadIntegerDef(R, FormName(f, "PaneCount"), count, 0)) continue;
    // Clamped to the slots left, so pane never passes kFloatPaneMax; once earlier forms have used
    // every slot, later forms get 0 panes.
    form.PaneCount = std::clamp(count, 0, kFloatPaneMax - pane);
    RegReadBoolDef(R, FormName(f, "Visible"), form.Visible, true);
    RegReadIntegerDef(R, FormName(f, "X"), form.X, 0);
    RegReadIntegerDef(R, FormName(f, "Y"), form.Y, 0);
    RegReadIntegerDef(R, FormName(f, "Width"), form.Width, 0);
    RegReadIntegerDef(R, FormName(f, "Height"), form.Height, 0);
    for (int i = 0; i < form.PaneCount; ++i, ++pane) {
      TDockFloatPaneParam& p = P.FloatPanes[size_t(pane)];
      RegReadIntegerDef(R, PaneName(pane, "ParentForm"), p.ParentForm, -1);
      RegReadIntegerDef(R, PaneName(pane, "PaneIndex"), p.PaneIndex, -1);
      RegReadIntegerDef(R, PaneName(pane, "ViewCount"), p.ViewCount, 0);
      RegReadIntegerDef(R, PaneName(pane, "ActiveView"), p.ActiveView, -1);
      RegReadBoolDef(R, PaneName(pane, "Collapse"), p.Collapse, false);
    }
  }

  RegReadBoolDef(R, "ToolFormVisible", P.ToolFormParam.Visible, true);
  RegReadIntegerDef(R, "ToolFormX", P.ToolFormParam.X, -1);
  RegReadIntegerDef(R, "ToolFormY", P.ToolFormParam.Y, -1);
  RegReadIntegerDef(R, "ToolFormWidth", P.ToolFormParam.Width, -1);
  RegReadIntegerDef(R, "ToolFormHeight", P.ToolFormParam.Height, -1);

  for (const TViewValue& v : kViews) {
    // Each view reads six keys built from its prefix, such as "LayerViewWidth".
    TDockFloatViewParam& p = P.*v.field;
    const std::string n = v.name;
    RegReadIntegerDef(R, n + "ParentForm", p.ParentForm, -1);
    RegReadIntegerDef(R, n + "ParentPane", p.ParentPane, -1);
    RegReadIntegerDef(R, n + "ViewIndex", p.ViewIndex, -1);
    RegReadBoolDef(R, n + "Visible", p.Visible, true);
    RegReadIntegerDef(R, n + "Width", p.Width, -1);
    RegReadIntegerDef(R, n + "Height", p.Height, -1);
  }

  int32_t contains = 0;
  RegReadIntegerDef(R, "NavigatorContains", contains, -1);
  // The stored integer packs cx in its low 16 bits and cy in the high 16, each signed, so the
  // default -1 gives -1 for both. For example, -65436 (0xFFFF0064) unpacks to cx 100 and cy -1.
  P.NavigatorContains.cx = int16_t(uint32_t(contains) & 0xFFFF);
  P.NavigatorContains.cy = int16_t(uint32_t(contains) >> 16);
  RegReadBoolDef(R, "PreviewCounterRotate", P.PreviewCounterRotate, false);
  RegReadBoolDef(R, "OptionListDblClick", P.OptionListDblClick, false);
  RegReadIntegerDef(R, "ColorSampler", P.ColorSampler, 131075);
  // Each row is read with its own default, in table order.
  for (const TIntValue& v : kListSettings)
    RegReadIntegerDef(R, v.name, P.*v.field, v.def);
  RegReadBoolDef(R, "LoupeCenter", P.LoupeCenter, true);
  RegReadIntegerDef(R, "LoupeStroking", P.LoupeStroking, 1);
  for (const TSizeValue& v : kPopSizes) {
    RegReadIntegerDef(R, v.width, (P.*v.field).x, -1);
    RegReadIntegerDef(R, v.height, (P.*v.field).y, -1);
  }
  for (const TIntValue& v : kListTypes)
    RegReadIntegerDef(R, v.name, P.*v.field, v.def);
  RegReadBoolDef(R, "ShowAllBrushes", P.ShowAllBrushes, false);
  RegReadIntegerDef(R, "GrabberSize", P.GrabberSize, 1);
  for (const TBoolValue& v : kCollapsed)
    RegReadBoolDef(R, v.name, P.*v.field, v.def);
  RegReadBoolDef(R, "UseOldOptionView", P.UseOldOptionView, false);
  RegReadBoolDef(R, "ToolBarView", P.ToolBarView, true);
  RegReadIntegerDef(R, "ToolBarLeft", P.ToolBarLeft, 11);
}

void SaveWindowSection(const CAppProfile& P, TSettingsStore& Store) {
  // Writes go to the same kWindowSection that LoadWindowSection reads.
  const TReg R(Store, kWindowSection);
  RegWriteInteger(R, "mainWinX", P.mainWinPos.x);
  RegWriteInteger(R, "mainWinY", P.mainWinPos.y);
  RegWriteInteger(R, "mainWinW", P.mainWinSize.x);
  RegWriteInteger(R, "mainWinH", P.mainWinSize.y);
  (void)RegWriteBoolSafe(R, "mainWinMax", P.mainWinMax);
  (void)RegWriteBoolSafe(R, "childWinMax", P.childWinMax);
  RegWriteInteger(R, "fontDlgX", P.fontDlgPos.x);
  RegWriteInteger(R, "fontDlgY", P.fontDlgPos.y);
  RegWriteInteger(R, "fontDlgW", P.fontDlgSize.x);
  RegWriteInteger(R, "fontDlgH", P.fontDlgSize.y);

  // The layout of an earlier run goes first, so that no form or pane of it
  // is read with this one.
  for (int i = 0; i < kFloatFormMax; ++i)
    for (const char* field : kFormFields)
      (void)Store.DeleteValue(kWindowSection, FormName(i, field));
  for (int i = 0; i < kFloatPaneMax; ++i)
    for (const char* field : kPaneFields)
      (void)Store.DeleteValue(kWindowSection, PaneName(i, field));
  // Clamped the same way as in the reader, so the next load takes in every form written here.
  const int forms = std::clamp(P.FloatFormCount, 0, kFloatFormMax);
  RegWriteInteger(R, "FloatFormCount", forms);
  int pane = 0;
  for (int f = 0; f < forms; ++f) {
    const TDockFloatFormParam& form = P.FloatForms[size_t(f)];
    // Panes are written at the running index, as the reader numbers them. A form with more panes
    // than slots left has its count cut to the remainder.
    const int count = std::clamp(form.PaneCount, 0, kFloatPaneMax - pane);
    RegWriteInteger(R, FormName(f, "PaneCount"), count);
    (void)RegWriteBoolSafe(R, FormName(f, "Visible"), form.Visible);
    RegWriteInteger(R, FormName(f, "X"), form.X);
    RegWriteInteger(R, FormName(f, "Y"), form.Y);
    RegWriteInteger(R, FormName(f, "Width"), form.Width);
    RegWriteInteger(R, FormName(f, "Height"), form.Height);
    for (int i = 0; i < count; ++i, ++pane) {
      const TDockFloatPaneParam& p = P.FloatPanes[size_t(pane)];
      RegWriteInteger(R, PaneName(pane, "ParentForm"), p.ParentForm);
      RegWriteInteger(R, PaneName(pane, "PaneIndex"), p.PaneIndex);
      RegWriteInteger(R, PaneName(pane, "ViewCount"), p.ViewCount);
      RegWriteInteger(R, PaneName(pane, "ActiveView"), p.ActiveView);
      (void)RegWriteBoolSafe(R, PaneName(pane, "Collapse"), p.Collapse);
    }
  }

  (void)RegWriteBoolSafe(R, "ToolFormVisible", P.ToolFormParam.Visible);
  RegWriteInteger(R, "ToolFormX", P.ToolFormParam.X);
  RegWriteInteger(R, "ToolFormY", P.ToolFormParam.Y);
  RegWriteInteger(R, "ToolFormWidth", P.ToolFormParam.Width);
  RegWriteInteger(R, "ToolFormHeight", P.ToolFormParam.Height);

  // Follows kViewWriteOrder, which lists each index of kViews once; only the order of the keys in
  // the file changes, not their names.
  for (int i : kViewWriteOrder) {
    const TViewValue& v = kViews[i];
    const TDockFloatViewParam& p = P.*v.field;
    const std::string n = v.name;
    RegWriteInteger(R, n + "ParentForm", p.ParentForm);
    RegWriteInteger(R, n + "ParentPane", p.ParentPane);
    RegWriteInteger(R, n + "ViewIndex", p.ViewIndex);
    (void)RegWriteBoolSafe(R, n + "Visible", p.Visible);
    RegWriteInteger(R, n + "Width", p.Width);
    RegWriteInteger(R, n + "Height", p.Height);
  }

  // Packs cx into the low 16 bits and cy into the high 16, the reverse of the read. Casting
  // through uint16_t first keeps a negative cx from filling the high bits; cx 100 with cy -1 is
  // written as -65436.
  const uint32_t contains = uint32_t(uint16_t(P.NavigatorContains.cx)) |
                            (uint32_t(uint16_t(P.NavigatorContains.cy)) << 16);
  RegWriteInteger(R, "NavigatorContains", int32_t(contains));
  (void)RegWriteBoolSafe(R, "PreviewCounterRotate", P.PreviewCounterRotate);
  (void)RegWriteBoolSafe(R, "OptionListDblClick", P.OptionListDblClick);
  RegWriteInteger(R, "ColorSampler", P.ColorSampler);
  for (const TIntValue& v : kListSettings)
    RegWriteInteger(R, v.name, P.*v.field);
  (void)RegWriteBoolSafe(R, "LoupeCenter", P.LoupeCenter);
  RegWriteInteger(R, "LoupeStroking", P.LoupeStroking);
  for (const TSizeValue& v : kPopSizes) {
    RegWriteInteger(R, v.width, (P.*v.field).x);
    RegWriteInteger(R, v.height, (P.*v.field).y);
  }
  for (const TIntValue& v : kListTypes)
    RegWriteInteger(R, v.name, P.*v.field);
  (void)RegWriteBoolSafe(R, "ShowAllBrushes", P.ShowAllBrushes);
  RegWriteInteger(R, "GrabberSize", P.GrabberSize);
  for (const TBoolValue& v : kCollapsed)
    (void)RegWriteBoolSafe(R, v.name, P.*v.field);
  (void)RegWriteBoolSafe(R, "UseOldOptionView", P.UseOldOptionView);
  (void)RegWriteBoolSafe(R, "ToolBarView", P.ToolBarView);
  RegWriteInteger(R, "ToolBarLeft", P.ToolBarLeft);
}

bool LoadAppProfile(CAppProfile& P, const std::string& Path) {
  try {
    // Start values come first, since many of the defaults below are taken from them.
    InitAppProfileStartValues(P);
    TSettingsStore store;
    // A file that cannot be read loads as an empty one: every default.
    (void)store.LoadFromFile(Path);
    // Each call makes a handle on one named section of the same store.
    const auto section = [&](const char* Name) { return TReg(store, Name); };
    LoadFileIO(P, section(kFileIOSection));
    LoadConfig(P, section(kConfigSection));
    LoadColor(P, section(kColorSection));
    LoadPaper(P, section(kPaperSection));
    // Takes the whole store, since it builds its own section handle.
    LoadWindowSection(P, store);
    LoadFont(P, section(kFontSection));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool SaveAppProfile(const CAppProfile& P, const std::string& Path) {
  try {
    TSettingsStore store;
    // Writing over a file that could not be read would lose what else it
    // holds.
    if (!store.LoadFromFile(Path)) return false;
    const auto section = [&](const char* Name) { return TReg(store, Name); };
    // The window section goes first; it deletes the old form and pane keys before writing the new
    // ones.
    SaveWindowSection(P, store);
    SaveFileIO(P, section(kFileIOSection));
    SaveConfig(P, section(kConfigSection));
    SaveColor(P, section(kColorSection));
    SavePaper(P, section(kPaperSection));
    SaveFont(P, section(kFontSection));
    // The result is whether SaveToFile succeeded.
    return store.SaveToFile(Path);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool LoadAppProfile() {
  // Loads into the shared profile from the shell's settings path.
  return LoadAppProfile(AppProfile(), ShellSettingsPath());
}

bool SaveAppProfile() {
  // Saves the shared profile to the same path it is loaded from.
  return SaveAppProfile(AppProfile(), ShellSettingsPath());
}
