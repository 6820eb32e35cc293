/*
 * Gives documents an application shell even when no window has installed one. A headless shell
 * answers fixed preferences and makes its drawing tools lazily. An atomic pointer lets a real
 * shell be swapped in or out at any time, and GetAppShell falls back to the headless shell
 * whenever the pointer is null.
 */
#include "main/paper/paperHost.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "main/brush/gradMngr.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"

namespace {

class THeadlessShell final : public IAppShell {
 public:
  [[nodiscard]] TStroke* GetStroke() const override { return Tools().stroke.get(); }
  [[nodiscard]] CPenRender* GetPenRender() const override { return Tools().penRender.get(); }
  [[nodiscard]] CPenRender5* GetPenRender5() const override { return Tools().penRender5.get(); }
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override { return nullptr; }
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return nullptr; }
  [[nodiscard]] CGradMngr* GetGradMngr() const override { return Tools().gradMngr.get(); }
  [[nodiscard]] ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  [[nodiscard]] int32_t undoMax() const override { return 100; }
  [[nodiscard]] bool titleFullpath() const override { return false; }
  [[nodiscard]] int32_t documentWindowCounter() const override { return 0; }

 private:
  // The main stroke and the renderers that draw with it. The stroke is
  // declared first so that it outlives the renderers that borrow it.
  struct STools {
    std::unique_ptr<TStroke> stroke;
    std::unique_ptr<CPenRender> penRender;
    std::unique_ptr<CPenRender5> penRender5;
    std::unique_ptr<CGradMngr> gradMngr;
  };

  // Made together on first use, once, whichever thread asks first.
  const STools& Tools() const {
    // call_once builds the tools a single time, even when several threads ask together. The stroke
    // is made first because both renderers are handed its pointer.
    std::call_once(toolsMade_, [this] {
      tools_.stroke = std::make_unique<TStroke>();
      tools_.penRender = std::make_unique<CPenRender>(tools_.stroke.get(), false);
      tools_.penRender5 = std::make_unique<CPenRender5>(tools_.stroke.get(), false);
      // The built-in set is loaded right after the collection is made, and its result is not
      // checked.
      tools_.gradMngr = std::make_unique<CGradMngr>(false);
      (void)tools_.gradMngr->makeDefault();
    });
    return tools_;
  }

  // Both members are mutable so that the const getters can build the tools on first use.
  mutable std::once_flag toolsMade_;
  mutable STools tools_;
};

// A global whose tools are made on first use, not during static initialisation.
THeadlessShell gHeadlessShell;
std::atomic<IAppShell*> gShell{nullptr};

}  // namespace

IAppShell& GetAppShell() {
  // A null pointer means no shell is installed, and the headless one answers instead.
  IAppShell* shell = gShell.load();
  return shell != nullptr ? *shell : gHeadlessShell;
}

IAppShell* SetAppShell(IAppShell* shell) {
  // exchange installs the new shell and returns the previous one as a single atomic step.
  return gShell.exchange(shell);
}
