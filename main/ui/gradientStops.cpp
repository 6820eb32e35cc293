/*
 * Keeps the gradation's stops as two end stops plus an inner list, and runs every edit through
 * index resolution (an out-of-range index means the selection), a validity check, then Changed,
 * which redraws the bar, recomposes the picture and fires OnChange. The picture has two layers.
 * DrawBar paints the frame, the checkerboard and the coloured segments into FWork, and Compose
 * copies FWork into FImage at x 6 and lays the diamond markers over it. The mouse handlers map an
 * x onto the scale that MarkerLeft uses, shifted by 7 pixels. A press selects or adds a stop, a
 * drag moves it, and a release outside the control deletes it. Neither picture is drawn until
 * Resize gives them a size.
 */
#include "main/ui/gradientStops.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "main/ui/appearance.h"
#include "main/ui/toolkitImages.h"

namespace {

constexpr int32_t kMarkerSide = kGradientMarkerSide;
// The bar's left edge in the picture; Resize sets the inner rectangle from it and Compose copies
// FWork there.
constexpr int32_t kBarLeft = 6;
// Positions closer than this count as one when a stop is added between them.
constexpr float kSamePosition = 1.1920929e-7f;

// Maps 0..1 to a byte with rounding: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives 255.
uint8_t UnitToByte(float v) {
  return uint8_t(UnitClamp(v) * 255.0f + 0.5f);
}

TColor32 WithAlpha(TColor32 c, uint8_t a) {
  c.a = a;
  return c;
}

}  // namespace

TGradientEditPos::TGradientEditPos(float APosition)
    : FPosition(APosition), FColor(RGBToPickerColor(0.0f, 0.0f, 0.0f)) {}

TGradientEditPos::TGradientEditPos(float APosition, TGradientEditPosType AType, float AOpaque,
                                   const TColorPickerValue& AColor)
    : FPosition(APosition), FType(AType), FColor(AColor), FOpaque(AOpaque) {}

const TMemoryGraphic& TGradientEditModel::MarkerImage(bool ASelected, bool AJoined) {
  return GradientMarkerImage(ASelected, AJoined);
}

TGradientEditModel::TGradientEditModel()
    : Foreground(RGBToPickerColor(0.0f, 0.0f, 0.0f)),
      Background(RGBToPickerColor(1.0f, 1.0f, 1.0f)),
      FCheckColor1(Color32White),
      FCheckColor2(MakeColor32(204, 204, 204, 255)),
      FImage(SysColor32BtnFace),
      FWork(SysColor32BtnFace),
      FFirstPos(0.0f, gepCustom, 1.0f, Foreground),
      FLastPos(1.0f, gepCustom, 1.0f, Background) {}

// Example: a 100 x 20 control gives a 100-wide picture, an 87-wide bar and an inner rectangle from
// 6 to 93, so MarkerScale is 85 and a stop at 1 has its marker's left edge at 85.
void TGradientEditModel::Resize(int32_t AWidth, int32_t AHeight) {
  const int32_t w = std::max(AWidth, 32);
  const int32_t h = std::max(AHeight, 17);
  (void)FImage.SetSize(w, h);
  (void)FWork.SetSize(w - 13, h);
  FInnerRect = sRect{{{kBarLeft, 0, kBarLeft + w - 13, h}}};
  RedrawAll();
}

// The end stops are held apart from FList, so inner index i lives at FList[i - 1]; with no inner
// stops the count is 2 and index 1 is the last end stop.
const TGradientEditPos* TGradientEditModel::GetStop(int32_t AIndex) const {
  if (!IsValidIndex(AIndex)) return nullptr;
  if (AIndex == 0) return &FFirstPos;
  if (AIndex == GetCount() - 1) return &FLastPos;
  return &FList[size_t(AIndex - 1)];
}

// Shares GetStop's lookup; the object itself is not const here, which is what lets the const_cast
// yield a writable stop.
TGradientEditPos* TGradientEditModel::Stop(int32_t AIndex) {
  return const_cast<TGradientEditPos*>(std::as_const(*this).GetStop(AIndex));
}

