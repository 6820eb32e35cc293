/*
 * Keeps a picker's layout, colour state and two surfaces: FWork holds the icon part alone and
 * FImage the whole composed picture. Changes of state go through Redraw. It recalculates the
 * colours, has the icon drawn into FWork by the subclass or OnOwnerDraw, composes FImage and
 * schedules a paint. A new size, type or margin first lays the parts out again and fits FWork to
 * the icon rectangle. Grouped pickers find one another among the parent's children by group index.
 * A press on the drop part opens it through DropDown, whose answer sets the pop-up flag. The glyph
 * and image buttons pick their icon picture by enabled and hover state.
 */
#include "gui/widgets/itemPicker.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

#include "gui/widgets/menuBelow.h"
#include "main/raster/tmtc.h"
#include "main/ui/appearance.h"
#include "main/ui/glyphManager.h"

TItemPicker::TItemPicker(QWidget* AParent)
    : TQrGraphicControl(AParent), FImage(SysColor32BtnFace), FWork(SysColor32BtnFace) {
  // Colours for up, enabled, no tool look and no hover, so FColors is valid before the first
  // Redraw.
  FColors = CalcItemPickerColors(false, true, false, {});
  (void)FImage.SetSize(std::max(width(), 1), std::max(height(), 1));
  // Runs in the base constructor, so a subclass's DrawIcon and UpdateColors are not reached;
  // subclasses call Redraw again themselves.
  SetPickerType(ipIcon);
}

bool TItemPicker::HitTest(const QPoint& APos) const {
  return isEnabled() && TQrGraphicControl::HitTest(APos);
}

void TItemPicker::SetPickerType(TItemPickerType AType) {
  FType = AType;
  // When no layout comes back, FWork keeps its former size. Otherwise it matches the icon
  // rectangle, e.g. x0 = 2, x1 = 26 gives 24 wide.
  if (CalcItemPickerLayout(AType, FImage.Width(), FImage.Height(), FMargin, FLayout)) {
    (void)FWork.SetSize(FLayout.IconRect.x1 - FLayout.IconRect.x0,
                        FLayout.IconRect.y1 - FLayout.IconRect.y0);
  }
  // The icon comes first because DrawImages composes FWork into FImage.
  DrawIcon();
  DrawImages();
}

void TItemPicker::SetToolIcon(bool AValue) {
  if (AValue == FToolIcon) return;
  FToolIcon = AValue;
  Redraw();
}

void TItemPicker::SetMargin(bool AValue) {
  if (AValue == FMargin) return;
  FMargin = AValue;
  // The margin changes the layout, so the whole type setup runs again.
  SetPickerType(FType);
}

template <typename F>
void TItemPicker::ForEachInGroup(F&& Fn) {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  // Copied first: a handler may add or remove children.
  const QObjectList kids = parent->children();
  for (QObject* kid : kids) {
    auto* picker = dynamic_cast<TItemPicker*>(kid);
    // An ungrouped picker (index 0) matches every other ungrouped sibling, so SetAllowAllUp on one
    // reaches them all.
    if (picker != nullptr && picker != this && picker->FGroupIndex == FGroupIndex) Fn(*picker);
  }
}

void TItemPicker::SetAllowAllUp(bool AValue) {
  if (AValue == FAllowAllUp) return;
  FAllowAllUp = AValue;
  ForEachInGroup([AValue](TItemPicker& p) { p.FAllowAllUp = AValue; });
}

void TItemPicker::SetGroupIndex(int32_t AValue) {
  if (AValue == FGroupIndex) return;
  FGroupIndex = AValue;
  if (AValue != 0) SetDown(false);
}

bool TItemPicker::GetDown() const {
  // FDown can still be true after a move to group 0; the group test hides it.
  return FGroupIndex != 0 && FDown;
}

void TItemPicker::SetDown(bool AValue) {
  // A nested call, e.g. OnDown calling SetDown, returns at once; the Reset destructor clears the
  // flag on every exit.
  if (FUpdateDown) return;
  FUpdateDown = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FUpdateDown};
  if (AValue != FDown) {
    // An ungrouped SetDown(true) passes the test above but stores false; it still redraws and
    // fires OnDown.
    FDown = FGroupIndex != 0 && AValue;
    if (FDown && parentWidget() != nullptr) {
      // Siblings are released by writing their field directly, so their OnDown and guards are not
      // involved.
      ForEachInGroup([](TItemPicker& p) {
        if (!p.FDown) return;
        p.FDown = false;
        p.Redraw();
      });
    }
    Redraw();
  }
  if (OnDown) OnDown(*this);
}

void TItemPicker::SetReadOnly(bool AValue) {
  if (AValue == FReadOnly) return;
  FReadOnly = AValue;
  SetStandardMouseEvents(!AValue);
}

