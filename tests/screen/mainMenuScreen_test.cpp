// The main window's menus and tool bar as the window system shows them: the
// menu bar, the 21 tool buttons with their separators and the seven status
// panels where the window puts them, each button showing its enabled or its
// disabled picture; a picture opened from the File menu through the open
// dialog, painted by a stroke of the mouse and saved with Ctrl+S typed as
// the window system types it.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/forms/fileDialogs.h"
#include "gui/mainwindow/fileDispatch.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "gui/mainwindow/mainToolBar.h"
#include "gui/mainwindow/statusTexts.h"
#include "gui/mainwindow/toolBarImages.h"
#include "main/files/imageFile.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/presets/fileDialog.h"
#include "main/raster/tmtc.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/dialogScreen.h"
#include "tests/screen/scopedPlacement.h"

namespace mainMenuScreen_test {

using A = TMainAction;

using testsupport::ScopedPlacement;
using testsupport::Settle;

QColor ImageColour(TToolBarImageSet ASet, int32_t AImage, QPoint AAt) {
  const std::vector<sBGRA> pixels = ToolBarImagePixels(ASet, AImage);
  return QColor::fromRgba(pixels[size_t(AAt.y()) * kToolBarImageSide + AAt.x()].all);
}

// A point of picture AImage opaque in both sets where the enabled and the
// disabled pictures differ most.
QPoint TellingPixel(int32_t AImage, int& ADistance) {
  QPoint best(-1, -1);
  ADistance = -1;
  for (int y = 0; y < kToolBarImageSide; ++y)
    for (int x = 0; x < kToolBarImageSide; ++x) {
      const QColor on = ImageColour(TToolBarImageSet::Enabled, AImage, {x, y});
      const QColor off = ImageColour(TToolBarImageSet::Disabled, AImage, {x, y});
      if (on.alpha() != 255 || off.alpha() != 255) continue;
      if (const int d = testsupport::ColourDistance(on, off); d > ADistance) {
        ADistance = d;
        best = QPoint(x, y);
      }
    }
  return best;
}

// Where the button's picture lies in the button: the offset whose opaque
// pixels match the enabled picture on the screen best (the sum of the
// channel distances as the result).
QPoint PictureOffset(const QImage& AShot, const QRect& AButton, int32_t AImage, int& AMiss) {
  QPoint best;
  AMiss = -1;
  for (int oy = 0; oy + kToolBarImageSide <= AButton.height(); ++oy)
    for (int ox = 0; ox + kToolBarImageSide <= AButton.width(); ++ox) {
      int miss = 0;
      for (int y = 0; y < kToolBarImageSide; ++y)
        for (int x = 0; x < kToolBarImageSide; ++x) {
          const QColor want = ImageColour(TToolBarImageSet::Enabled, AImage, {x, y});
          if (want.alpha() != 255) continue;
          miss += testsupport::ColourDistance(
              AShot.pixelColor(AButton.topLeft() + QPoint(ox + x, oy + y)), want);
        }
      if (AMiss < 0 || miss < AMiss) {
        AMiss = miss;
        best = QPoint(ox, oy);
      }
    }
  return best;
}

size_t SlotOf(A AAction) {
  for (size_t i = 0; i < kToolBarLayout.size(); ++i)
    if (kToolBarLayout[i].Action == AAction) return i;
  return kToolBarLayout.size();
}

TEST(MainMenuScreen, TheMenuBarToolButtonsAndStatusPanelsLieAsDesignedAndShowTheirPictures) {
  testsupport::EnsureQtApp();
  constexpr int kWidth = 1000, kHeight = 700;
  const ScopedPlacement placement(TPoint{30, 20}, sSize{kWidth, kHeight});
  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  form.Actions().UpdateAll();
  Settle();

  // The menu bar across the top with its ten menus, the tool bar below it.
  const QMenuBar& menu = form.Menus().MenuBar();
  ASSERT_EQ(form.menuWidget(), &menu);
  const int menuH = menu.height();
  ASSERT_GE(menuH, 14);
  ASSERT_LE(menuH, 40);
  QToolBar& tools = form.ToolBar().ToolBar();
  const QRect bar = testsupport::BoxInWindow(tools);
  EXPECT_TRUE(testsupport::LayoutMatches(form, {{"menu bar", &menu, {0, 0, kWidth, menuH}}}));
  EXPECT_GE(bar.top(), menuH);
  EXPECT_GE(bar.height(), kToolBarRowHeight);
  int titles = 0;
  for (QAction* a : menu.actions())
    if (a->menu() != nullptr && a->isVisible()) {
      const QRect title = menu.actionGeometry(a);
      EXPECT_TRUE(menu.rect().contains(title)) << a->text().toStdString();
      ++titles;
    }
  EXPECT_EQ(titles, 10);

  // The buttons left to right in the bar's order, each 31 x 30, the slots
  // one spacing apart; a separator between the groups, wider than that
  // spacing; all in one row inside the bar.
  const QToolButton* first = form.ToolBar().Button(0);
  ASSERT_NE(first, nullptr);
  const QRect firstBox = testsupport::BoxInWindow(*first);
  const int spacing = tools.layout()->spacing();
  const QList<QAction*> barSlots = tools.actions();
  ASSERT_EQ(barSlots.size(), qsizetype(kToolBarLayout.size()));
  int x = firstBox.left();
  int buttons = 0;
  for (size_t i = 0; i < kToolBarLayout.size(); ++i) {
    const QWidget* slot = tools.widgetForAction(barSlots[qsizetype(i)]);
    ASSERT_NE(slot, nullptr) << "slot " << i;
    const QRect box = testsupport::BoxInWindow(*slot);
    if (kToolBarLayout[i].Action) {
      ++buttons;
      EXPECT_EQ(slot, form.ToolBar().Button(i)) << "slot " << i;
      EXPECT_EQ(form.ToolBar().Button(i)->defaultAction(), &form.Actions().Action(*kToolBarLayout[i].Action))
          << "slot " << i;
      const QRect want(x, firstBox.top(), kToolBarButtonWidth, kToolBarButtonHeight);
      EXPECT_TRUE(testsupport::LayoutMatches(form, {{"button", slot, want}})) << "slot " << i;
    } else {
      EXPECT_EQ(form.ToolBar().Button(i), nullptr) << "slot " << i;
      EXPECT_EQ(box.left(), x) << "separator at slot " << i;
      EXPECT_GT(box.width(), spacing) << "separator at slot " << i;
      EXPECT_LE(box.width(), kToolBarButtonWidth) << "separator at slot " << i;
      EXPECT_TRUE(bar.contains(box)) << "separator at slot " << i;
    }
    x += box.width() + spacing;
  }
  EXPECT_EQ(buttons, kToolBarButtonCount);
  EXPECT_TRUE(bar.contains(testsupport::BoxInWindow(*form.ToolBar().Button(kToolBarLayout.size() - 1))));

  // The seven panels left to right in the status bar's strip of panels,
  // each of its width (the hint the strip's width less 480), side by side.
  const QStatusBar* status = form.statusBar();
  ASSERT_NE(status, nullptr);
  const QRect statusBox = testsupport::BoxInWindow(*status);
  EXPECT_EQ(statusBox.bottom(), kHeight - 1);
  const QRect strip = testsupport::BoxInWindow(form.StatusPanelStrip());
  EXPECT_TRUE(statusBox.contains(strip));
  int right = strip.left() - 1;
  for (int32_t i = 0; i < stiMaxNum; ++i) {
    const auto item = eStatusItem(i);
    const QRect box = testsupport::BoxInWindow(form.StatusPanelLabel(item));
    const int want = StatusPanel(item).width >= 0 ? StatusPanel(item).width : StatusHintWidth(strip.width());
    EXPECT_EQ(box.width(), want) << "panel " << i;
    EXPECT_EQ(box.left(), right + 1) << "panel " << i;
    EXPECT_TRUE(statusBox.contains(box)) << "panel " << i;
    right = box.right();
  }
  EXPECT_EQ(right, strip.right());

  // The pictures: with no document Open runs and Select all does not; each
  // button shows its picture of that state, opaque pixels as the image has
  // them, and the telling pixel of each picture set apart on the screen as
  // far as the two images set it apart.
  const size_t openSlot = SlotOf(A::ActFileOpen), selSlot = SlotOf(A::ActSelAll);
  ASSERT_TRUE(form.Actions().Action(A::ActFileOpen).isEnabled());
  ASSERT_FALSE(form.Actions().Action(A::ActSelAll).isEnabled());
  ASSERT_TRUE(form.ToolBar().Button(openSlot)->isEnabled());
  ASSERT_FALSE(form.ToolBar().Button(selSlot)->isEnabled());
  const QImage before = testsupport::GrabScreenOver(form);
  ASSERT_EQ(before.size(), QSize(kWidth, kHeight));
  const int32_t openImage = kToolBarLayout[openSlot].Image, selImage = kToolBarLayout[selSlot].Image;
  const QRect openBox = testsupport::BoxInWindow(*form.ToolBar().Button(openSlot));
  int miss = 0;
  const QPoint offset = PictureOffset(before, openBox, openImage, miss);
  EXPECT_LE(miss, 24 * 24 * 4) << "the open button's picture is not on the screen";
  int openDistance = 0, selDistance = 0;
  const QPoint openPixel = TellingPixel(openImage, openDistance);
  const QPoint selPixel = TellingPixel(selImage, selDistance);
  ASSERT_GT(openDistance, 30);
  ASSERT_GT(selDistance, 30);
  const QRect selBox = testsupport::BoxInWindow(*form.ToolBar().Button(selSlot));
  const QPoint openAt = openBox.topLeft() + offset + openPixel;
  const QPoint selAt = selBox.topLeft() + offset + selPixel;
  EXPECT_TRUE(testsupport::ColourNear(before, openAt, ImageColour(TToolBarImageSet::Enabled, openImage, openPixel), 4));
  EXPECT_TRUE(testsupport::ColourNear(before, selAt, ImageColour(TToolBarImageSet::Disabled, selImage, selPixel), 4));

  // A document makes Select all run: its button turns to the enabled
  // picture, Open's stays.
  ASSERT_TRUE(form.FileDispatch().newDocument(200, 150, "untitled", false, false, 72));
  form.Actions().UpdateAll();
  Settle(100);
  ASSERT_TRUE(form.Actions().Action(A::ActSelAll).isEnabled());
  const QImage after = testsupport::GrabScreenOver(form);
  ASSERT_EQ(after.size(), QSize(kWidth, kHeight));
  EXPECT_TRUE(testsupport::ColourNear(after, selAt, ImageColour(TToolBarImageSet::Enabled, selImage, selPixel), 4));
  EXPECT_TRUE(testsupport::ColourNear(after, openAt, before.pixelColor(openAt), 0));
  EXPECT_GE(testsupport::ColourDistance(before.pixelColor(selAt), after.pixelColor(selAt)), selDistance - 8);
  if (TDrawWindowWidget* w = form.AC()) (void)w->Window().setModified(false);
}

// ---- A picture opened from the File menu, painted and saved

constexpr int kPictureW = 320;
constexpr int kPictureH = 240;
const QRgb kQuadrant[4] = {0xFFD02030u, 0xFF20C040u, 0xFFE0C020u, 0xFF2040E0u};

QRgb QuadrantAt(int x, int y) {
  return kQuadrant[(x >= kPictureW / 2 ? 1 : 0) + (y >= kPictureH / 2 ? 2 : 0)];
}

Cardinal LayerColour(const TPaper& APaper, int32_t x, int32_t y) {
  const CLayerData& layer = *APaper.getLayerData(0);
  return layer.Image()->getColor(x + layer.viewPos.x, y + layer.viewPos.y);
}

// The shell's own file dialogs for one test, the earlier installation back
// afterwards.
class ScopedQtFileDialogs {
 public:
  ScopedQtFileDialogs() : FPrevious(InstallFileDialog(&RunQtFileDialog)) {}
  ~ScopedQtFileDialogs() { (void)InstallFileDialog(FPrevious); }
  ScopedQtFileDialogs(const ScopedQtFileDialogs&) = delete;
  ScopedQtFileDialogs& operator=(const ScopedQtFileDialogs&) = delete;

