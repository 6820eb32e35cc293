/*
 * Holds the process-wide application shell in an atomic pointer, so reading and swapping it need
 * no lock. GetAppShell falls back to a built-in headless shell while no shell (or null) is
 * installed, and SetAppShell returns the previous shell so a caller can put it back.
 */
#include "main/document/paperHost.h"

#include <atomic>

namespace {

// The fallback shell: no stroke, pen, selection or tone manager, an undo limit of 100, no full
// path in titles and a window counter of 0.
class THeadlessShell final : public IAppShell {
 public:
  [[nodiscard]] TStroke* GetStroke() const override { return nullptr; }
  [[nodiscard]] CPenRender* GetPenRender() const override { return nullptr; }
  [[nodiscard]] CPenRender5* GetPenRender5() const override { return nullptr; }
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override { return nullptr; }
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return nullptr; }
  [[nodiscard]] ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  [[nodiscard]] int32_t undoMax() const override { return 100; }
  [[nodiscard]] bool titleFullpath() const override { return false; }
  [[nodiscard]] int32_t documentWindowCounter() const override { return 0; }
};

THeadlessShell gHeadlessShell;
std::atomic<IAppShell*> gShell{nullptr};

}  // namespace

IAppShell& GetAppShell() {
  IAppShell* shell = gShell.load();
  return shell != nullptr ? *shell : gHeadlessShell;
}

IAppShell* SetAppShell(IAppShell* shell) {
  return gShell.exchange(shell);
}
