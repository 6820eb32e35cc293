/*
 * Keeps the installed brush and nib editors in one file-local pointer; each of the four ByEditor
 * calls forwards to it, and while none is installed they answer false without calling anything.
 */
#include "gui/lists/penEditors.h"

namespace {

IPenEditors* gPenEditors = nullptr;

}  // namespace

IPenEditors* SetPenEditors(IPenEditors* AEditors) {
  IPenEditors* old = gPenEditors;
  gPenEditors = AEditors;
  return old;
}

IPenEditors* PenEditors() {
  return gPenEditors;
}

bool CreatePenMethodByEditor(TPenMethodListView& AView) {
  // The && stops at a null pointer, so no editor is called before SetPenEditors installs one.
  return gPenEditors != nullptr && gPenEditors->CreatePenMethod(AView);
}
bool EditPenMethodByEditor(TPenMethodListView& AView) {
  return gPenEditors != nullptr && gPenEditors->EditPenMethod(AView);
}

bool CreatePenNibByEditor(TPenNibListView& AView, const CPenShapeObj* ANib) {
  return gPenEditors != nullptr && gPenEditors->CreatePenNib(AView, ANib);
}
bool EditPenNibByEditor(TPenNibListView& AView) {
  return gPenEditors != nullptr && gPenEditors->EditPenNib(AView);
}
