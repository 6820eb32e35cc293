#include "gui/filters/gradientMap4Dialog.h"

#include <QString>
#include <utility>

#include "main/brush/gradMngr.h"
#include "main/paper/paperHost.h"

namespace gradient_map4_dialog {

// A packed copy of the stops of the collection's current gradation; none
// without a collection, without a current gradation or when none of its
// stops takes part.
std::unique_ptr<CColorSlotGroup> CopyCurrentStops(const CGradMngr* AMngr) {
  const CGradObj* grad = AMngr != nullptr ? AMngr->getActiveGrad() : nullptr;
  if (grad == nullptr || grad->crsg == nullptr) return nullptr;
  return grad->crsg->makePacked();
}

}  // namespace gradient_map4_dialog

SGradientMap4Last& GradientMap4Last() {
  static SGradientMap4Last last;
  return last;
}

TFormGradientMap4::TFormGradientMap4(QWidget* AOwner)
    : TFormFilterOf(AOwner),
      LabelList(new QLabel(QString::fromUtf8("グラデーション"), this)),
      FDrpGrad(new TGradientListView(this)),
      ChkR(new QCheckBox(QString::fromUtf8("反転(&R)"), this)),
      PopMenu(new QMenu(this)) {
  setWindowTitle(QString::fromUtf8("グラデーションマップ"));
  resize(344, 396);
  InitFltObjGradientMap(FCurParam);
  InitFltObjGradientMap(FPreParam);
  LabelList->setGeometry(16, 244, 208, 16);
  ChkR->setGeometry(16, 368, 120, 20);

  static constexpr const char* kCaptions[7] = {
      "テキストを表示(&1)",   "リスト小を表示(&2)", "リストを表示(&3)",    "リスト大を表示(&4)",
      "アイコン小を表示(&5)", "アイコンを表示(&6)", "アイコン大を表示(&7)"};
  for (int32_t i = 0; i < 7; ++i) {
    QAction* item = PopMenu->addAction(QString::fromUtf8(kCaptions[i]));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, i] { PopItemClick(i); });
    PopItems[size_t(i)] = item;
  }
  connect(PopMenu, &QMenu::aboutToShow, this, [this] { PopMenuPopup(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { PopMenu->popup(mapToGlobal(APos)); });

  // Selection only: the list changes the collection's current gradation and
  // nothing else.
  FDrpGrad->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect)));
  FGradMngr = GetAppShell().GetGradMngr();
  FDrpGrad->Attach(FGradMngr);
  FDrpGrad->SetBounds(16, 262, 312, 99);
  OldIndex = FDrpGrad->SelectIndex();
  FDrpGrad->SetOnChangeManager([this](TQrListView& ASender) { ValueChange(&ASender); });
  FDrpGrad->SetOnChange([this](TQrListView& ASender) { ValueChange(&ASender); });
  BindChange(*ChkR);
}

TFormGradientMap4::~TFormGradientMap4() {
  FDrpGrad->SetOnChangeManager(nullptr);
  FDrpGrad->SetOnChange(nullptr);
  delete FDrpGrad;
  // Selecting it again when it is still current would only throw away the
  // collection's working copy.
  if (FGradMngr != nullptr && OldIndex >= 0 && FGradMngr->getCurIndex() != OldIndex)
    (void)FGradMngr->setCurGrad(OldIndex);
}

void TFormGradientMap4::StorePreParam(const void* AParam) {
  TFormFilterOf::StorePreParam(AParam);
  // Always called with the current record.
  FPreGradId = FCurGradId;
}

void TFormGradientMap4::ReadControls() {
  InitFltObjGradientMap(FCurParam);
  const CGradMngr* mngr = FDrpGrad->Manager();
  const CGradObj* grad = mngr != nullptr ? mngr->getActiveGrad() : nullptr;
  FGradation = gradient_map4_dialog::CopyCurrentStops(mngr);
  FCurGradId =
      grad != nullptr && FGradation != nullptr ? std::optional<int32_t>(grad->Fid) : std::nullopt;
  FCurParam.crsg = FGradation.get();
  FCurParam.reverse = ChkR->isChecked();
  FCurParam.protect = FilterLayerLock(FltMngr) != 0;
}

void TFormGradientMap4::LoadLastParams() {
  ChkR->setChecked(GradientMap4Last().reverse);
  SetPreviewChecked(GradientMap4Last().preview);
}

int32_t TFormGradientMap4::SyncControl(const void* ASender) {
  if (ASender == static_cast<const TQrListView*>(FDrpGrad) ||
      ASender == static_cast<const QAbstractButton*>(ChkR))
    return kFilterUpdateNow;
  return kFilterUpdateNone;
}

bool TFormGradientMap4::NeedsUpdate() {
  return TFormFilter::NeedsUpdate() || FCurGradId != FPreGradId ||
         FCurParam.reverse != FPreParam.reverse;
}

void TFormGradientMap4::PopMenuPopup() {
  for (size_t i = 0; i < PopItems.size(); ++i)
    PopItems[i]->setChecked(kGradientMapMenuTypes[i] == FDrpGrad->ListType());
}

void TFormGradientMap4::PopItemClick(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= int32_t(kGradientMapMenuTypes.size())) return;
  FDrpGrad->SetListType(kGradientMapMenuTypes[size_t(AIndex)]);
}

std::unique_ptr<CColorSlotGroup> TFormGradientMap4::TakeGradation() {
  FCurParam.crsg = nullptr;
  FCurGradId.reset();
  return std::move(FGradation);
}

void TFormGradientMap4::StoreLastParams() {
  GradientMap4Last().reverse = FCurParam.reverse;
  GradientMap4Last().preview = GetPreviewChecked();
}

bool showGradientMap4Dialog(sFltObjGradientMap& AParam, CFlt4Core& ACore) {
  return ShowFilterForm<TFormGradientMap4>(ACore, [&AParam](TFormGradientMap4& AForm) {
    // Confirmed without a usable gradation (an empty collection): there is
    // nothing to map with.
    if (AForm.FCurParam.crsg == nullptr) return false;
    // The dialog's stops go to the unit, which keeps them until the next
    // confirmed dialog: the record does not own what it points at.
    SGradientMap4Last& last = GradientMap4Last();
    AParam = AForm.FCurParam;
    last.gradation = AForm.TakeGradation();
    AParam.crsg = last.gradation.get();
    return true;
  });
}

bool loadLastGradientMap4Params(sFltObjGradientMap& AParam, CFlt4Core& ACore) {
  InitFltObjGradientMap(AParam);
  const CGradMngr* mngr = GetAppShell().GetGradMngr();
  if (mngr == nullptr) return false;
  std::unique_ptr<CColorSlotGroup> stops = gradient_map4_dialog::CopyCurrentStops(mngr);
  // A collection without a current gradation gives nothing to map with.
  if (stops == nullptr) return false;
  // Kept by the unit until the next fill.
  SGradientMap4Last& last = GradientMap4Last();
  last.repeatGradation = std::move(stops);
  AParam.crsg = last.repeatGradation.get();
  AParam.reverse = last.reverse;
  AParam.protect = FilterLayerLock(&ACore) != 0;
  return true;
}