 private:
  TFileDialogRunner FPrevious;
};

// The preset folder in ADir for one test: no shortcut file there, so the
// default bindings (Ctrl+S among them) hold.
class ScopedPresetPath {
 public:
  explicit ScopedPresetPath(const QTemporaryDir& ADir) : FPrevious(AppProfile().presetPath) {
    AppProfile().presetPath = ADir.path().toStdString() + "/";
  }
  ~ScopedPresetPath() { AppProfile().presetPath = FPrevious; }
  ScopedPresetPath(const ScopedPresetPath&) = delete;
  ScopedPresetPath& operator=(const ScopedPresetPath&) = delete;

 private:
  std::string FPrevious;
};

// A key typed as the window system types it, its text the key's character.
void TypeText(QWidget& AWidget, const QString& AText) {
  for (const QChar c : AText) {
    const Qt::Key key = Qt::Key(c.toUpper().unicode());
    testsupport::TypeKey(AWidget, key, Qt::NoModifier, QString(c));
  }
}

// Waits for the modal file dialog, types APath into its name box and
// presses Enter; the steps it got through in AReport. Any other modal
// window that shows up is closed, and said.
void AnswerOpenDialog(const QString& APath, std::string& AReport, int ATries = 100) {
  QTimer::singleShot(50, [APath, &AReport, ATries] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      if (modal != nullptr) {
        AReport += "[unexpected modal window " + modal->windowTitle().toStdString() + "]";
        modal->close();
        return;
      }
      if (ATries > 0) AnswerOpenDialog(APath, AReport, ATries - 1);
      else AReport += "[no dialog]";
      return;
    }
    AReport += "dialog;";
    if (dialog->testOption(QFileDialog::DontUseNativeDialog)) AReport += "own;";
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
      AReport += "[no name box]";
      dialog->reject();
      return;
    }
    if (!name->hasFocus()) {
      testsupport::ClickAt(*dialog, name->mapToGlobal(name->rect().center()));
      AReport += "clicked;";
    }
    name->selectAll();
    TypeText(*dialog, APath);
    AReport += name->text() == APath ? "typed;" : "[typed " + name->text().toStdString() + "]";
    testsupport::TypeKey(*dialog, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    if (dialog->isVisible()) {
      AReport += "[still open]";
      dialog->reject();
    }
  });
}

