/*
 * Holds the installed tool window view and grabber control in two atomic pointers, and forwards
 * each call to whichever is installed at that moment, answering false while none is.
 */
#include "main/docwindow/windowView.h"

#include <atomic>

#include "main/docwindow/undoSaveHost.h"
#include "main/docwindow/viewOverlays.h"

namespace {
// Atomic so an install and a concurrent load each see a whole pointer; the object's lifetime stays
// the installer's concern.
std::atomic<IToolWindowView*> gToolWindowView{nullptr};
std::atomic<IToolWindowGrabber*> gToolWindowGrabber{nullptr};
}  // namespace

IToolWindowView* SetToolWindowView(IToolWindowView* AView) {
  // exchange swaps in the new view and hands back the old one in one indivisible step.
  return gToolWindowView.exchange(AView);
}

bool SetDisplaySize(const TPaper& ADocument, int32_t AWidth, int32_t AHeight) {
  // Loaded once into a local, so the null test and the call use the same pointer even if another
  // install happens between them.
  IToolWindowView* view = gToolWindowView.load();
  return view != nullptr && view->SetDisplaySize(ADocument, AWidth, AHeight);
}

IToolWindowGrabber* SetToolWindowGrabber(IToolWindowGrabber* AGrabber) {
  return gToolWindowGrabber.exchange(AGrabber);
}

bool GrabberControlVisible() {
  const IToolWindowGrabber* g = gToolWindowGrabber.load();
  return g != nullptr && g->Visible();
}

bool ShowGrabberControl(const TPaperView& AView, bool AShow, const TPoint& ACentre) {
  // The same single-load pattern as SetDisplaySize holds for every grabber forwarder below.
  IToolWindowGrabber* g = gToolWindowGrabber.load();
  return g != nullptr && g->Show(AView, AShow, ACentre);
}

bool CenterGrabberControl(const TPaperView& AView, const sSize& AViewport) {
  IToolWindowGrabber* g = gToolWindowGrabber.load();
  return g != nullptr && g->Center(AView, AViewport);
}

bool paintGrabberControl(const TPaperView& AView, TMTC& AVRAM) {
  IToolWindowGrabber* g = gToolWindowGrabber.load();
  return g != nullptr && g->PaintTo(AView, AVRAM);
}

bool RedrawGrabberControl() {
  IToolWindowGrabber* g = gToolWindowGrabber.load();
  return g != nullptr && g->Redraw();
}

bool ReleaseGrabberControl(const TPaperView& AView) {
  IToolWindowGrabber* g = gToolWindowGrabber.load();
  return g != nullptr && g->Release(AView);
}