bool TGradientEditModel::JoinedRight(int32_t AIndex) const {
  const TGradientEditPos* p = GetStop(AIndex);
  return p != nullptr && p->FUnionRight;
}

// Only Compose runs, not DrawBar, because the bar's colours do not depend on which stop is
// selected.
void TGradientEditModel::SetSelectIndex(int32_t AIndex) {
  if (!IsValidIndex(AIndex)) return;
  if (JoinedRight(AIndex - 1)) --AIndex;
  FSelectIndex = AIndex;
  Compose();
  if (OnChange) OnChange();
}

// Resolve turns an out-of-range index into the selection, so the call fails only when the
// selection is out of range as well.
bool TGradientEditModel::GetPosition(float& AValue, int32_t AIndex) const {
  const TGradientEditPos* p = GetStop(Resolve(AIndex));
  if (p == nullptr) return false;
  AValue = p->FPosition;
  return true;
}

bool TGradientEditModel::GetType(TGradientEditPosType& AValue, int32_t AIndex) const {
  const TGradientEditPos* p = GetStop(Resolve(AIndex));
  if (p == nullptr) return false;
  AValue = p->FType;
  return true;
}

bool TGradientEditModel::GetColor(TColorPickerValue& AValue, int32_t AIndex) const {
  const TGradientEditPos* p = GetStop(Resolve(AIndex));
  if (p == nullptr) return false;
  AValue = p->FColor;
  return true;
}

bool TGradientEditModel::GetOpaque(float& AValue, int32_t AIndex) const {
  const TGradientEditPos* p = GetStop(Resolve(AIndex));
  if (p == nullptr) return false;
  AValue = p->FOpaque;
  return true;
}

// Because no stop is joined on both sides, the else branch does not need to be checked after the
// first match. Example: with stops 0, 1, 2 = 3 joined, 4, index 2 gives left 1, right 4, partner
// 3, and index 3 gives left 1, right 4, partner 2.
bool TGradientEditModel::GetSibling(int32_t& ALeft, int32_t& ARight, int32_t AIndex,
                                    int32_t& APartner) const {
  const int32_t i = Resolve(AIndex);
  if (!IsValidIndex(i)) return false;
  ALeft = i - 1;
  ARight = i + 1;
  APartner = -1;
  if (JoinedRight(i)) {
    APartner = i + 1;
    ARight = i + 2;
  } else if (JoinedRight(i - 1)) {
    APartner = i - 1;
    ALeft = i - 2;
  }
  return true;
}

// For index 0 the left sibling is -1, so AMin is its own position 0 and AMax is stop 1's position.
bool TGradientEditModel::GetRange(float& AMin, float& AMax, int32_t AIndex) const {
  int32_t left = 0, right = 0, partner = 0;
  const int32_t i = Resolve(AIndex);
  if (!GetSibling(left, right, i, partner)) return false;
  const float own = GetStop(i)->FPosition;
  AMin = IsValidIndex(left) ? GetStop(left)->FPosition : own;
  AMax = IsValidIndex(right) ? GetStop(right)->FPosition : own;
  return true;
}

TGradientEditUnion TGradientEditModel::GetUnion(int32_t AIndex) const {
  const int32_t i = Resolve(AIndex);
  if (!CanMove(i)) return geuNone;
  if (JoinedRight(i)) return geuRight;
  if (JoinedRight(i - 1)) return geuLeft;
  return geuNone;
}

// Both AIndex and AIndex + 1 must be inner stops (AIndex > 0 and AIndex + 1 < Count() - 1).
// Neither may already belong to a pair, which is why AIndex - 1, AIndex and AIndex + 1 must all be
// unjoined on their right.
bool TGradientEditModel::UnionRightAllowed(int32_t AIndex) const {
  return AIndex > 0 && AIndex < GetCount() - 2 && !JoinedRight(AIndex - 1) &&
         !JoinedRight(AIndex) && !JoinedRight(AIndex + 1);
}

