// What the small modal number dialogs show and accept, apart from their
// windows: captions, labels, units, formats and value ranges of the
// one-number dialog and its kinds (split count, event-list capacity) and of
// the navigator's preview-size dialog, and how a confirmed value turns into
// the integer the caller gets back.
#pragma once

#include <cstdint>

// One kind of the one-number dialog. The texts are UTF-8; "&" marks the
// label's access key. The centre is kept by the value model but does not
// bend its slider (no centre mode).
struct TValueDialogForm {
  const char* Caption;
  const char* ValueLabel;
  const char* Unit;
  const char* Format;
  float ValueMin;
  float ValueMax;
  float Value;  // initial value and default
  float ValueCenter;
};

inline constexpr TValueDialogForm kFormValueForm{"数値入力", "値(&V)", "%",  "%1.5g",
                                                 0.0f,       255.0f,   0.0f, 127.5f};
inline constexpr TValueDialogForm kFormSplitForm{"分割", "分割数(&D)", "個", "%1.0f",
                                                 2.0f,   16.0f,        2.0f, 10.0f};
inline constexpr TValueDialogForm kFormLogCountForm{"ログの表示数", "表示数(&L)", "行",  "%1.0f",
                                                    0.0f,           50.0f,        10.0f, 25.0f};

// The preview-size dialog: both sides share the range, format and unit.
inline constexpr char kFormForceCaption[] = "最大サイズの指定";
inline constexpr char kFormForceWidthLabel[] = "幅(&W)";
inline constexpr char kFormForceHeightLabel[] = "高さ(&H)";
inline constexpr char kFormForceUnit[] = "px";
inline constexpr char kFormForceFormat[] = "%1.0f";
inline constexpr float kForceSizeMin = 16.0f;
inline constexpr float kForceSizeMax = 256.0f;
inline constexpr float kForceSizeDefault = 16.0f;

// The integer a dialog hands back for the value it shows: Value + 0.5,
// truncated (7.5 gives 8, 2.5 gives 3), computed in double so that a float
// just below a half does not round up on the addition. Held to the int32_t
// range; NaN gives 0.
[[nodiscard]] int32_t DialogValueToInt(float Value);

// The split dialog's largest count: the lesser of 16 and Limit (the stops a
// gradation still has room for).
[[nodiscard]] float SplitDialogMaximum(int32_t Limit);
// Whether the split dialog has any count to offer under Limit: at least its
// least count, 2. Below that the dialog is not opened.
[[nodiscard]] bool SplitDialogCanOpen(int32_t Limit);
