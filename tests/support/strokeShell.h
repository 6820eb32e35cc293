// The application shell a document paints through: one stroke and its two
// renderers, installed as the shell while it lives. Free of the test
// framework, so that the benchmarks paint through the same shell.
#pragma once

#include <cstdint>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/paper/paperHost.h"

namespace testsupport {

class CStrokeShell final : public IAppShell {
 public:
  // The renderers as they are made; the caller sets the pen.
  CStrokeShell() : render4(&stroke, true), render5(&stroke, true), previous_(SetAppShell(this)) {}
  // A pen of APenSize in the standard mode, and an undo history of AUndoMax
  // steps.
  explicit CStrokeShell(float APenSize, int32_t AUndoMax = 100)
      : render4(&stroke, true),
        render5(&stroke, true),
        undoMax_(AUndoMax),
        previous_(SetAppShell(this)) {
    SPenParam pen{};
    pen.reset(APenSize);
    render4.changePenParam(pen);
    render5.changePenParam(pen);
    render5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  }
  ~CStrokeShell() override { SetAppShell(previous_); }
  CStrokeShell(const CStrokeShell&) = delete;
  CStrokeShell& operator=(const CStrokeShell&) = delete;

  [[nodiscard]] TStroke* GetStroke() const override { return &stroke; }
  [[nodiscard]] CPenRender* GetPenRender() const override { return &render4; }
  [[nodiscard]] CPenRender5* GetPenRender5() const override { return &render5; }
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override { return nullptr; }
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return nullptr; }
  [[nodiscard]] ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  [[nodiscard]] int32_t undoMax() const override { return undoMax_; }
  [[nodiscard]] bool titleFullpath() const override { return false; }
  [[nodiscard]] int32_t documentWindowCounter() const override { return 0; }

  mutable TStroke stroke;
  mutable CPenRender render4;
  mutable CPenRender5 render5;

 private:
  int32_t undoMax_ = 100;
  IAppShell* previous_;
};

}  // namespace testsupport