bool TGradientEditModel::CanUnionRight(int32_t AIndex) const {
  return UnionRightAllowed(Resolve(AIndex));
}

// Joining a stop to the left is the same as joining the previous stop to the right.
bool TGradientEditModel::CanUnionLeft(int32_t AIndex) const {
  return UnionRightAllowed(Resolve(AIndex) - 1);
}

// Only the last stop has no next stop to split towards. The sum is taken in 64 bits so a huge
// AParts cannot wrap the check.
bool TGradientEditModel::CanSplit(int32_t AIndex, int32_t AParts) const {
  const int32_t i = Resolve(AIndex);
  return i >= 0 && i < GetCount() - 1 && AParts >= 1 &&
         int64_t(GetCount()) + AParts <= int64_t(FCapacity);
}

// Rounded: with a scale of 85 and a position of 0.5, 42.5 + 0.5 gives a left edge of 43.
int32_t TGradientEditModel::MarkerLeft(float APosition) const {
  return int32_t(float(MarkerScale()) * APosition + 0.5f);
}

// Any marker whose columns cover X counts. This includes hidden right partners, which sit under
// their left partner's marker.
TGradientEditCommand TGradientEditModel::GetCommandType(int32_t X) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const int32_t left = MarkerLeft(GetStop(i)->FPosition);
    if (X >= left && X < left + kMarkerSide) return gecSelect;
  }
  return gecAdd;
}

// Takes b = X - 7 as a position in pixels and answers the nearer end of the first segment that
// holds it, with ties going left. Example: scale 85, stops at 0, 0.5 and 1, X = 50: b = 43 lies in
// 42.5..85, 0.5 from 42.5 against 42 from 85, so the answer is index 1.
int32_t TGradientEditModel::GetNearestIndex(int32_t X) const {
  if (X < 8) return 0;
  const float s = float(MarkerScale());
  const float b = float(X - 7);
  if (b >= s) return GetCount() - 1;
  for (int32_t k = 0; k + 1 < GetCount(); ++k) {
    const float p0 = s * GetStop(k)->FPosition;
    const float p1 = s * GetStop(k + 1)->FPosition;
    if (p0 <= b && b <= p1) return b - p0 <= p1 - b ? k : k + 1;
  }
  return GetCount() - 1;
}

void TGradientEditModel::Changed() {
  RedrawAll();
  if (OnChange) OnChange();
}

// Clamping to the siblings keeps the positions rising. The joined partner takes the same value, so
// the pair keeps a single position.
bool TGradientEditModel::SetPosition(int32_t AIndex, float APosition) {
  const int32_t i = Resolve(AIndex);
  if (!CanMove(i)) return false;
  int32_t left = 0, right = 0, partner = 0;
  if (!GetSibling(left, right, i, partner) || !IsValidIndex(left) || !IsValidIndex(right))
    return false;
  const float lo = GetStop(left)->FPosition;
  const float hi = GetStop(right)->FPosition;
  float p = APosition;
  if (!(p > lo)) p = lo;  // NaN goes to the left sibling too
  if (p >= hi) p = hi;
  Stop(i)->FPosition = p;
  if (partner >= 0) Stop(partner)->FPosition = p;
  Changed();
  return true;
}

// A kind above gepBackground is refused, and so is the kind the stop already has. Switching back
// to custom keeps the colour copied for the previous kind.
bool TGradientEditModel::SetType(TGradientEditPosType AType, int32_t AIndex) {
  TGradientEditPos* p = Stop(Resolve(AIndex));
  if (p == nullptr || AType > gepBackground || p->FType == AType) return false;
  p->FType = AType;
  if (AType == gepForeground) p->FColor = Foreground;
  if (AType == gepBackground) p->FColor = Background;
  Changed();
  return true;
}

