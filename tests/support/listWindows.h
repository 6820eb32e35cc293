// A document window as the lists see it when a test or benchmark does not
// watch it: the document, an edit guard that agrees, refresh steps that do
// nothing and window commands that are refused. Free of the test framework,
// so that the benchmarks bind their lists to the same window.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gui/lists/layerListWindow.h"
#include "gui/lists/listDrawWindow.h"

namespace testsupport {

// TInterface is the lists' window interface the double answers for.
template <class TInterface>
class TBareListWindowOf : public TInterface {
 public:
  explicit TBareListWindowOf(TPaper& APaper) : paper_(APaper) {}
  [[nodiscard]] TPaper* paper() const override { return &paper_; }
  [[nodiscard]] bool canAcceptEditCmd(bool, bool, bool, bool) override { return true; }
  bool doLayerInfoWin() override { return false; }
  void dragMoveObjectExecute() override {}
  void UpdateControls() override {}
  bool setModified(bool) override { return false; }
  void UpdatePaperView(const sRect*, bool) override {}
  void StartMergeThread(const sRect&, bool, int32_t) override {}
  void Invalidate() override {}
  bool doLayerVisible(int32_t, bool, bool, bool) override { return false; }
  bool doLayersVisible(bool, std::span<const uint8_t>, std::vector<uint8_t>&, bool) override {
    return false;
  }
  bool doVisibleOnlyOneLayer(int32_t) override { return false; }
  bool doLayerVisAll(bool) override { return false; }
  bool doSelectLayerOpacity(int32_t, bool) override { return false; }
  bool deleteLayer(int32_t) override { return false; }

 private:
  TPaper& paper_;
};

// The layer list's window.
using TBareLayerListWindow = TBareListWindowOf<ILayerListWindow>;

// The mask and ruler lists' window: no mask dialog either; the ruler dialog
// answers as the interface does.
class TBareListDrawWindow final : public TBareListWindowOf<IListDrawWindow> {
 public:
  using TBareListWindowOf::TBareListWindowOf;
  bool DoMaskInfoWin() override { return false; }
};

}  // namespace testsupport
