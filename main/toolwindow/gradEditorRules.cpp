/*
 * Derives the gradient editor's panel state, split availability, copy and exchange stop pairs and
 * attribute record from a TGradientEditModel, and converts attribute controls both ways. The
 * functions keep no state and only read the model. PairStart turns the selection into the first
 * stop of its joined pair, and both the panel state and the colour pairing start from that index.
 */
#include "main/toolwindow/gradEditorRules.h"

#include <algorithm>

#include "main/toolwindow/valueDialogs.h"

namespace {

// The selection, moved from a pair's second stop to its first.
int32_t PairStart(const TGradientEditModel& AModel) {
  // Moves a stop joined to its left neighbour (geuLeft) back to that neighbour, so a pair is
  // always addressed by its first stop: selection 4 marked geuLeft gives 3, and an invalid
  // selection gives -1.
  const int32_t s = AModel.GetSelectIndex();
  if (!AModel.IsValidIndex(s)) return -1;
  return AModel.GetUnion(s) == geuLeft ? s - 1 : s;
}

}  // namespace

TGradEditPanel GradEditPanelState(const TGradientEditModel& AModel,
                                  const TGradEditPanel& APrevious) {
  TGradEditPanel p;
  // Joined starts false and becomes true only when a partner stop is found below.
  p.Joined = false;
  p.RightSource = APrevious.RightSource;
  p.RightColor = APrevious.RightColor;
  p.RightOpaque = APrevious.RightOpaque;
  p.Stop = PairStart(AModel);
  const TGradientEditPos* stop = AModel.GetStop(p.Stop);
  p.Valid = stop != nullptr;
  if (!p.Valid) {
    p.Stop = -1;
    return p;
  }
  p.IsEnd = p.Stop == 0 || p.Stop == AModel.GetCount() - 1;

  p.PositionEnabled = !p.IsEnd;
  p.PositionValue = stop->FPosition * 100.0f;
  // lo and hi start at the stop's own position, so an end stop gets a zero-width range: position
  // 1.0 gives min = max = value = 100.
  float lo = stop->FPosition, hi = stop->FPosition;
  if (!p.IsEnd) (void)AModel.GetRange(lo, hi, p.Stop);
  p.PositionMin = lo * 100.0f;
  p.PositionMax = hi * 100.0f;

  p.LeftEnabled = true;
  p.LeftSource = stop->FType;
  p.LeftColor = stop->FColor;
  p.LeftOpaque = stop->FOpaque * 100.0f;
  p.LeftCellEnabled = stop->FType == gepCustom;
  p.UnionLEnabled = AModel.CanUnionLeft(p.Stop);
  p.UnionREnabled = AModel.CanUnionRight(p.Stop);

  if (AModel.GetUnion(p.Stop) == geuRight) {
    const TGradientEditPos* partner = AModel.GetStop(p.Stop + 1);
    if (partner != nullptr) {
      p.Joined = true;
      p.Partner = p.Stop + 1;
      p.RightSource = partner->FType;
      p.RightColor = partner->FColor;
      p.RightOpaque = partner->FOpaque * 100.0f;
      p.RightCellEnabled = partner->FType == gepCustom;
    }
  }
  return p;
}

bool GradSplitEnabled(const TGradientEditModel& AModel, int32_t AParts) {
  return AModel.CanSplit(AModel.GetSelectIndex(), AParts);
}

bool GradCustomSplitEnabled(const TGradientEditModel& AModel) {
  return GradSplitEnabled(AModel, kGradEditorSplitMin);
}

int32_t GradSplitLimit(const TGradientEditModel& AModel) {
  // Free slots in the model, never negative: capacity 16 with 10 stops gives 6.
  return std::max(0, AModel.GetCapacity() - AModel.GetCount());
}

bool GradColorPair(const TGradientEditModel& AModel, TGradColorTarget ATarget, bool AFromRight,
                   TGradColorPair& APair) {
  APair = {};
  const int32_t s = PairStart(AModel);
  int32_t left = -1, right = -1, partner = -1;
  if (s < 0 || !AModel.GetSibling(left, right, s, partner)) return false;
  const int32_t dst = ATarget == TGradColorTarget::Selected ? s : partner;
  const int32_t src = AFromRight ? right : left;
  // Both chosen indices are checked, so a missing outer stop or partner gives false with APair
  // left at its reset values.
  if (!AModel.IsValidIndex(dst) || !AModel.IsValidIndex(src)) return false;
  APair.Dst = dst;
  APair.Src = src;
  return true;
}

SGradAttr GradAttrFromControls(const TGradEditorAttrControls& AControls) {
  SGradAttr a{};
  a.enbAttr = AControls.Unique;
  a.gradType = AControls.TypeIndex >= 0 && AControls.TypeIndex < kGradEditorTypeCount
                   ? eGradType(AControls.TypeIndex)
                   : gtLinear;
  a.gradMap = AControls.Around ? gmReturn : gmNormal;
  a.gradRep = AControls.Infinity ? grEndless : grTimes;
  // The limits are cast to int32_t so std::clamp gets one argument type; a Repeat of 800 becomes
  // 500.
  a.gradRepCnt = std::clamp(DialogValueToInt(AControls.Repeat), int32_t(kGradEditorRepeatMin),
                            int32_t(kGradEditorRepeatMax));
  return a;
}

TGradEditorAttrControls GradAttrControls(const SGradAttr& AAttr) {
  TGradEditorAttrControls c;
  c.Unique = AAttr.enbAttr;
  // A kind at or past gtMaxNum reads as row 0.
  c.TypeIndex = AAttr.gradType < gtMaxNum ? int32_t(AAttr.gradType) : 0;
  c.Around = AAttr.gradMap == gmReturn;
  c.Infinity = AAttr.gradRep == grEndless;
  c.Repeat = float(std::clamp(AAttr.gradRepCnt, int32_t(kGradEditorRepeatMin),
                              int32_t(kGradEditorRepeatMax)));
  return c;
}

bool GradAttrChangeNeedsApply(bool ASenderIsUnique, const SGradAttr& AAttr) {
  return ASenderIsUnique || AAttr.enbAttr;
}