bool TGradientEditModel::SetColor(const TColorPickerValue& AColor, int32_t AIndex) {
  TGradientEditPos* p = Stop(Resolve(AIndex));
  if (p == nullptr || p->FType != gepCustom) return false;
  p->FColor = AColor;
  Changed();
  return true;
}

// The value is clamped before the comparison, so 1.5 on a stop already at opacity 1 counts as no
// change and is refused.
bool TGradientEditModel::SetOpaque(int32_t AIndex, float AOpaque) {
  TGradientEditPos* p = Stop(Resolve(AIndex));
  const float v = UnitClamp(AOpaque);
  if (p == nullptr || p->FOpaque == v) return false;
  p->FOpaque = v;
  Changed();
  return true;
}

// Example: siblings at 0.2 and 0.6 put the stop, and through SetPosition its partner, at 0.4.
bool TGradientEditModel::MoveCenter(int32_t AIndex) {
  const int32_t i = Resolve(AIndex);
  float lo = 0.0f, hi = 0.0f;
  if (!CanMove(i) || !GetRange(lo, hi, i)) return false;
  return SetPosition(i, (lo + hi) / 2.0f);
}

// The stop jumps onto its right neighbour's position, the neighbour stays put, and the selection
// is unchanged.
bool TGradientEditModel::UnionRight(int32_t AIndex) {
  const int32_t i = Resolve(AIndex);
  if (!UnionRightAllowed(i)) return false;
  Stop(i)->FPosition = GetStop(i + 1)->FPosition;
  Stop(i)->FUnionRight = true;
  Changed();
  return true;
}

// Stop i moves onto stop i - 1's position, and the flag goes on i - 1 because a join is stored
// only on the left partner.
bool TGradientEditModel::UnionLeft(int32_t AIndex) {
  const int32_t i = Resolve(AIndex);
  if (!UnionRightAllowed(i - 1)) return false;
  Stop(i)->FPosition = GetStop(i - 1)->FPosition;
  Stop(i - 1)->FUnionRight = true;
  FSelectIndex = i - 1;
  Changed();
  return true;
}

// Clears whichever join the stop has. Both stops keep their shared position, so the edge stays
// hard until one of them is moved.
bool TGradientEditModel::DisUnion(int32_t AIndex) {
  const int32_t i = Resolve(AIndex);
  bool changed = false;
  for (int32_t k : {i, i - 1}) {
    if (JoinedRight(k)) {
      Stop(k)->FUnionRight = false;
      changed = true;
    }
  }
  if (changed) Changed();
  return changed;
}

// Interpolates by where APosition falls between L and R, and a zero-width span, as between a
// pair's partners, takes the midpoint. Example: L at 0.2 with opacity 1, R at 0.6 with opacity 0,
// position 0.3: t = 0.25 and the opacity is 0.75. Colours blend from the stored FColor copies, not
// from the editor's current foreground or background.
TGradientEditPos TGradientEditModel::MakeBetween(const TGradientEditPos& L,
                                                 const TGradientEditPos& R, float APosition) const {
  const float span = R.FPosition - L.FPosition;
  const float t = span <= kSamePosition ? 0.5f : (APosition - L.FPosition) / span;
  const float opaque = L.FOpaque + (R.FOpaque - L.FOpaque) * t;
  if (L.FType == gepForeground && R.FType == gepForeground)
    return TGradientEditPos(APosition, gepForeground, opaque, Foreground);
  if (L.FType == gepBackground && R.FType == gepBackground)
    return TGradientEditPos(APosition, gepBackground, opaque, Background);
  float rgb[3];
  for (int32_t c = 0; c < 3; ++c)
    rgb[c] = L.FColor.rgb[c] + (R.FColor.rgb[c] - L.FColor.rgb[c]) * t;
  return TGradientEditPos(APosition, gepCustom, opaque, RGBToPickerColor(rgb[0], rgb[1], rgb[2]));
}

