// What a filter run asks of the document window it runs in: the hourglass,
// the view refreshed, the merge thread started on what changed, the window's
// modified mark and the error box. A document window implements it
// (TDrawWindowFilters), also for the filters of the record it plays; a run
// without a window (a replay of a document alone, the tests) uses the
// headless window, which marks the document modified and shows nothing.
#pragma once

#include "main/raster/geomRecords.h"

class TPaper;

class IFilterWindow {
 public:
  virtual ~IFilterWindow() = default;

  // The document the window shows.
  [[nodiscard]] virtual TPaper& paper() = 0;
  // The hourglass cursor on (true) and back to the cursor before (false);
  // every true is followed by one false, also when a filter throws.
  virtual void setWaitCursor(bool AOn) = 0;
  // The whole view rendered anew from the layers, then the window repainted.
  virtual void UpdatePaperView() = 0;
  virtual void Repaint() = 0;
  // The merge thread rebuilds ARect (document pixels) of the view.
  virtual void StartMergeThread(const sRect& ARect, bool AUpdateList, bool AForceUpdate) = 0;
  virtual void setModified(bool AValue) = 0;
  // The error box: a filter that ran short of memory, or one that failed in
  // another way.
  virtual void reportOutOfMemory() = 0;
  virtual void reportFailure() = 0;
  // Whether an edit command may run now (a filter command asks first); a
  // document without a window always takes one.
  [[nodiscard]] virtual bool canAcceptEditCmd() { return true; }
  // Whether the window draws zoomed views smoothly (the filter dialogs'
  // preview panes follow it); true without a window.
  [[nodiscard]] virtual bool isSmoothZoom() const { return true; }
};

// A document without a window: the modified mark goes to the document, the
// errors to the warning output; nothing is shown.
class CHeadlessFilterWindow final : public IFilterWindow {
 public:
  explicit CHeadlessFilterWindow(TPaper& APaper) : paper_(APaper) {}

  [[nodiscard]] TPaper& paper() override { return paper_; }
  void setWaitCursor(bool) override {}
  void UpdatePaperView() override {}
  void Repaint() override {}
  void StartMergeThread(const sRect&, bool, bool) override {}
  void setModified(bool AValue) override;
  void reportOutOfMemory() override;
  void reportFailure() override;

 private:
  TPaper& paper_;
};

// The hourglass for the length of a scope.
class CWaitCursor {
 public:
  explicit CWaitCursor(IFilterWindow& AWindow) : window_(AWindow) { window_.setWaitCursor(true); }
  ~CWaitCursor() { window_.setWaitCursor(false); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  IFilterWindow& window_;
};
