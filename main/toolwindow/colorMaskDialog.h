// The colour-range dialog as far as it runs without a screen: the list of
// picked colours, what a click and the Shift and Ctrl keys do with it, the
// delayed re-render after a range change, the reduced source the dialog
// picks from and the selection preview drawn over it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "main/fill/colorMask.h"
#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

class CBlockVMTC;
class TDrawWindow;
class TPaper;

// ---- Texts and sizes
inline constexpr const char* kColorMaskCaption = "色域選択";
inline constexpr const char* kColorMaskNoSelection = "有効な選択範囲がありません";
// The warning of a full list: "これ以上%sを追加できません" with "色" for %s.
[[nodiscard]] std::string ColorMaskListFullText();
// The label of the current pick mode: "新規", "追加" or "削除".
[[nodiscard]] const char* ColorMaskModeText(ePicMode AMode);
inline constexpr int32_t kColorMaskRangeDefault = 50;
inline constexpr int32_t kColorMaskRangeMin = 1;
inline constexpr int32_t kColorMaskRangeMax = 255;
// The side of the square the selection preview fits into.
inline constexpr int32_t kColorMaskPreviewSide = 192;
// The full re-render comes this long after the last range change.
inline constexpr uint32_t kColorMaskRerenderDelay = 500;

// ---- Remembered between runs of the command (for the process, not saved)
struct TColorMaskMemory {
  int32_t range = kColorMaskRangeDefault;
  int32_t style = 0;   // 0 grey, 1 colour over white, 2 colour over black
  int32_t source = 0;  // 0 the layer, 1 the merged view image
};
[[nodiscard]] TColorMaskMemory& ColorMaskMemory();

// ---- The list of picked colours. It holds at least one colour once reset.
class TPickedColors {
 public:
  enum class TPickResult : uint8_t {
    Replaced,  // the list became the one colour
    Appended,  // the colour was appended (an equal entry removed first)
    Full,      // 256 colours held: the list is unchanged
  };

  // One plus colour with the range.
  void Reset(sBGRA AColor, uint8_t ARange);
  // modeNomal: the list becomes this plus colour. modePlus / modeMinus: an
  // entry of the same blue, green, red and sign is removed (ARemoved), then
  // the colour is appended with the mode's sign, unless 256 are held.
  TPickResult Pick(sBGRA AColor, ePicMode AMode, uint8_t ARange, bool& ARemoved);
  // The last colour takes the range.
  void SetLastRange(uint8_t ARange);

  [[nodiscard]] int32_t Count() const { return FCount; }
  [[nodiscard]] const SPicCol* Data() const { return FColors.data(); }
  [[nodiscard]] const SPicCol& operator[](int32_t AIndex) const { return FColors[size_t(AIndex)]; }

 private:
  // Zero-filled past the count, as the record of a command expects.
  std::array<SPicCol, kMaxPicColors> FColors{};
  int32_t FCount = 0;
};

// ---- The pick mode from the mode radio group and the keys held.
inline constexpr int32_t kColorMaskMoveIndex = 3;
struct TColorMaskPickState {
  ePicMode mode = modeNomal;
  bool moveMode = false;
};
// ARadio: 0 new, 1 add, 2 remove, 3 move. On "move" the keys are ignored;
// Shift and Ctrl together pan (move mode); on "new" Shift alone adds and
// Ctrl alone removes, and releasing them returns to new.
[[nodiscard]] TColorMaskPickState ColorMaskPickState(int32_t ARadio, bool AShift, bool ACtrl);

// What the pointer shows over the two pick areas.
enum class TColorMaskCursor : uint8_t { Pick, PickPlus, PickMinus, Hand };
[[nodiscard]] TColorMaskCursor ColorMaskCursor(const TColorMaskPickState& AState);

// ---- The delayed re-render: each change restarts the wait; the re-render
// is due once the delay has passed since the last change, and only once.
class TRerenderDelay {
 public:
  void Changed(uint32_t ANow) {
    FLast = ANow;
    FPending = true;
  }
  [[nodiscard]] bool Pending() const { return FPending; }
  // The milliseconds still to wait (0 when due or not pending).
  [[nodiscard]] uint32_t Remaining(uint32_t ANow) const;
  // True once, when pending and the delay has passed; clears the pending.
  bool TakeDue(uint32_t ANow);

 private:
  uint32_t FLast = 0;
  bool FPending = false;
};

// ---- The dialog's document side

// Why a source could or could not be had.
enum class TColorMaskSource : uint8_t {
  Ok,
  NoLayer,   // the layer or its image is gone
  EmptyBox,  // no pixel of the layer (or the paper) lies in the source box
  NoMemory,  // the copy or the reduced picture could not be allocated
};

class TColorMaskModel {
 public:
  TColorMaskModel();
  ~TColorMaskModel();
  TColorMaskModel(const TColorMaskModel&) = delete;
  TColorMaskModel& operator=(const TColorMaskModel&) = delete;