int32_t TGradientEditModel::AddStop(float APosition) {
  if (!(APosition >= 0.0f && APosition <= 1.0f)) return -1;
  int32_t n = GetCount() - 1;
  for (int32_t i = 1; i < GetCount() - 1; ++i) {
    if (GetStop(i)->FPosition >= APosition) {
      n = i;
      break;
    }
  }
  // The first stop at or after the position is a pair's left partner, never
  // its right one, as both share a position; kept so even for equal pairs.
  if (JoinedRight(n - 1)) --n;
  const TGradientEditPos added = MakeBetween(*GetStop(n - 1), *GetStop(n), APosition);
  FList.insert(FList.begin() + (n - 1), added);
  // Only the bar is redrawn here; the markers are redrawn when the caller selects the stop, which
  // composes.
  DrawBar();
  return n;
}

// Example: stops 0, A at 0.3, B = C joined at 0.5, end. Removing C (index 3) steps i back to B's
// index 2 and erases FList[1] twice, dropping B and then C, and stop 1 (A) is selected.
bool TGradientEditModel::RemoveStop(int32_t AIndex) {
  int32_t i = Resolve(AIndex);
  if (!CanMove(i)) return false;
  if (JoinedRight(i)) {
    FList.erase(FList.begin() + i);  // the partner, inner stop i + 1
  } else if (JoinedRight(i - 1)) {
    --i;
    FList.erase(FList.begin() + (i - 1));
  }
  FList.erase(FList.begin() + (i - 1));
  FSelectIndex = std::min(FSelectIndex, GetCount() - 1);
  // SetSelectIndex composes with the old bar and fires OnChange; RedrawAll then rebuilds the bar
  // for the shorter list.
  SetSelectIndex(i - 1);
  RedrawAll();
  return true;
}

// Example: stops at 0 and 1 split in 4 give new stops at 0.25, 0.5 and 0.75. The two ends are
// copied by value because inserting into FList can move them. An AParts of 1 adds nothing but
// still reports a change.
bool TGradientEditModel::Split(int32_t AIndex, int32_t AParts) {
  int32_t from = Resolve(AIndex);
  if (!CanSplit(from, AParts)) return false;
  if (JoinedRight(from)) ++from;
  if (from + 1 >= GetCount()) return false;
  const TGradientEditPos left = *GetStop(from);
  const TGradientEditPos right = *GetStop(from + 1);
  const float start = left.FPosition, end = right.FPosition;
  std::vector<TGradientEditPos> added;
  for (int32_t k = 1; k < AParts; ++k)
    added.push_back(MakeBetween(left, right, start + float(k) * (end - start) / float(AParts)));
  FList.insert(FList.begin() + from, added.begin(), added.end());
  // The stops after the split point gain AParts - 1 to their indexes, and the selection follows
  // its stop.
  if (FSelectIndex > from) FSelectIndex += AParts - 1;
  Changed();
  return true;
}

bool TGradientEditModel::CopyColor(int32_t ADst, int32_t ASrc) {
  if (!IsValidIndex(ADst) || !IsValidIndex(ASrc)) return false;
  TGradientEditPos* d = Stop(ADst);
  const TGradientEditPos* s = GetStop(ASrc);
  d->FType = s->FType;
  d->FColor = s->FColor;
  d->FOpaque = s->FOpaque;
  Changed();
  return true;
}

// Passing the same index twice swaps a stop with itself and still fires OnChange.
bool TGradientEditModel::ExchangeColor(int32_t ADst, int32_t ASrc) {
  if (!IsValidIndex(ADst) || !IsValidIndex(ASrc)) return false;
  TGradientEditPos* d = Stop(ADst);
  TGradientEditPos* s = Stop(ASrc);
  std::swap(d->FType, s->FType);
  std::swap(d->FColor, s->FColor);
  std::swap(d->FOpaque, s->FOpaque);
  Changed();
  return true;
}

