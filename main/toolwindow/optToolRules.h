// The decisions of the tool option frames (fill figure, seed fill, selection,
// layer move, free transform, gradation, grabber), kept apart from their
// widgets: which rows a pointer mode shows and where they go, which
// preferences a frame loads, the anchor ranges of a free transform, the
// rotation snap and the kept aspect ratio.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/brush/gradation.h"
#include "main/brush/toolModel.h"

class CAppProfile;

// ---- Fill figure and selection ----

// The two frames with the rows "縦横比固定", "中央から作成" and
// "アンチエイリアス"; they differ only in their pointer modes and preferences.
enum class TFigureFrameKind : uint8_t { FillFigure, Select };

// Where "アンチエイリアス" goes.
enum class TFigureAntiAliasPlace : uint8_t {
  Hidden,
  BelowCenter,  // 6 pixels below the bottom of "中央から作成" (ellipses)
  FirstRow,     // at the top of "縦横比固定" (polygons and lassos)
};

struct TFigureFrameRows {
  TFigureAntiAliasPlace AntiAlias = TFigureAntiAliasPlace::Hidden;
  // False: a mode of no row of the frame; the two check boxes stay as they
  // are and nothing is loaded.
  bool OwnMode = false;
  // For an own mode: whether "縦横比固定" and "中央から作成" are shown.
  bool ShowRatioAndCenter = false;
};

[[nodiscard]] TFigureFrameRows FigureFrameRows(TFigureFrameKind AKind, int32_t AMode);

struct TFigureSettings {
  bool AspectRock = false;
  bool Center = false;
  bool AntiAlias = false;
};

// The frame's three preferences.
[[nodiscard]] TFigureSettings LoadFigureSettings(TFigureFrameKind AKind, const CAppProfile& AProfile);

// ---- Seed fill, seed erase and the magic wand ----

struct TSeedFillRows {
  // False: not a mode of the frame; nothing moves and nothing is loaded.
  bool OwnMode = false;
  bool ShowDens = false;  // the opacity row ("不透明度")
  // The magic wand's own preferences rather than the bucket's.
  bool Wand = false;
};

[[nodiscard]] TSeedFillRows SeedFillRows(int32_t AMode);

struct TSeedFillPlaces {
  int32_t DispImageTop = 0;  // "表示画像"
  int32_t AntiAliasTop = 0;  // "アンチエイリアス"
};

// "表示画像" 23 pixels below the top of the opacity trackbar when that row is
// shown, else of the tolerance trackbar; "アンチエイリアス" 20 below it.
[[nodiscard]] TSeedFillPlaces SeedFillPlaces(bool AShowDens, int32_t AColorDiffTop, int32_t ADensTop);

struct TSeedFillSettings {
  int32_t Limit = 0;  // colour tolerance 0 .. 255
  bool Target = false;  // sample the shown image
  bool AntiAlias = false;
};

// The bucket's preferences for seed fill and seed erase, the wand's for the
// magic wand. A stored tolerance outside 0 .. 255 is clamped into it.
[[nodiscard]] TSeedFillSettings LoadSeedFillSettings(bool AWand, const CAppProfile& AProfile);

// ---- Layer move ----

struct TOptionCaption {
  std::string_view Caption;
  std::string_view Hint;
};

// The Ctrl check box's caption and hint by the shortcut style.
[[nodiscard]] TOptionCaption LayerMoveKeyCaption(bool AUseOldShortCut);

// ---- Free transform ----

// An anchor coordinate's value range for an object of ASize pixels: from
// -(size div 2) to size + size div 2, the wrap range the same, centre and
// default size div 2 (division truncating toward zero).
struct TAnchorRange {
  float Min = 0;
  float Max = 0;
  float Center = 0;
};

[[nodiscard]] TAnchorRange TransformAnchorRange(int32_t ASize);

// While Shift is held the rotation dial's position (0 .. 1 over -180 .. 180
// degrees) lands on a 24th of the turn: Trunc(p x 24 + 0.5) / 24, 15 degrees.
[[nodiscard]] float SnapRotationPosition(float APosition);

enum class TScaleEdit : uint8_t { Width, Height };

// The ratio kept while "縦横比を固定" is ticked, taken when a scale edit
// gains the focus: height / width for the width edit, width / height for the
// height edit; 0 when the divisor is 0.
[[nodiscard]] float FixedRatioFor(TScaleEdit AEdit, float AWidth, float AHeight);

// ---- Gradation ----

struct TGradationFrameState {
  int32_t TypeIndex = 0;  // "線形", "放射系", "円形"
  bool ReturnDown = false;
  bool InfinitDown = false;
  int32_t RepeatCount = 1;
  bool RemindEnabled = false;
  bool RemindChecked = false;
};

// What the gradation frame shows for a gradation's attributes: "個別設定" is
// enabled only when per-gradation settings are allowed, and then ticked by
// enbAttr, else cleared. A type outside the three items shows the first.
[[nodiscard]] TGradationFrameState GradationFrameState(const SGradAttr& AAttr, bool AAllowed);

// ---- Grabber ----

inline constexpr int32_t kGrabberSizeItemCount = 3;  // "小", "中", "大"

// The size item a stored index selects; one outside the items selects "中",
// the frame's own starting item.
[[nodiscard]] int32_t GrabberSizeItem(int32_t AIndex);
