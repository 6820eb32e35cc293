// The swatch list: the colours of a swatch palette as a grid of colour cells
// or rows named by their red, green and blue. The palette is bound with
// Attach; without one the view shows a private empty palette, so it always
// has one. Putting means inserting a colour (the owner's drawing colour),
// never overwriting a swatch. The colour dialog is opened through a function
// the owner sets.
#pragma once

#include <functional>
#include <memory>

#include "gui/lists/presetPopupForm.h"
#include "gui/lists/qrListView.h"
#include "main/toolwindow/swatch.h"
#include "main/ui/colorPickerValue.h"

class TSwatchListView;

// The modal colour dialog: true with the new colour in AColor on OK.
using TColorPickerDialogFunc = std::function<bool(TColorPickerValue& AColor)>;

class TSwatchListView : public TQrListView {
 public:
  using TNotifyEvent = TQrListView::TNotifyEvent;
  // The colour a put inserts, asked of the owner.
  using TSwatchListPutItem = std::function<void(TSwatchListView& Sender, TColor32& Color)>;

  explicit TSwatchListView(QWidget* AOwner = nullptr);
  ~TSwatchListView() override;

  // ---- The palette ----

  // Binds the palette (nothing for nullptr): the view gives it its cell size
  // and grid, the first swatch becomes the last pressed and, with
  // lvcSelect, the selected one; OnChangeManager fires.
  void Attach(TSwatchMngr* AManager);
  // Answers the bound palette (nullptr when none was) and shows a private
  // empty one in its place.
  TSwatchMngr* Detach();
  [[nodiscard]] TSwatchMngr& Manager() const { return *FManager; }

  // ---- Colours ----

  // The swatch's colour; 0 for an index that names none.
  [[nodiscard]] TColor32 ColorAt(int32_t AIndex) const;
  // Stores the colour of a valid swatch and fires OnChange.
  void SetColorAt(int32_t AIndex, TColor32 AColor);
  // The selected swatch's colour with lvcSelect; without it, or when no
  // swatch is selected, FSelectItem stands for the selection. The writer
  // stores into the same place.
  [[nodiscard]] TColor32 SelectedColor() const;
  void SetSelectColor(TColor32 AColor);

  void SetColorPickerDialog(TColorPickerDialogFunc Func) { FColorPickerDialog = std::move(Func); }
  [[nodiscard]] const TColorPickerDialogFunc& ColorPickerDialog() const {
    return FColorPickerDialog;
  }
  void SetOnPutItem(TSwatchListPutItem Handler) { FOnPutItem = std::move(Handler); }
  [[nodiscard]] const TSwatchListPutItem& OnPutItem() const { return FOnPutItem; }
  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }

  // Places the control and gives the palette the new grid.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);

  // ---- The item interface ----

  [[nodiscard]] int32_t GetItemCount() const override;
  // Names are never edited: lviFixedName for every swatch.
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  // "R rrr, G ggg, B bbb", three digits each.
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemSize(sSize ASize) override;
  // Swatches get neither padding nor borders, whatever the set.
  void SetSupportCommand(TListViewCommandTypes ACommand) override;

  [[nodiscard]] bool GetModified() const override;
  void SetModified(bool Value) override;

  // Inserts the colour at AIndex (appended for an index that names no
  // swatch), marks the palette modified and selects the new swatch.
  bool InsertItem(int32_t AIndex, TColor32 AColor, bool Updt);
  // The colour dialog on black (resp. AInitColor) in HSV order; on OK the
  // colour, opaque, is appended. False without a dialog or when cancelled.
  bool CreateItem(bool Updt) override;
  bool CreateItem(TColor32 AInitColor, bool Updt);
  // The colour dialog on the swatch's colour; on OK it is stored.
  bool EditItemValue(int32_t AIndex) override;
  // Removes the swatch; the selection (or the last pressed swatch without
  // lvcSelect) moves up when it lay after it and otherwise stays, cut to the
  // new last swatch, or none when the palette is empty.
  bool DeleteItem(int32_t Dst, bool Updt) override;
  // Inserts the put colour at Dst (an invalid Dst appends): in front of the
  // swatch there, never over it.
  bool PutItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  // Inserts swatch Src's colour into DstView (a swatch list) at Dst, cut to
  // 0 .. its count.
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;
  // The same with the put colour.
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, bool Updt) override;

  bool CreatePopupForm() override;
  bool DestroyPopupForm() override;

 protected:
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;
  // The colour a put inserts: the owner's OnPutItem when set, else the
  // selected colour with lvcSelect, else 0.
  void DoPutItem(TColor32& AColor);
  void resizeEvent(QResizeEvent* Event) override;

 private:
  // The palette learns the cell size and the grid (columns, visible rows).
  void PassSizesToManager();
  void ReplaceManager(TSwatchMngr* AManager);

  std::unique_ptr<TSwatchMngr> FPrivateManager;
  TSwatchMngr* FManager = nullptr;
  TColor32 FSelectItem = MakeColor32(0, 0, 0, 255);
  TSwatchListPutItem FOnPutItem;
  TNotifyEvent FOnChangeManager;
  TColorPickerDialogFunc FColorPickerDialog;
};

// The swatch pop-up (gui/lists/presetPopupForm.h): a list of the same
// palette with lvcSelect and lvcEditDialog, the owner's colour dialog and
// put colour, always small icons at the smallest size; it keeps nothing in
// the preferences.
[[nodiscard]] std::unique_ptr<TPresetPopupForm> CreateSwatchPopup(TSwatchListView& AListView,
                                                                  TSwatchMngr& AManager);
// Frees the pop-up once control returns to the event loop (its close event
// comes from the pop-up itself) and clears the variable.
void DestroySwatchPopup(std::unique_ptr<TListPopupForm>& AForm);