TEST(MainMenuScreen, APictureOpenedFromTheFileMenuTakesAStrokeAndCtrlSSavesIt) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(kPictureW, kPictureH, QImage::Format_RGB32);
  for (int y = 0; y < kPictureH; ++y)
    for (int x = 0; x < kPictureW; ++x) picture.setPixel(x, y, QuadrantAt(x, y));
  const QString path = dir.filePath("quadrants.png");
  ASSERT_TRUE(picture.save(path));

  const ScopedPlacement placement(TPoint{10, 10}, sSize{1000, 760});
  const ScopedQtFileDialogs dialogs;
  const ScopedPresetPath presets(dir);
  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  Settle();
  ASSERT_TRUE(form.DocumentWindows().empty());

  // File, then Open with the mouse; the dialog typed into.
  QMenuBar& bar = form.Menus().MenuBar();
  QMenu& file = form.Menus().Menu(TMainMenu::mmFile);
  testsupport::ClickAt(form, bar.mapToGlobal(bar.actionGeometry(file.menuAction()).center()));
  Settle();
  ASSERT_TRUE(file.isVisible()) << "the File menu did not open";
  QAction& open = form.Actions().Action(A::ActFileOpen);
  ASSERT_TRUE(open.isEnabled());
  const QPoint openAt = file.mapToGlobal(file.actionGeometry(&open).center());
  std::string report;
  AnswerOpenDialog(path, report);
  testsupport::SendMouse(file, QEvent::MouseMove, Qt::NoButton, openAt);
  testsupport::ClickAt(file, openAt);
  Settle(100);
  // The name box has the focus or takes it with a click.
  EXPECT_TRUE(report == "dialog;own;typed;" || report == "dialog;own;clicked;typed;") << report;
  ASSERT_EQ(form.DocumentWindows().size(), 1u) << report;
  TDrawWindowWidget* w = form.AC();
  ASSERT_NE(w, nullptr);
  TDrawWindow& window = w->Window();
  TPaper& paper = *window.paper();
  ASSERT_EQ(paper.PaperSize().x, kPictureW);
  ASSERT_EQ(paper.PaperSize().y, kPictureH);
  EXPECT_FALSE(paper.Modified());
  w->SubWindow()->resize(560, 440);
  form.Area().setActiveSubWindow(w->SubWindow());
  Settle(100);

  // A stroke of the pencil with the left button across the upper half at
  // paper row 60.
  TPaperView& view = window.View();
  const TViewGeometry& g = view.Geometry();
  const sSize port = view.ViewportSize();
  const auto viewAt = [&](Single x, Single y) { return g.PaperPos2ViewPosInt(sFPos{x, y}); };
  const auto screenAt = [&](TPoint v) { return w->mapToGlobal(QPoint(v.x, v.y)); };
  const auto inPort = [&](TPoint v) { return v.x > 4 && v.y > 4 && v.x < port.x - 4 && v.y < port.y - 4; };
  const sFPos from{40.5f, 60.5f}, to{280.5f, 60.5f};
  ASSERT_TRUE(inPort(viewAt(from.x, from.y)));
  ASSERT_TRUE(inPort(viewAt(to.x, to.y)));
  testsupport::SendMouse(*w, QEvent::MouseMove, Qt::NoButton, screenAt(viewAt(from.x, from.y)));
  testsupport::SendMouse(*w, QEvent::MouseButtonPress, Qt::LeftButton, screenAt(viewAt(from.x, from.y)));
  for (int i = 1; i <= 12; ++i) {
    const Single f = Single(i) / 12;
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::LeftButton,
                           screenAt(viewAt(from.x + (to.x - from.x) * f, from.y)));
  }
  testsupport::SendMouse(*w, QEvent::MouseButtonRelease, Qt::LeftButton, screenAt(viewAt(to.x, to.y)));
  window.waitMergeThreadIdle();
  Settle();
  ASSERT_FALSE(window.isStrokingNow());
  ASSERT_TRUE(paper.Modified());
  ASSERT_LE(testsupport::ColourDistance(QColor::fromRgb(LayerColour(paper, 140, 60)), QColor(0, 0, 0)), 40);

  // Ctrl+S typed into the window: the save action runs and writes the file
  // (a flat picture leaves the document modified: its layers are not in
  // the file).
  form.Actions().UpdateAll();
  ASSERT_TRUE(form.Actions().Action(A::ActFileSave).isEnabled());
  // Ctrl held down around the S, as the window system sends them.
  QWindow* top = form.windowHandle();
  qt_handleKeyEvent(top, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), false, 1);
  testsupport::TypeKey(form, Qt::Key_S, Qt::ControlModifier, QString(QChar(0x13)));
  qt_handleKeyEvent(top, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, QString(), false, 1);
  Settle(100);

  // The file reads back with the stroke; beside it the picture as it was.
  const std::unique_ptr<TMTC> saved = LoadImageFile(path.toStdString());
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->Width(), kPictureW);
  ASSERT_EQ(saved->Height(), kPictureH);
  for (const int px : {60, 140, 200, 260}) {
    EXPECT_LE(testsupport::ColourDistance(QColor::fromRgb(saved->getColor(px, 60)), QColor(0, 0, 0)), 40)
        << "saved at " << px << ",60";
    EXPECT_EQ(saved->getColor(px, 75) | 0xFF000000u, Cardinal(QuadrantAt(px, 75))) << "saved at " << px << ",75";
  }
  EXPECT_EQ(saved->getColor(20, 200) | 0xFF000000u, Cardinal(QuadrantAt(20, 200)));
  (void)window.setModified(false);
}

}  // namespace mainMenuScreen_test
