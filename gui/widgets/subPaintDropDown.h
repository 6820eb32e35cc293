// The drop-down item picker of the stroke method (sub-paint mode): its icon
// is the mode's tool glyph and its drop part opens a menu of the seven
// modes, the current one checked.
#pragma once

#include "gui/widgets/itemPicker.h"
#include "main/brush/toolModel.h"
#include "main/ui/color32.h"

class QMenu;

class TSubPaintDropDown : public TItemPicker {
 public:
  explicit TSubPaintDropDown(QWidget* AOwner = nullptr);

  [[nodiscard]] TSubPaintMode GetSubPaintMode() const { return FSubPaintMode; }
  // When changed: stored, redrawn, OnChange.
  void SetSubPaintMode(TSubPaintMode AValue);
  [[nodiscard]] TGlyphState GetGlyphState() const { return FGlyphState; }

  // The menu the drop part opens: the seven modes by their names, separators
  // before the second and the fifth, the current mode checked; each item's
  // data is its command id (kSubPaintMenuIdBase + mode).
  void BuildMenu(QMenu& AMenu) const;

 protected:
  [[nodiscard]] int32_t GetItemIndex() const override { return FSubPaintMode; }
  // Only with a parent: the menu opens below the picker, clear of it; a
  // mode other than the current one chosen becomes the mode. The drop part
  // is closed again in every case.
  bool DropDown(int32_t AItemIndex) override;
  void UpdateColors() override;
  void DrawIcon() override;

 private:
  TSubPaintMode FSubPaintMode = spmDrawLocus;
  TGlyphState FGlyphState = gsNone;
};
