#include "main/docwindow/windowView.h"

#include <atomic>

namespace {
std::atomic<IToolWindowView*> gToolWindowView{nullptr};
}  // namespace

IToolWindowView* SetToolWindowView(IToolWindowView* AView) {
  return gToolWindowView.exchange(AView);
}

bool SetDisplaySize(const TPaper& ADocument, int32_t AWidth, int32_t AHeight) {
  IToolWindowView* view = gToolWindowView.load();
  return view != nullptr && view->SetDisplaySize(ADocument, AWidth, AHeight);
}
