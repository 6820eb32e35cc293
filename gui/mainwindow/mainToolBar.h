// The main window's tool bar: one band at the top holding 21 buttons of
// 31 x 30 pixels, each showing its action with a 24 x 24 picture (its own
// for the disabled state) and its hint. The bar shows while the preference
// ToolBarView is on. While the user drags the bar's band, MoveControlBand()
// is true, and the tablet hook leaves pen input alone.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "gui/mainwindow/mainActions.h"

class QEvent;
class QMainWindow;
class QToolBar;
class QToolButton;
class TMainActionList;

// One slot of the bar: a button, or a separator (no action).
struct SToolBarSlot {
  std::optional<TMainAction> Action;
  int32_t Image = -1;
  std::string_view Hint;
};

inline constexpr int32_t kToolBarButtonCount = 21;
inline constexpr int32_t kToolBarButtonWidth = 31;
inline constexpr int32_t kToolBarButtonHeight = 30;
inline constexpr int32_t kToolBarRowHeight = 34;

// The bar's slots in order: 21 buttons and 4 separators.
extern const std::array<SToolBarSlot, kToolBarButtonCount + 4> kToolBarLayout;

class TMainToolBar final : public QObject {
 public:
  // Puts the bar at the top of AWindow. AActions must outlive the bar.
  TMainToolBar(QMainWindow& AWindow, TMainActionList& AActions);
  ~TMainToolBar() override;

  [[nodiscard]] QToolBar& ToolBar() const { return *FToolBar; }
  // The button of slot AIndex of kToolBarLayout; nullptr for a separator.
  [[nodiscard]] QToolButton* Button(size_t AIndex) const { return FButtons[AIndex]; }

  // Shows or hides the bar (the preference ToolBarView).
  void SetToolBarView(bool AVisible);

  // The band is being dragged (FMoveControlBand).
  [[nodiscard]] bool MoveControlBand() const { return FMoveControlBand; }
  // Told when the flag changes.
  std::function<void(bool AMoving)> OnMoveControlBand;
  // The end of a drag of the bar (ToolBar1EndDrag): the flag clears.
  void ToolBar1EndDrag();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void SetMoveControlBand(bool AMoving);

  QToolBar* FToolBar;
  std::array<QToolButton*, kToolBarLayout.size()> FButtons{};
  bool FMoveControlBand = false;
};
