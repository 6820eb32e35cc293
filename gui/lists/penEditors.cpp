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
