/*
 * Builds the main window's top tool bar from a constant slot table. Each button is wired to its
 * command's shared QAction, and that action gets enabled and disabled icons decoded from the
 * tool-bar image sets, plus short and long hints. An event filter on the bar tracks presses on the
 * bar's empty area. MoveControlBand is then true from that press until a release or until the bar
 * hides, and OnMoveControlBand is told of each change.
 */
#include "gui/mainwindow/mainToolBar.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include "gui/base/qtText.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/toolBarImages.h"
#include "gui/widgets/qrControl.h"

namespace {

constexpr SToolBarSlot Btn(TMainAction AAction, int32_t AImage, std::string_view AHint) {
  return {AAction, AImage, AHint};
}
// A default slot has no Action, which the constructor turns into a separator.
constexpr SToolBarSlot BarSep() { return {}; }

QPixmap ToolBarPixmap(TToolBarImageSet ASet, int32_t AIndex) {
  const std::vector<sBGRA> pixels = ToolBarImagePixels(ASet, AIndex);
  // Pixel data of the wrong length gives a null pixmap, leaving that icon state empty instead of
  // reading past the vector.
  if (pixels.size() != size_t(kToolBarImageSide) * kToolBarImageSide) return {};
  QImage image(kToolBarImageSide, kToolBarImageSide, QImage::Format_ARGB32);
  for (int32_t y = 0; y < kToolBarImageSide; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int32_t x = 0; x < kToolBarImageSide; ++x) {
      // Straight alpha, $AARRGGBB as the image format stores it.
      row[x] = pixels[size_t(y) * kToolBarImageSide + x].all;
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

// clang-format off
const std::array<SToolBarSlot, kToolBarButtonCount + 4> kToolBarLayout = {{
    Btn(TMainAction::ActFileNew, 0, "新規作成"),
    Btn(TMainAction::ActFileOpen, 1, "開く"),
    Btn(TMainAction::ActFileSave, 2, "上書き保存"),
    Btn(TMainAction::ActEventSaveAs, 3, "イベントを保存"),
    BarSep(),
    Btn(TMainAction::ActEditUndo, 4, "元に戻す"),
    Btn(TMainAction::ActEditRedo, 5, "やり直し"),
    BarSep(),
    Btn(TMainAction::ActEditCopyLayer, 6, "コピー"),
    Btn(TMainAction::ActEditPasteNew, 7, "貼り付け"),
    Btn(TMainAction::ActEditCut, 8, "切り取り"),
    Btn(TMainAction::ActEditFill, 9, "塗りつぶし"),
    Btn(TMainAction::ActEditDelete, 10, "消去"),
    Btn(TMainAction::ActLyrTrans, 11, "自由変形"),
    BarSep(),
    Btn(TMainAction::ActSelAll, 12, "すべて選択"),
    Btn(TMainAction::ActSelCancel, 13, "選択を解除"),
    Btn(TMainAction::ActSelInvert, 14, "選択範囲を反転"),
    BarSep(),
    Btn(TMainAction::ActViewZoomI, 15, "拡大表示"),
    Btn(TMainAction::ActViewZoomO, 16, "縮小表示"),
    Btn(TMainAction::ActViewReset, 17, "表示をリセット"),
    Btn(TMainAction::ActViewRotateCCW, 18, "反時計回りに回転"),
    Btn(TMainAction::ActViewRotateCW, 19, "時計回りに回転"),
    Btn(TMainAction::ActViewRot0, 20, "表示角度をリセット"),
}};
// clang-format on

TMainToolBar::TMainToolBar(QMainWindow& AWindow, TMainActionList& AActions)
    : QObject(&AWindow), FToolBar(new QToolBar(&AWindow)) {
  FToolBar->setObjectName(QStringLiteral("ToolBar1"));
  FToolBar->setIconSize(QSize(kToolBarImageSide, kToolBarImageSide));
  FToolBar->setMinimumHeight(kToolBarRowHeight);
  FToolBar->setMovable(true);
  FToolBar->setFloatable(false);
  FToolBar->setAllowedAreas(Qt::TopToolBarArea);
  AWindow.addToolBar(Qt::TopToolBarArea, FToolBar);
  // Slot i fills FButtons[i], so Button(i) lines up with kToolBarLayout and separators leave
  // nullptr; the table's 25 slots are 21 buttons and 4 separators.
  for (size_t i = 0; i < kToolBarLayout.size(); ++i) {
    const SToolBarSlot& s = kToolBarLayout[i];
    if (!s.Action) {
      FToolBar->addSeparator();
      continue;
    }
    QAction& action = AActions.Action(*s.Action);
    QIcon icon;
    // Both pixmaps come from the same image index in the two sets, so a button's picture follows
    // its action's enabled state.
    icon.addPixmap(ToolBarPixmap(TToolBarImageSet::Enabled, s.Image), QIcon::Normal);
    icon.addPixmap(ToolBarPixmap(TToolBarImageSet::Disabled, s.Image), QIcon::Disabled);
    action.setIcon(icon);
    // The button's hint: its short part is the action's tool tip, its long
    // part the action's status tip, which the main window shows in its hint
    // panel while the mouse is over the button. A button takes both from its
    // action again whenever the action changes.
    const QString hint = QString::fromUtf8(s.Hint.data(), qsizetype(s.Hint.size()));
    action.setToolTip(GetShortHint(hint));
    action.setStatusTip(GetLongHint(hint));
    auto* button = new QToolButton(FToolBar);
    // The object name is the action's catalogue name followed by Button.
    button->setObjectName(QString::fromUtf8(ActionEntry(*s.Action).name.data(),
                                            qsizetype(ActionEntry(*s.Action).name.size())) +
                          QStringLiteral("Button"));
    button->setDefaultAction(&action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setFixedSize(kToolBarButtonWidth, kToolBarButtonHeight);
    button->setIconSize(QSize(kToolBarImageSide, kToolBarImageSide));
    FToolBar->addWidget(button);
    FButtons[i] = button;
  }
  FToolBar->installEventFilter(this);
}

TMainToolBar::~TMainToolBar() = default;

void TMainToolBar::SetToolBarView(bool AVisible) { FToolBar->setVisible(AVisible); }

void TMainToolBar::SetMoveControlBand(bool AMoving) {
  // Only a change is stored and reported, so a release after a press on a button, or a second
  // hide, never calls OnMoveControlBand.
  if (FMoveControlBand == AMoving) return;
  FMoveControlBand = AMoving;
  if (OnMoveControlBand) OnMoveControlBand(AMoving);
}

void TMainToolBar::ToolBar1EndDrag() { SetMoveControlBand(false); }

bool TMainToolBar::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FToolBar) {
    switch (AEvent->type()) {
      case QEvent::MouseButtonPress: {
        // A press on the bar itself, not on a button, grabs the band.
        const auto* e = static_cast<QMouseEvent*>(AEvent);
        // childAt is null only over the bar's own area, so presses on a button never start a band
        // drag; an unmovable bar ignores presses too.
        if (e->button() == Qt::LeftButton && FToolBar->isMovable() &&
            FToolBar->childAt(e->position().toPoint()) == nullptr)
          SetMoveControlBand(true);
        break;
      }
      case QEvent::MouseButtonRelease:
      // Hiding also clears the flag, so a bar hidden mid-drag does not leave it set.
      case QEvent::Hide:
        ToolBar1EndDrag();
        break;
      default:
        break;
    }
  }
  // The base filter returns false, so every event still reaches the tool bar and its own dragging
  // goes on.
  return QObject::eventFilter(AWatched, AEvent);
}
