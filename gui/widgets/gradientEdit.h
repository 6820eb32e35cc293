// The stop bar of the gradation editor on screen: the headless bar
// (main/ui/gradientStops.h) shown by a window-less control, driven by the
// mouse, and converted to and from the brush engine's gradation record.
#pragma once

#include "gui/widgets/qrControl.h"
#include "main/ui/gradientStops.h"

class CColorSlotGroup;
struct sCRSlot;

// A stop from one slot of a gradation: position left / 65536, kind from the
// colour's fourth byte (0 foreground, 1 background, else custom), colour and
// opacity byte / 255, joined when the slot's union byte is 0. A slot that is
// not used or not enabled leaves the stop as it was (false).
bool SetColorSlot(TGradientEditPos& APos, const sCRSlot& ASlot);

class TGradientEdit : public TQrGraphicControl, public TGradientEditModel {
 public:
  explicit TGradientEdit(QWidget* AOwner = nullptr);

  // Moves and sizes the control; the pictures take the size raised to at
  // least 32 x 17.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &GetImage(); }

  // The stops as a packed gradation of Count() slots, which takes the
  // target's name and replaces what the target held. False, the target
  // unchanged, when the record refuses them.
  bool GetColorSlotGroup(CColorSlotGroup& ATarget) const;
  // Stop 0 is selected, then the stops are read from the group's used and
  // enabled slots: the first end stop from slot 0, the inner ones in order,
  // the last from the group's end index; joins that the bar cannot hold
  // (on both sides, at an end) are dropped.
  void SetColorSlotGroup(const CColorSlotGroup& AGroup);

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void PictureChanged() override { update(); }
};