TItemPickerPart TItemPicker::GetAreaType(int32_t X, int32_t Y) const {
  return GetItemPickerArea(FLayout, width(), height(), X, Y);
}

void TItemPicker::Redraw() {
  UpdateColors();
  DrawIcon();
  DrawImages();
}

void TItemPicker::UpdateColors() {
  // A picker with its drop part open draws as down.
  FColors = CalcItemPickerColors(GetDown() || FPopup, isEnabled(), FToolIcon, FHover);
}

void TItemPicker::DrawImages() {
  (void)ComposeItemPicker(FImage, FWork, FType, FLayout, FColors, FMargin, FToolIcon);
  update();
}

void TItemPicker::DrawIcon() {
  FWork.SetColor(FColors.IconBack);
  (void)FWork.Clear();
  if (OnOwnerDraw) OnOwnerDraw(*this, FWork);
}

bool TItemPicker::DropDown(int32_t /*AItemIndex*/) {
  // The base shows nothing itself; every type except ipIcon reports the drop part open.
  return FType != ipIcon;
}

void TItemPicker::CloseUp() {
  FPopup = false;
  // The pointer may have left while the drop part was open.
  if (rect().contains(mapFromGlobal(QCursor::pos()))) {
    MouseEnter();
  } else {
    MouseLeave();
  }
  // Redrawn after the pop-up flag is cleared, so the picker no longer draws down.
  Redraw();
}

void TItemPicker::Click() {
  if (OnClick) OnClick(*this);
}

bool TItemPicker::DropDownMenu() {
  if (FType == ipIcon || FPopupMenu.isNull()) return false;
  // Set before Click, so an OnClick handler already sees the drop part open.
  FPopup = true;
  QPointer<TItemPicker> self(this);
  Click();
  // OnClick may delete the picker; after that nothing touches it.
  if (self.isNull()) return false;
  QMenu* menu = FPopupMenu.data();
  // The menu may have been deleted by OnClick.
  if (menu == nullptr) {
    CloseUp();
    return false;
  }
  ExecMenuBelow(*this, *menu);
  if (self.isNull()) return false;
  CloseUp();
  // False in every case, which tells mousePressEvent the drop part is closed.
  return false;
}

void TItemPicker::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  const int32_t w = std::max(width(), 1);
  const int32_t h = std::max(height(), 1);
  // Sizes are kept at least 1, so a 0 x 0 widget maps to the same 1 x 1 surface and needs no new
  // layout.
  if (w == FImage.Width() && h == FImage.Height()) return;
  (void)FImage.SetSize(w, h);
  SetPickerType(FType);
}

void TItemPicker::changeEvent(QEvent* Event) {
  TQrGraphicControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) Redraw();
}

void TItemPicker::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !IsControlUsable(this)) return;
  QPointer<TItemPicker> self(this);
  FPressed = true;
  const QPoint p = Event->position().toPoint();
  const TItemPickerPart part = GetAreaType(p.x(), p.y());
  // In an ipDrop picker the icon part opens the drop part too.
  const bool onDrop = part == ippDrop || (FType == ipDrop && part == ippIcon);
  // The down handler of a grouped picker tells a press on the drop part by
  // the pop-up flag (an Alt-click there must not cycle), so the flag is set
  // before the picker goes down; the drop part's answer replaces it after.
  if (onDrop) FPopup = true;
  // With AllowAllUp a second press releases the picker; without it the picker stays down, and
  // OnDown still fires.
  if (FGroupIndex != 0) SetDown(FAllowAllUp ? !FDown : true);
  if (self.isNull()) return;
  if (onDrop) {
    // The press went to the drop part; its release is no click.
    FPressed = false;
    // DropDown may run a menu and delete the picker meanwhile.
    const bool open = DropDown(GetItemIndex());
    if (self.isNull()) return;
    FPopup = open;
    // False draws the picker up again.
    Redraw();
  }
}

void TItemPicker::mouseReleaseEvent(QMouseEvent* Event) {
  // Only a press that began here, and not on the drop part, can end in a click.
  if (Event->button() != Qt::LeftButton || !FPressed) return;
  FPressed = false;
  // A release outside the picker drops the click.
  if (rect().contains(Event->position().toPoint()) && IsControlUsable(this)) Click();
}

void TItemPicker::mouseMoveEvent(QMouseEvent* Event) {
  if (HotTrackEnterAnyCapture(this)) SetHoverAt(Event->position().toPoint(), true);
}

void TItemPicker::MouseEnter() {
  if (HotTrackEnter(this)) SetHoverAt(mapFromGlobal(QCursor::pos()), false);
}