  // The source box of the document (see the .cpp for its rules), the
  // preview size that keeps its aspect inside 192 x 192, and the reduced
  // source: the box of the merged image (alpha 255) or of the layer reduced
  // with the high-quality reduction. On any failure the model keeps the
  // source it had.
  [[nodiscard]] TColorMaskSource SetSource(const TPaper& APaper, int32_t ALayer, bool AIsVRAM);
  // One plus colour (the draw colour) with the range, the pick mode from
  // the radio index, the preview cleared and a full render done.
  void Reset(sBGRA ADrawColor, int32_t ARange, int32_t ARadio);
  void SetPickState(const TColorMaskPickState& AState) { FPick = AState; }
  [[nodiscard]] const TColorMaskPickState& PickState() const { return FPick; }
  // A click on the reduced source at (AX, AY): outside it or on a pixel of
  // alpha 0 nothing happens (false); otherwise the pixel is picked with the
  // current mode and range and the preview brought up to date. AFull is set
  // when the list was full (the caller warns).
  bool PickAt(int32_t AX, int32_t AY, bool& AFull);
  // The same with a colour picked elsewhere (the layer pane's span pixel).
  bool PickColor(sBGRA AColor, bool& AFull);
  // The range of the next picks and of the last colour; the full re-render
  // waits (ANow in milliseconds).
  void SetRange(int32_t ARange, uint32_t ANow);
  [[nodiscard]] int32_t Range() const { return FRange; }
  // The timer's tick: renders all when the wait is over (true).
  bool TimerTick(uint32_t ANow);
  [[nodiscard]] const TRerenderDelay& Delay() const { return FDelay; }
  // All colours rendered anew onto a cleared preview (a new source).
  void RenderAll();
  // Renders what is due: all colours onto a cleared preview, or only the
  // last colour appended (on a cleared preview in modeNomal).
  void UpdatePreview();
  // The preview composed: style 0 the value as grey, 1 and 2 the reduced
  // source over white or black with coverage value x alpha / 255. AOut gets
  // the preview's size.
  void ComposePreview(int32_t AStyle, TMTC& AOut) const;

  // The command's parameters and its colours.
  void GetParameter(SColorMask& AParam, const SPicCol*& AColors) const;
  [[nodiscard]] const TPickedColors& Colors() const { return FColors; }
  [[nodiscard]] bool IsVRAM() const { return FIsVRAM; }

  [[nodiscard]] const sBox& CopyBox() const { return FCopyBox; }
  [[nodiscard]] sSize PreviewSize() const { return sSize{FPreW, FPreH}; }
  // The preview's place centred in the 192 x 192 area.
  [[nodiscard]] const sBox& PreviewBox() const { return FBox; }
  [[nodiscard]] const CBlockVMTC* ReducedSource() const { return FSrc.get(); }
  [[nodiscard]] const TChannel* PreviewChannel() const { return FAlpha.get(); }
  // How many renderings ran (all or one colour), for tests of the delay.
  [[nodiscard]] int32_t RenderCount() const { return FRenderCount; }

 private:
  void RenderColors(const SPicCol* AColors, int32_t ACount);

  TPickedColors FColors;
  TColorMaskPickState FPick;
  int32_t FRange = kColorMaskRangeDefault;
  bool FIsVRAM = false;
  sBox FCopyBox{};
  int32_t FPreW = 0, FPreH = 0;
  sBox FBox{};
  std::unique_ptr<CBlockVMTC> FSrc;
  std::unique_ptr<TChannel> FAlpha;
  bool FUpdate = false;
  bool FUpdateAll = false;
  TRerenderDelay FDelay;
  int32_t FRenderCount = 0;
};

// ---- The command's first step
enum class TColorRangeStart : uint8_t {
  Refused,      // the window takes no edit command now, or has no such layer
  NoSelection,  // the active mask selects nothing inside the layer (warned)
  Open,         // the dialog may open
};
// Whether the colour-range command may open its dialog on layer ALayer;
// NoSelection shows the warning "有効な選択範囲がありません".
[[nodiscard]] TColorRangeStart ColorRangeCommandStart(TDrawWindow& AWindow, int32_t ALayer);
// The draw colour the list starts with: the main window's stroke's, black
// without one.
[[nodiscard]] sBGRA ColorRangeDrawColor(TDrawWindow& AWindow);

namespace detail {
// The source box: with a selection (AHasSelection) the paper's box (merged)
// or the layer's view size at its view position, clamped into the paper;
// without one the filter rectangle AFilter clamped to the layer's view area
// (layer) or the paper (merged).
[[nodiscard]] sBox ColorMaskSourceBox(bool AIsVRAM, bool AHasSelection, const sSize& APaper,
                                      const TPoint& AViewPos, const sSize& AViewSize,
                                      const sRect& AFilter);
// The preview size of a box: the longer side 192, the shorter
// trunc (short / long x 192), at least 1.
[[nodiscard]] sSize ColorMaskPreviewSize(int32_t AW, int32_t AH);
}  // namespace detail