// Reversing the list puts each pair's right partner first, so each flag is taken from the next
// element in the new order. Reading k + 1 before the loop reaches it sees its unflipped value, and
// the last inner stop ends unjoined.
void TGradientEditModel::FlipPosition() {
  std::swap(FFirstPos, FLastPos);
  FFirstPos.FPosition = 0.0f;
  FLastPos.FPosition = 1.0f;
  std::reverse(FList.begin(), FList.end());
  for (size_t k = 0; k < FList.size(); ++k) {
    FList[k].FPosition = 1.0f - FList[k].FPosition;
    FList[k].FUnionRight = k + 1 < FList.size() && FList[k + 1].FUnionRight;
  }
  RedrawAll();
  // A selected left partner mirrors to a right partner, which SetSelectIndex moves to the new left
  // partner; this call is also what fires OnChange.
  SetSelectIndex(GetCount() - 1 - FSelectIndex);
}

// Example: inner positions 0.4, 0.2 and 1.3 become 0.4, 0.4 and 1.0, and a NaN position takes the
// floor. Nothing is redrawn and OnChange is not fired here.
void TGradientEditModel::AssignStops(const TGradientEditPos& AFirst,
                                     std::vector<TGradientEditPos> AInner,
                                     const TGradientEditPos& ALast) {
  FFirstPos = AFirst;
  FLastPos = ALast;
  FFirstPos.FPosition = 0.0f;
  FLastPos.FPosition = 1.0f;
  FFirstPos.FUnionRight = false;
  FLastPos.FUnionRight = false;
  float floor = 0.0f;
  for (size_t k = 0; k < AInner.size(); ++k) {
    TGradientEditPos& p = AInner[k];
    if (!(p.FPosition >= floor)) p.FPosition = floor;
    if (p.FPosition > 1.0f) p.FPosition = 1.0f;
    p.FOpaque = UnitClamp(p.FOpaque);
    if (p.FType > gepBackground) p.FType = gepCustom;
    floor = p.FPosition;
    const bool joinedBefore = k > 0 && AInner[k - 1].FUnionRight;
    // The join is dropped on a stop whose previous stop is already joined to it, and on the last
    // inner stop, whose right neighbour would be the end stop.
    if (p.FUnionRight && (joinedBefore || k + 1 == AInner.size())) p.FUnionRight = false;
    // The partner of a join shares its position.
    if (joinedBefore) p.FPosition = AInner[k - 1].FPosition;
  }
  FList = std::move(AInner);
  FSelectIndex = std::min(FSelectIndex, GetCount() - 1);
}

// Foreground and background stops are drawn with the editor's current colours, so the bar follows
// them, while FColor stays the copy that MakeBetween blends.
TColor32 TGradientEditModel::StopColor32(const TGradientEditPos& P) const {
  const TColorPickerValue& c = P.FType == gepForeground   ? Foreground
                               : P.FType == gepBackground ? Background
                                                          : P.FColor;
  return PickerColorToColor32(c, UnitToByte(P.FOpaque));
}

void TGradientEditModel::RedrawAll() {
  DrawBar();
  Compose();
}

// Inside the 1-pixel frame, segment k runs to column trunc(iw * p + 1.5) of stop k + 1. Example:
// iw 85 with stops at 0, 0.5 and 1 gives columns 1..44 and then 44..86. A joined pair has no width
// and is skipped, which leaves the hard edge; from only rises, so no segment is painted backwards.
void TGradientEditModel::DrawBar() {
  if (!FWork.GetPrepared()) return;
  (void)FWork.Clear();
  const int32_t w = FWork.Width(), h = FWork.Height();
  (void)FWork.DrawRectangle(sRect{{{0, 0, w, h}}}, 1, SysColor32WindowFrame, BlendCopy, BlendKeep);
  const sRect inside{{{1, 1, w - 1, h - 1}}};
  (void)FWork.FillCheckBoard(inside, FCheckSize, FCheckColor1, FCheckColor2, BlendCopy, BlendKeep);
  const int32_t L = inside.x0;
  const int32_t iw = inside.x1 - inside.x0;
  int32_t from = L;
  for (int32_t k = 0; k + 1 < GetCount(); ++k) {
    const TGradientEditPos& a = *GetStop(k);
    const TGradientEditPos& b = *GetStop(k + 1);
    const int32_t to = int32_t(float(iw) * b.FPosition + 1.5f);
    if (to > from && !a.FUnionRight) {
      (void)FWork.FillRectangle(sRect{{{from, inside.y0, to, inside.y1}}}, StopColor32(a),
                                StopColor32(b), adLeftRight, LerpByteSingle, BlendKeep);
    }
    from = std::max(from, to);
  }
}