void TItemPicker::MouseLeave() {
  if (!HotTrackCheck(this)) return;
  if (FHover.Empty()) return;
  FHover = {};
  Redraw();
}

void TItemPicker::SetHoverAt(const QPoint& APos, bool /*FromMove*/) {
  // The area under the point becomes the set of parts drawn hot for this type; equal sets skip the
  // redraw.
  const TItemPickerParts hover = ItemPickerHover(FType, GetAreaType(APos.x(), APos.y()));
  if (hover == FHover) return;
  FHover = hover;
  Redraw();
}

// ---- Glyph button ----

TQrGlyphButton::TQrGlyphButton(QWidget* AParent) : TItemPicker(AParent) {
  SetToolIcon(true);
  Redraw();
}

void TQrGlyphButton::SetGlyphType(TQrGlyphType AType) {
  if (AType == FGlyphType) return;
  FGlyphType = AType;
  Redraw();
}

void TQrGlyphButton::UpdateColors() {
  // The glyph is chosen before the base colours, so this Redraw's DrawIcon draws it. Disabled wins
  // over hover.
  const TGlyphState state = !isEnabled() ? gsDisabled : GetHover().Has(ippIcon) ? gsActive : gsNone;
  FGlyphImage = &GlyphManager().GetGlyphs(FGlyphType, state);
  TItemPicker::UpdateColors();
}

void TQrGlyphButton::DrawIcon() {
  TItemPicker::DrawIcon();
  (void)FWork.Clear();
  if (FGlyphImage != nullptr) (void)BlendCentred(FWork, *FGlyphImage);
}

bool TQrGlyphButton::DropDown(int32_t /*AItemIndex*/) {
  return DropDownMenu();
}

// ---- Image button ----

TQrImageButton::TQrImageButton(QWidget* AParent) : TItemPicker(AParent) {
  SetToolIcon(true);
  Redraw();
}

bool TQrImageButton::SetImage(const TMTC& AImage) {
  // An invalid picture returns false with the button as it was.
  if (!CDibCore::IsValid(&AImage)) return false;
  TMemoryGraphic normal(SysColor32BtnFaceClear);
  if (!normal.SetSize(AImage.Width(), AImage.Height())) return false;
  for (int32_t y = 0; y < AImage.Height(); ++y) {
    const sBGRA* row = AImage.pixelAt(0, y);
    PColor32 dst = normal.Seek(0, y);
    for (int32_t x = 0; x < AImage.Width(); ++x) {
      // Each channel, alpha included, is copied into the new surface pixel by pixel.
      dst[x] = MakeColor32(row[x].B, row[x].G, row[x].R, row[x].A);
    }
  }
  return TakeImage(std::move(normal));
}

bool TQrImageButton::SetImage(const TPngImage& AImage) {
  if (AImage.Empty()) return false;
  // Opaque underneath: a picture without transparency keeps the surface's
  // alpha, and its dark pixels must tint fully.
  TColor32 face = SysColor32BtnFace;
  face.a = 255;
  TMemoryGraphic normal(face);
  if (!normal.SetSize(AImage.Width, AImage.Height)) return false;
  // The whole picture, its height and width, goes to the surface's top-left corner.
  if (!CopyPngIntoGraphic(normal, 0, 0, AImage.Height, AImage.Width, 0, 0, AImage)) return false;
  return TakeImage(std::move(normal));
}

bool TQrImageButton::TakeImage(TMemoryGraphic&& ANormal) {
  TMemoryGraphic active;
  TMemoryGraphic disabled;
  // Both tints are built before anything is stored, so a failure leaves all three images as they
  // were.
  if (!DeriveTintedImage(ANormal, SysColor32Highlight, active) ||
      !DeriveTintedImage(ANormal, SysColor32GrayText, disabled)) {
    return false;
  }
  FImageNormal = std::move(ANormal);
  FImageActive = std::move(active);
  FImageDisabled = std::move(disabled);
  Redraw();
  return true;
}

void TQrImageButton::UpdateColors() {
  // Disabled wins over hover; the pointer is read back in DrawIcon.
  FIconImage = !isEnabled()              ? &FImageDisabled
               : GetHover().Has(ippIcon) ? &FImageActive
                                         : &FImageNormal;
  TItemPicker::UpdateColors();
}

void TQrImageButton::DrawIcon() {
  TItemPicker::DrawIcon();
  (void)FWork.Clear();
  // A button with no picture set draws nothing over the cleared surface.
  if (FIconImage != nullptr && FIconImage->GetPrepared()) (void)BlendCentred(FWork, *FIconImage);
}

bool TQrImageButton::DropDown(int32_t /*AItemIndex*/) {
  return DropDownMenu();
}
