/*
 * Opens the pen-nib pop-up beside the aspect-rotation gauge of the layout in use, and relays the
 * pop-up list's picks and its closing to the tool window's paint dispatch. The constructor
 * registers this object as the dispatch's pop-up host. ShowPenNibPopup creates the pop-up,
 * PopupOpen binds the list's change event once the pop-up has opened, and PopupClose tears it down
 * before it reports the result. The destructor undoes every binding, including those of a pop-up
 * that is still open.
 */
#include "gui/toolwindow/toolFormNibPopup.h"

#include "gui/lists/penEditors.h"
#include "gui/lists/penNibListView.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/raster/vclUtil.h"
#include "main/toolwindow/toolMode.h"

TToolFormNibPopup::TToolFormNibPopup(TToolForm& AForm) : F(AForm) {
  TToolViews& v = F.Views();
  // The frame's gauge reaches the dispatch through the brush frame's own
  // event; the classic gauge is bound here.
  v.ClassicOptions().AspRot().OnShowPopupForm = [this](TAspectRotation&, int X, int Y) {
    (void)F.Dispatch().FAspRotShowPopup(TPoint{X, Y});
  };
  F.Dispatch().SetPenNibPopupHost(this);
}

TToolFormNibPopup::~TToolFormNibPopup() {
  F.Dispatch().SetPenNibPopupHost(nullptr);
  if (FGauge != nullptr) FGauge->SetPopupForm(nullptr);
  if (FPopup != nullptr) {
    FPopup->SetOnPopupOpen(nullptr);
    FPopup->SetOnPopupClose(nullptr);
    if (TQrListView* list = FPopup->ListView()) list->SetOnChange(nullptr);
    FPopup.reset();
  }
  F.Views().ClassicOptions().AspRot().OnShowPopupForm = nullptr;
}

TAspectRotation& TToolFormNibPopup::Gauge() const {
  TToolViews& v = F.Views();
  return F.ModeState().FUseOldOptionView() ? v.ClassicOptions().AspRot()
                                           : v.FrameOptBrush().frameBrushImage().aspRot();
}

bool TToolFormNibPopup::ShowPenNibPopup(TPoint APos, int32_t AIndex) {
  // Only one pop-up can be open at a time: a request made while one is open is refused with false.
  if (FPopup != nullptr) return false;
  TPenNibListView& owner = F.Views().LstPenNib();
  CPenShapeMngr* nibs = owner.Manager();
  if (nibs == nullptr) return false;
  // The nib of the collection's current brush; the nib list's own working
  // nib for a brush without one.
  const CPenMethodObj* brush = F.Brushes().getCurObj();
  CPenShapeObj* nib = brush != nullptr ? brush->getShapeObj() : nullptr;
  FPopup = CreatePenNibPopup(owner, *nibs, nib != nullptr ? *nib : owner.AliasRef(), AIndex);
  if (FPopup == nullptr) return false;
  FPopup->SetOnPopupOpen([this](TPopupBaseForm&) { PopupOpen(); });
  FPopup->SetOnPopupClose([this](TPopupBaseForm&) { PopupClose(); });
  // The gauge is remembered so that PopupClose and the destructor detach the same gauge, even if
  // the layout switches while the pop-up is open.
  FGauge = &Gauge();
  FGauge->SetPopupForm(FPopup.get());
  const QPoint topLeft = FGauge->mapToGlobal(QPoint(0, 0));
  // The gauge's screen rectangle goes to ShowPopUp as the area to keep clear. For example, a gauge
  // at global (100, 200) sized 60 by 40 gives {100, 200, 160, 240}.
  const sRect clear{topLeft.x(), topLeft.y(), topLeft.x() + FGauge->width(),
                    topLeft.y() + FGauge->height()};
  FPopup->ShowPopUp(APos.x, APos.y, &clear);
  return true;
}

void TToolFormNibPopup::PopupOpen() {
  if (FPopup == nullptr || FPopup->ListView() == nullptr) return;
  FPopup->ListView()->SetOnChange([this](TQrListView& Sender) {
    if (const CPenShapeObj* nib = static_cast<TPenNibListView&>(Sender).GetSelectItemRef()) {
      F.Dispatch().FPopPenNibListChange(*nib);
    }
  });
}

void TToolFormNibPopup::PopupClose() {
  if (FPopup == nullptr) return;
  // The result, the row and the opened index are all read before DestroyPenNibPopup frees the
  // pop-up. The dispatch then receives them, with -1 as the row when there is no list.
  const bool accepted = FPopup->PopupResult() == mrOk;
  TQrListView* list = FPopup->ListView();
  const int32_t row = list != nullptr ? list->SelectIndex() : -1;
  const int32_t opened = FPopup->OldIndex();
  if (list != nullptr) list->SetOnChange(nullptr);
  if (FGauge != nullptr) FGauge->SetPopupForm(nullptr);
  FGauge = nullptr;
  DestroyPenNibPopup(FPopup);
  F.Dispatch().FPopPenNibPopupClose(accepted, row, opened);
}

TListPopupForm* TToolForm::NibPopup() const {
  return FNibPopup != nullptr ? FNibPopup->Popup() : nullptr;
}
