// The view host base of a document window's screens: the view's questions
// about merging go to the window's own merge thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "main/docwindow/paperView.h"
#include "main/raster/geomRecords.h"

class TDrawWindow;

// A view host whose merge-thread questions go to the merge thread of the
// window it is given to (TDrawWindow::SetViewHost); the window's own host
// without a screen, and the screen's host, are ones.
class TDrawWindowViewHost : public IPaperViewHost {
 public:
  [[nodiscard]] bool IsLevelMerged(int32_t ALevel) const override;
  void SetUpdateViewFlag() override;
  void SetThreadViewIndex(int32_t ALevel) override;
  void StartMergeThread(const sRect& ARect, bool AUpdateList) override;
  [[nodiscard]] std::unique_lock<std::mutex> LockMergedLevels() override;
  // The window's grid preferences and tool variant (drawWindowGrid.cpp).
  [[nodiscard]] sSize GridSize() const override;
  [[nodiscard]] Cardinal GridColor() const override;
  [[nodiscard]] bool RulerToolSelected() const override;

 private:
  friend class TDrawWindow;
  TDrawWindow* FMergeWindow = nullptr;
};
