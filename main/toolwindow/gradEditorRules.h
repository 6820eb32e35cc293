// The gradient editor's rules apart from its window: what the two stop panels
// show and enable for the stop bar's selection, which split counts its menu
// offers, which stops the copy and exchange commands pair, and the
// attribute record its general controls make. The dialog
// (gui/toolwindow/gradEditor.h) only moves these values into its controls.
//
// Percent values are the stop's value times 100, as the panels show them.
#pragma once

#include <cstdint>

#include "main/brush/gradation.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/gradientStops.h"

// The type drop-down's rows: "線形", "放射形", "円形".
inline constexpr int32_t kGradEditorTypeCount = 3;
// The repeat count's range and the split menu's fixed counts.
inline constexpr float kGradEditorRepeatMin = 1.0f;
inline constexpr float kGradEditorRepeatMax = 500.0f;
inline constexpr int32_t kGradEditorSplitMin = 2;
inline constexpr int32_t kGradEditorSplitMax = 10;
// The name field's length in characters.
inline constexpr int32_t kGradEditorNameMax = 100;

// What the "制御点" and "結合点" panels show for the bar's selection.
struct TGradEditPanel {
  // The selected stop, moved to the first of its pair; -1 when none.
  int32_t Stop = -1;
  bool Valid = false;
  // The first or the last stop.
  bool IsEnd = false;

  // Position field, its label, unit and the centre button.
  bool PositionEnabled = false;
  float PositionMin = 0.0f;
  float PositionMax = 0.0f;
  float PositionValue = 0.0f;

  // "制御点": the three source radios and the opacity.
  bool LeftEnabled = false;
  TGradientEditPosType LeftSource = gepCustom;
  TColorPickerValue LeftColor;
  float LeftOpaque = 100.0f;
  // The left colour cell: valid and a fixed colour.
  bool LeftCellEnabled = false;
  bool UnionLEnabled = false;
  bool UnionREnabled = false;

  // "結合点": the selection is joined to the next stop, which the panel
  // shows. Its values stay as they were when not joined.
  bool Joined = false;
  int32_t Partner = -1;
  TGradientEditPosType RightSource = gepCustom;
  TColorPickerValue RightColor;
  float RightOpaque = 100.0f;
  bool RightCellEnabled = false;
};

// The panels for the model's selection. APrevious gives the "結合点"
// values that stay when the selection is not joined.
[[nodiscard]] TGradEditPanel GradEditPanelState(const TGradientEditModel& AModel,
                                                const TGradEditPanel& APrevious = {});

// ---- Split

// Whether "&2" .. "1&0" (AParts 2 .. 10) splits the selection's segment:
// the selection is not the last stop and the stops stay within the bar's
// capacity.
[[nodiscard]] bool GradSplitEnabled(const TGradientEditModel& AModel, int32_t AParts);
// The custom split: enabled as a split into 2; the dialog's limit is the
// free capacity (the dialog itself cuts its maximum to 16).
[[nodiscard]] bool GradCustomSplitEnabled(const TGradientEditModel& AModel);
[[nodiscard]] int32_t GradSplitLimit(const TGradientEditModel& AModel);

// ---- Copy and exchange

// Which stop a copy or exchange writes and which it reads. The position
// menu acts on the selection, the pair menu on the selection's joined
// partner; both read the stops outside the pair: the one before the pair
// (AFromRight false) or the one after it.
enum class TGradColorTarget : uint8_t { Selected, Partner };
struct TGradColorPair {
  int32_t Dst = -1;
  int32_t Src = -1;
};
// False when either stop is missing: nothing to do.
[[nodiscard]] bool GradColorPair(const TGradientEditModel& AModel, TGradColorTarget ATarget,
                                 bool AFromRight, TGradColorPair& APair);

// ---- General attributes

// The general controls as they stand.
struct TGradEditorAttrControls {
  int32_t TypeIndex = 0;  // CmbType
  bool Around = false;    // ChkAround
  float Repeat = 1.0f;    // NumRepeat
  bool Infinity = false;  // ChkInfinity
  bool Unique = false;    // ChkUnique
};
// The record the controls make: a type index outside the rows reads as
// linear, the repeat count is the value plus 0.5 truncated, held to
// 1 .. 500.
[[nodiscard]] SGradAttr GradAttrFromControls(const TGradEditorAttrControls& AControls);
// The controls for a record; a kind outside its table reads as the first.
[[nodiscard]] TGradEditorAttrControls GradAttrControls(const SGradAttr& AAttr);
// Whether an attribute change lets Apply be enabled: always for the
// "固有設定" box itself, else only for a gradation with attributes of its own
// (a change of the common attributes acts at once and needs no Apply).
[[nodiscard]] bool GradAttrChangeNeedsApply(bool ASenderIsUnique, const SGradAttr& AAttr);
