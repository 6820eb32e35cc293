// The rules of the new-image dialog, without a screen: the 40 size kinds and
// their list with separators, the fixed presets, the five user presets, the
// size update that keeps every typed value in the unit it was typed in, the
// matching of a typed size against the fixed presets, and the name filter.
// The Qt form (gui/mainwindow/formNew.h) shows this model and hands it the
// user's changes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "main/raster/geomRecords.h"
#include "main/shell/appProfile.h"
#include "main/shell/units.h"
#include "main/ui/numMngr.h"

enum TDocumentSizeType : uint8_t {
  dstCustom,
  dstUser1,
  dstUser2,
  dstUser3,
  dstUser4,
  dstUser5,
  dstQVGA,
  dstVGA,
  dstSVGA,
  dstXGA,
  dstSXGA,
  dstUXGA,
  dstA6,
  dstA5,
  dstA4,
  dstB6,
  dstB5,
  dstB4,
  dstB6_JIS,
  dstB5_JIS,
  dstB4_JIS,
  dstF0,
  dstF2,
  dstF4,
  dstM0,
  dstM2,
  dstM4,
  dstP0,
  dstP2,
  dstP4,
  dstJP_POSTCARD,
  dstLETTER,
  dstLEGAL,
  dstL,
  dstCABINET,
  dst2L,
  dst6x8,
  dst8x10,
  dst10x12,
  dst11x14,
};

inline constexpr int32_t kDocumentSizeTypeCount = 40;
inline constexpr int32_t kUserSizeCount = 5;
// 40 kinds and the 10 separators between their groups.
inline constexpr int32_t kDocumentSizeListCount = 50;

// A fixed preset: Width the long side, Height the short one, in Unit.
struct TFixedDocumentSize {
  TUnitType Unit;
  int32_t DPI;
  Single Width;
  Single Height;
};

// The table row of a kind (the user kinds and custom have an empty row).
[[nodiscard]] const TFixedDocumentSize& FixedDocumentSize(TDocumentSizeType Kind);
// The list text of a kind (UTF-8).
[[nodiscard]] std::string_view DocumentSizeText(TDocumentSizeType Kind);
[[nodiscard]] bool IsUserDocumentSize(TDocumentSizeType Kind);
[[nodiscard]] bool IsFixedDocumentSize(TDocumentSizeType Kind);

// The list position of a kind.
[[nodiscard]] int32_t DocumentSizeToListPos(TDocumentSizeType Kind);
// Whether a list position is one of the ten empty separator entries.
[[nodiscard]] bool IsDocumentSizeSeparator(int32_t Pos);
// The kind of a list position; false for a separator or a position outside
// the list.
[[nodiscard]] bool ListPosToDocumentSize(int32_t Pos, TDocumentSizeType& Kind);
// The size a list row shows right-aligned: "%0.5g %s %0.5g %s" of the width,
// "×", the height and the unit's short name.
[[nodiscard]] std::string DocumentSizeItemText(Single Width, Single Height, TUnitType Unit);

// The nine characters a document name may not hold: \ / : * ? " < > |.
[[nodiscard]] bool IsForbiddenNameChar(char32_t Ch);
// The name (UTF-8) without those characters.
[[nodiscard]] std::string RemoveForbiddenNameChars(std::string_view Name);

// What a change came from.
enum TNewDocumentSender : uint8_t {
  nsType,        // the size list
  nsWidthUnit,   // the width's unit list
  nsHeightUnit,  // the height's unit list
  nsHorizontal,  // the landscape button
  nsVertical,    // the portrait button
  nsWidth,       // the width's number
  nsHeight,      // the height's number
  nsResolution,  // the resolution's number
};

// The dialog's state. The three numbers are value models the edits bind to;
// each change of theirs runs the size update. OnChange tells the form to show
// the rest (list position, units, orientation, background, caption, formats).
class TNewDocumentModel {
 public:
  using TUserSizes = std::array<TDocumentSizeInfo, kUserSizeCount>;

  explicit TNewDocumentModel(const TUserSizes& AUserSizes);
  TNewDocumentModel(const TNewDocumentModel&) = delete;
  TNewDocumentModel& operator=(const TNewDocumentModel&) = delete;

  TNumMngr NumWidth;
  TNumMngr NumHeight;
  TNumMngr NumResolution;
  std::function<void()> OnChange;

  // The dialog's start: with a clipboard picture (AHasClip) custom with its
  // size, each side set as if typed; else user preset 1.
  void Start(bool AHasClip, int32_t AClipWidth, int32_t AClipHeight);

  // The user picked a list position; a separator moves one entry further in
  // the direction of travel.
  void SelectListPos(int32_t APos);
  void SetWidthUnit(TUnitType AUnit);
  void SetHeightUnit(TUnitType AUnit);
  // The landscape (true) or portrait button was clicked.
  void SetHorizontal(bool AHorizontal);
  // The white (false) or transparent button was clicked.
  void SetTransparent(bool ATransparent);

  [[nodiscard]] int32_t ListPos() const { return FListPos; }
  [[nodiscard]] int32_t TypeIndex() const { return FTypeIndex; }
  // The kind the list shows (dstCustom for no kind).
  [[nodiscard]] TDocumentSizeType SelectedKind() const;
  [[nodiscard]] TUnitType WidthUnit() const { return FWidthUnitSel; }
  [[nodiscard]] TUnitType HeightUnit() const { return FHeightUnitSel; }
  [[nodiscard]] bool Horizontal() const { return FHorizontal; }
  [[nodiscard]] bool OrientationEnabled() const { return FOrientationEnabled; }
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  [[nodiscard]] const std::string& GroupCaption() const { return FGroupCaption; }
  [[nodiscard]] std::string WidthFormat() const;
  [[nodiscard]] std::string HeightFormat() const;
  [[nodiscard]] const TUserSizes& UserSizes() const { return FUserSettings; }
  [[nodiscard]] Single LastWidth() const { return FWidth; }
  [[nodiscard]] Single LastHeight() const { return FHeight; }

  // What OK returns: the sides in pixels at the resolution and the
  // resolution, each rounded (+0.5, truncated).
  [[nodiscard]] int32_t PixelWidth() const;
  [[nodiscard]] int32_t PixelHeight() const;
  [[nodiscard]] int32_t Resolution() const;

  // The size update of a change from ASender.
  void DocumentSizeChange(TNewDocumentSender ASender);
  // The selected user preset takes the values shown.
  void UpdateUserSettings();

 private:
  void SelectKind(TDocumentSizeType AKind);
  [[nodiscard]] bool FindFixedMatch(TDocumentSizeType& AKind, bool& APortrait) const;
  void Changed();
  // A number changed (typed or set).
  void NumberChange(TNewDocumentSender ASender);
  // Sets a side's number without the update its change would run.
  void SetSideQuietly(TNumMngr& ANumber, Single AValue);

  TUserSizes FUserSettings;
  int32_t FListPos = 0;
  int32_t FTypeIndex = 0;
  Single FWidth = 512;
  TUnitType FWidthUnit = utpixel;
  Single FHeight = 512;
  TUnitType FHeightUnit = utpixel;
  TUnitType FWidthUnitSel = utpixel;
  TUnitType FHeightUnitSel = utpixel;
  bool FHorizontal = true;
  bool FOrientationEnabled = false;
  bool FTransparent = false;
  bool FDocumentSizeChanging = false;
  std::string FGroupCaption;
};
