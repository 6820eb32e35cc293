// What the benchmarks that work through the document window's input share:
// a 1920 x 1080 screen, a tool window with one tool chosen and nothing else
// to say, a new document in the window, and the view brought to a scale around the paper's centre.
#pragma once

#include <cstdint>
#include <string>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/inputHost.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "tests/support/windowDoubles.h"

namespace windowbench {

class TBenchHost final : public IPaperViewHost {
 public:
  sSize ClientSize() const override { return sSize{1920, 1080}; }
};

// The tool window with ASubKind (and ADetail) chosen; the nib radii it
// answers are the given ones.
class TBenchTools final : public IToolWindowServices {
 public:
  TBenchTools(TToolSubKind ASubKind, TToolDetail ADetail, Single ASelectNibRadius,
              Single ARadiusMax, Single ARadiusMin)
      : subKind_(ASubKind),
        detail_(ADetail),
        selectNibRadius_(ASelectNibRadius),
        radiusMax_(ARadiusMax),
        radiusMin_(ARadiusMin) {}
  TToolSubKind FToolSubMode() const override { return subKind_; }
  TToolDetail FToolMode() const override { return detail_; }
  bool CheckSysMode(eSYSMODE&, int32_t&, bool) override { return false; }
  void HookSysMode(eSYSMODE, int32_t) override {}
  void UnhookSysMode(bool) override {}
  void HookMouse() override {}
  void UnhookMouse() override {}
  void SetDisplayScale(double) override {}
  void SetDisplayCenter(Single, Single) override {}
  void SetDisplayRotation(Single) override {}
  void SetGrabberMirror(bool) override {}
  bool grabberControlVisible() const override { return false; }
  void ResetGrabberScale() override {}
  void UpdateInfomationView(Single, Single) override {}
  bool loupeVisible() const override { return false; }
  void UpdateLoupeView(Single, Single, bool) override {}
  void SetForegroundColor(Cardinal) override {}
  void SetBackgroundColor(Cardinal) override {}
  void StartPickupColor(TColorPickerDst) override {}
  void EndPickupColor(TColorPickerDst) override {}
  Single GetSelectNibRadius() const override { return selectNibRadius_; }
  void SetPenRadius(Single) override {}
  Single GetRealRadiusMax() const override { return radiusMax_; }
  Single GetRealRadiusMin() const override { return radiusMin_; }

 private:
  TToolSubKind subKind_;
  TToolDetail detail_;
  Single selectNibRadius_, radiusMax_, radiusMin_;
};

// The window's document made new at AWidth x AHeight and 350 dpi under
// APath; nullptr when it could not be.
inline TPaper* NewDocument(TDrawWindow& AWindow, const std::string& APath, int32_t AWidth,
                           int32_t AHeight) {
  return testsupport::NewWindowDocument(AWindow, APath, AWidth, AHeight, 350);
}

// The window's view sized to its screen, at AScale (36000 = 100 %) around
// the paper's centre, and drawn.
inline void ShowAtScale(TDrawWindow& AWindow, int32_t AScale) {
  TPaperView& view = AWindow.View();
  view.FormResize();
  view.ChangeZoom(AScale, false, nullptr, false);
  view.MoveToCenter();
  view.resetScrollBars();
  view.BltPaperView();
}

}  // namespace windowbench
