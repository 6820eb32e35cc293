#include "gui/lists/penEditors.h"

bool CreatePenMethodByEditor(TPenMethodListView& /*AView*/) {
  return false;
}
bool EditPenMethodByEditor(TPenMethodListView& /*AView*/) {
  return false;
}

bool CreatePenNibByEditor(TPenNibListView& /*AView*/, const CPenShapeObj* /*ANib*/) {
  return false;
}
bool EditPenNibByEditor(TPenNibListView& /*AView*/) {
  return false;
}

std::unique_ptr<TListPopupForm> CreatePenMethodPopup(TPenMethodListView& /*AView*/,
                                                     CPenMethodMngr& /*AManager*/) {
  return nullptr;
}

std::unique_ptr<TListPopupForm> CreatePenNibPopup(TPenNibListView& /*AView*/,
                                                  CPenShapeMngr& /*AManager*/,
                                                  CPenShapeObj& /*AAlias*/,
                                                  int32_t /*ASelectIndex*/) {
  return nullptr;
}

namespace {
void ReleaseLater(std::unique_ptr<TListPopupForm>& AForm) {
  if (AForm) AForm.release()->deleteLater();
}
}  // namespace

void DestroyPenMethodPopup(std::unique_ptr<TListPopupForm>& AForm) {
  ReleaseLater(AForm);
}
void DestroyPenNibPopup(std::unique_ptr<TListPopupForm>& AForm) {
  ReleaseLater(AForm);
}
