/*
 * Connects the stop bar model to Qt and to the brush engine's gradation record. Mouse events
 * become the model's MouseDownLeft, MouseMove and MouseUpLeft calls, and size changes go to
 * Resize. GetColorSlotGroup packs each stop into one slot, with positions in 16.16 fixed point and
 * bytes for colour and opacity. SetColorSlotGroup reads the slots back through SetColorSlot and
 * hands the end stops and the inner stops to AssignStops.
 */
#include "gui/widgets/gradientEdit.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "main/brush/gradation.h"

namespace {

int32_t UnitToFixed(float v) {
  // 16.16 fixed point, rounded: 0.25 gives 16384 + 0.5, which truncates to 16384.
  return int32_t(v * 65536.0f + 0.5f);
}
uint8_t UnitToByte(float v) {
  // Clamped to the unit range, then rounded to a byte: 0.5 gives 127.5 + 0.5 = 128.
  return uint8_t(UnitClamp(v) * 255.0f + 0.5f);
}

uint8_t KindByte(TGradientEditPosType AType) {
  switch (AType) {
    case gepForeground:
      return kCRSlotSourceFore;
    case gepBackground:
      return kCRSlotSourceBack;
    default:
      return kCRSlotSourceFixed;
  }
}

}  // namespace

bool SetColorSlot(TGradientEditPos& APos, const sCRSlot& ASlot) {
  if (ASlot.used == 0 || ASlot.enable == 0) return false;
  APos.FPosition = float(ASlot.left) / 65536.0f;
  APos.FType = ASlot.col.A == kCRSlotSourceFore   ? gepForeground
               : ASlot.col.A == kCRSlotSourceBack ? gepBackground
                                                  : gepCustom;
  APos.FColor = RGBToPickerColor(float(ASlot.col.R) / 255.0f, float(ASlot.col.G) / 255.0f,
                                 float(ASlot.col.B) / 255.0f);
  APos.FOpaque = float(ASlot.opaque) / 255.0f;
  APos.FUnionRight = ASlot.union_ == 0;
  return true;
}

TGradientEdit::TGradientEdit(QWidget* AOwner) : TQrGraphicControl(AOwner) {
  Resize(width(), height());
}

void TGradientEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  setGeometry(ALeft, ATop, AWidth, AHeight);
  Resize(AWidth, AHeight);
}

void TGradientEdit::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  Resize(Event->size().width(), Event->size().height());
}

bool TGradientEdit::GetColorSlotGroup(CColorSlotGroup& ATarget) const {
  const int32_t count = GetCount();
  CColorSlotGroup group(count);
  for (int32_t i = 0; i < count; ++i) {
    const TGradientEditPos& p = *GetStop(i);
    sCRSlot s = FreshCRSlot(i);
    s.id = i;
    s.left = UnitToFixed(p.FPosition);
    // Each slot reaches to the next stop's position. The last stop takes 0 as its next, so its
    // width is minus its left.
    const float next = i + 1 < count ? GetStop(i + 1)->FPosition : 0.0f;
    s.width = UnitToFixed(next) - s.left;
    s.rate = 65536;
    s.col.R = UnitToByte(p.FColor.rgb[0]);
    s.col.G = UnitToByte(p.FColor.rgb[1]);
    s.col.B = UnitToByte(p.FColor.rgb[2]);
    s.col.A = KindByte(p.FType);
    s.opaque = UnitToByte(p.FOpaque);
    // Joined to the right is written as union 0, the inverse of the flag.
    s.union_ = p.FUnionRight ? 0 : 1;
    s.used = 1;
    s.enable = 1;
    if (!group.setColor(i, s)) return false;
  }
  if (!group.refresh()) return false;
  group.name = ATarget.name;
  // The target changes only in this last step, after every slot was accepted and the group
  // refreshed.
  return group.CopyAll(ATarget);
}

void TGradientEdit::SetColorSlotGroup(const CColorSlotGroup& AGroup) {
  SetSelectIndex(0);
  // The end stops start as copies of the current ones, so a missing or refused slot 0 or end slot
  // keeps them as they were.
  TGradientEditPos first = *GetStop(0);
  TGradientEditPos last = *GetStop(GetCount() - 1);
  if (const sCRSlot* s = AGroup.getSlot(0)) (void)SetColorSlot(first, *s);
  const int32_t end = AGroup.getEndIdx();
  std::vector<TGradientEditPos> inner;
  for (int32_t i = 1; i < end; ++i) {
    TGradientEditPos p(0.0f);
    // Only used and enabled slots become inner stops; the others are skipped.
    if (const sCRSlot* s = AGroup.getSlot(i); s != nullptr && SetColorSlot(p, *s))
      inner.push_back(p);
  }
  if (const sCRSlot* s = AGroup.getSlot(end); s != nullptr && end > 0) (void)SetColorSlot(last, *s);
  AssignStops(first, std::move(inner), last);
  RedrawAll();
  if (OnChange) OnChange();
}

void TGradientEdit::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  MouseDownLeft(Event->position().toPoint().x());
}

void TGradientEdit::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseMove(p.x(), rect().contains(p));
}

void TGradientEdit::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  MouseUpLeft(rect().contains(Event->position().toPoint()));
}
