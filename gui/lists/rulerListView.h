// The ruler list: the rulers of the document of one document window, as
// icons or rows. It holds no data of its own and changes the document only
// through its recorded operations (after the window's edit guard agreed).
//
// Selecting a ruler activates it and shows it; an Alt press toggles its
// visibility instead while activating it; a press on no row hides the
// active ruler and takes the selected look away. The selected look
// (UseSelectPreview) says that a ruler is shown as selected.
#pragma once

#include <cstdint>

#include "gui/lists/paperListView.h"
#include "main/rulers/rulerData.h"

class TRulerListView : public TPaperListView {
 public:
  explicit TRulerListView(QWidget* AOwner = nullptr);
  ~TRulerListView() override;

  // ---- Rows and selection ----

  [[nodiscard]] int32_t GetItemCount() const override;
  [[nodiscard]] TRulerData* GetItemRef(int32_t AIndex) const;
  [[nodiscard]] TRulerData* GetSelectItemRef() const;
  // The ruler the list shows as selected, not the document's active one:
  // -1 after DeselectRuler, although the hidden ruler stays active.
  [[nodiscard]] int32_t SelectIndex() const { return FSelectIndex; }
  // The document's active ruler with lvcSelect, else -1.
  [[nodiscard]] int32_t GetSelectIndex() const override;
  // Activates ruler Value as a recorded event: shown, or with Alt held its
  // visibility toggled. Nothing more when the selected look is on and the
  // ruler already is the active one with that visibility.
  void SetSelectIndex(int32_t Value) override;
  // Hides the active ruler (recorded) and takes the selected look away;
  // nothing at all while the window refuses editing commands.
  void DeselectRuler();
  // Which ruler is shown as selected, no event.
  void SetSelectPreviewIndex(int32_t AIndex);
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  // Titles change through the ruler name and properties dialogs.
  void SetItemName(int32_t /*AIndex*/, const QString& /*AName*/) override {}
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  // The size of the icon of the row's ruler kind (none before the icons
  // are loaded or for an unknown kind).
  [[nodiscard]] sSize GetPreviewSize(int32_t AIndex) override;

  // ---- Commands ----

  [[nodiscard]] bool CanMoveItem(int32_t Dst, int32_t Src) override;
  bool MoveItem(int32_t Dst, int32_t Src, bool Updt) override;
  bool CreateItem(bool /*Updt*/) override { return false; }
  bool DeleteItem(int32_t /*Dst*/, bool /*Updt*/) override { return false; }
  using TQrListView::DuplicateItem;
  bool DuplicateItem(TQrListView& /*DstView*/, int32_t /*Dst*/, int32_t /*Src*/,
                     bool /*Updt*/) override {
    return false;
  }
  // The window's ruler properties.
  bool EditItemValue(int32_t AIndex) override;

 protected:
  [[nodiscard]] int32_t GetAreaType(int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) override;
  void DblClick(uint32_t Shift, int32_t X, int32_t Y) override;
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;
  void DrawItemList(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) override;
  void DrawItemText(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) override;
  bool GetEditRect(int32_t AIndex, TRect& ARect) override;
  void NameEditKeyDown(int32_t Key) override;
  void NameEditExit() override;

 private:
  bool FIgnoreAreaType = false;
  // Alt was held at the press being handled.
  bool FPressAlt = false;
};