// Layers the bar at x 6, then the unselected markers, then the selected marker on top. Right
// partners are skipped because their left partner's joined marker stands for both.
void TGradientEditModel::Compose() {
  if (!FImage.GetPrepared()) return;
  (void)FImage.Clear();
  (void)FImage.BlendImage(kBarLeft, 0, FWork.Width(), FWork.Height(), FWork, 0, 0, BlendCopy,
                          BlendKeep);
  // Centred vertically, one pixel low.
  const int32_t top = (FImage.Height() - kMarkerSide) / 2 + 1;
  auto place = [&](int32_t i, bool selected) {
    const TGradientEditPos& p = *GetStop(i);
    const TMemoryGraphic& m = MarkerImage(selected, p.FUnionRight);
    (void)FImage.BlendImage(MarkerLeft(p.FPosition), top, kMarkerSide, kMarkerSide, m, 0, 0,
                            LerpByteSingle, BlendKeep);
  };
  const int32_t sel = std::clamp(FSelectIndex, 0, GetCount() - 1);
  if (FInvalid) {
    // The stop about to be removed lies under the others, dimmed.
    place(sel, true);
    const int32_t x = MarkerLeft(GetStop(sel)->FPosition);
    (void)FImage.FillRectangle(sRect{{{x, top, x + kMarkerSide, top + kMarkerSide}}},
                               WithAlpha(SysColor32BtnFace, 192), LerpByteSingle, BlendKeep);
  }
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (i == sel || JoinedRight(i - 1)) continue;
    place(i, false);
  }
  if (!FInvalid) place(sel, true);
  PictureChanged();
}

// A refused add (a position outside 0..1) still starts a drag, which then moves whichever stop is
// selected.
void TGradientEditModel::MouseDownLeft(int32_t X) {
  FDragging = false;
  if (!FImage.GetPrepared()) return;  // no size yet: nothing to press on
  FLastX = X;
  if (GetCommandType(X) == gecSelect) {
    SetSelectIndex(GetNearestIndex(X));
  } else {
    // X = 7 maps to position 0, and X = 7 + MarkerScale maps to position 1.
    const int32_t added = AddStop(float(X - 7) / float(MarkerScale()));
    if (added >= 0) SetSelectIndex(added);
  }
  FDragging = true;
}

void TGradientEditModel::MouseMove(int32_t X, bool AInside) {
  if (!FDragging) return;
  // The look follows the pointer on every move; the stop only moves when x
  // does. Only a stop that can go is shown as going.
  const bool invalid = !AInside && CanMove(FSelectIndex);
  const bool look = invalid != FInvalid;
  FInvalid = invalid;
  // SetPosition recomposes on its own, so Compose below runs only when the look changed without a
  // move. An end stop is refused by SetPosition and never shown as going.
  const bool moved = X != FLastX && SetPosition(FSelectIndex, float(X - 7) / float(MarkerScale()));
  FLastX = X;
  if (look && !moved) Compose();
}

// A release outside the control removes the selected stop, and RemoveStop refuses end stops, which
// are never marked invalid. Otherwise a veiled picture is recomposed without the veil.
void TGradientEditModel::MouseUpLeft(bool AInside) {
  if (!FDragging) return;
  FDragging = false;
  const bool wasInvalid = FInvalid;
  FInvalid = false;
  if (!AInside && RemoveStop(FSelectIndex)) return;
  if (wasInvalid) Compose();
}
