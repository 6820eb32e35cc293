// The main window as the window system shows it: the work area of document
// windows above the seven status panels, each where the bar's design puts
// it; a picture named on the command line opened at the first activation and
// painted by strokes of the mouse; the built program's viewer run on the
// display, playing the bundled sample to its end.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/base/monitorsQt.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/statusTexts.h"
#include "main/files/imageFile.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/programRun.h"
#include "support/windowInput.h"
#include "tests/screen/scopedPlacement.h"

extern char** environ;

namespace mainWindowScreen_test {

namespace fs = std::filesystem;

// The main window's placement in the preferences for one test: not
// maximised, at APos with ASize, kept on the display's monitors as the
// program's start installs them; the preferences and the monitors as they
// were afterwards.
class ScopedPlacement {
 public:
  ScopedPlacement(TPoint APos, sSize ASize)
      : FPlacement(APos, ASize), FMonitors(SetMonitorLayer(&FQtMonitors)) {}
  ~ScopedPlacement() { (void)SetMonitorLayer(FMonitors); }
  ScopedPlacement(const ScopedPlacement&) = delete;
  ScopedPlacement& operator=(const ScopedPlacement&) = delete;

 private:
  testsupport::ScopedPlacement FPlacement;
  TQtMonitors FQtMonitors;
  const TMonitorLayer* FMonitors;
};

const char* const kPanelNames[stiMaxNum] = {"zoom",         "rotation",    "size",       "hint",
                                            "tablet on/off", "tablet type", "tablet mode"};

TEST(MainWindowScreen, TheWorkAreaLiesAboveTheSevenStatusPanelsEachAsDesigned) {
  testsupport::EnsureQtApp();
  constexpr int kWidth = 1000, kHeight = 700;
  const ScopedPlacement placement(TPoint{30, 20}, sSize{kWidth, kHeight});
  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  // The size of the preferences; the place of the preferences for the
  // window's frame (the display's frames have no margins without a window
  // manager), which savePosition stores back.
  EXPECT_EQ(form.size(), QSize(kWidth, kHeight));
  EXPECT_FALSE(form.isMaximized());
  EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(30, 20));
  form.savePosition();
  EXPECT_EQ(AppProfile().mainWinPos.x, 30);
  EXPECT_EQ(AppProfile().mainWinPos.y, 20);
  EXPECT_EQ(AppProfile().mainWinSize.x, kWidth);
  EXPECT_EQ(AppProfile().mainWinSize.y, kHeight);

  // The bar along the bottom edge, the work area taking the rest.
  const QStatusBar* bar = form.statusBar();
  ASSERT_NE(bar, nullptr);
  const int barH = bar->height();
  ASSERT_GE(barH, 14);
  ASSERT_LE(barH, 48);
  const int barTop = kHeight - barH;
  // The menu bar and the tool bar along the top edge, the work area between
  // them and the status bar.
  const QWidget* menu = form.menuWidget();
  ASSERT_NE(menu, nullptr);
  const QToolBar* tools = form.findChild<QToolBar*>();
  ASSERT_NE(tools, nullptr);
  const int top = testsupport::BoxInWindow(*tools).bottom() + 1;
  EXPECT_GE(testsupport::BoxInWindow(*tools).top(), testsupport::BoxInWindow(*menu).bottom() + 1);
  EXPECT_TRUE(testsupport::LayoutMatches(form, {{"work area", &form.Area(), {0, top, kWidth, barTop - top}},
                                                {"status bar", bar, {0, barTop, kWidth, barH}}}));

  // The strip of the panels inside the bar, as wide as the bar less its
  // margins. The panels left to right in their order, each of its designed
  // width (the hint the strip's width less the others' 480), side by side
  // without gap or overlap from the strip's left edge to its right edge.
  const QRect strip = testsupport::BoxInWindow(form.StatusPanelStrip());
  EXPECT_GE(strip.left(), 0);
  EXPECT_LE(strip.right(), kWidth - 1);
  EXPECT_GE(strip.top(), barTop);
  EXPECT_LE(strip.bottom(), kHeight - 1);
  EXPECT_GE(strip.width(), bar->width() - 16) << "the strip takes the bar's width";
  int right = strip.left() - 1;
  for (int32_t i = 0; i < stiMaxNum; ++i) {
    const auto item = eStatusItem(i);
    const QLabel& label = form.StatusPanelLabel(item);
    const QRect box = testsupport::BoxInWindow(label);
    const int want = StatusPanel(item).width >= 0 ? StatusPanel(item).width : StatusHintWidth(strip.width());
    EXPECT_EQ(box.width(), want) << kPanelNames[i];
    EXPECT_EQ(box.left(), right + 1) << kPanelNames[i] << " does not follow the panel before it";
    EXPECT_GE(box.top(), barTop) << kPanelNames[i];
    EXPECT_LE(box.bottom(), kHeight - 1) << kPanelNames[i];
    right = box.right();
  }
  EXPECT_EQ(right, strip.right()) << "the last panel ends at the strip's right edge";

  // Narrower, the hint panel gives up the difference; the others keep
  // their widths, still side by side.
  form.resize(kWidth - 200, kHeight);
  QTest::qWait(50);
  QCoreApplication::processEvents();
  const int narrowStrip = form.StatusPanelStrip().width();
  EXPECT_EQ(form.StatusPanelLabel(stiHint).width(), StatusHintWidth(narrowStrip));
  EXPECT_EQ(testsupport::BoxInWindow(form.StatusPanelLabel(stiTabletMode)).right(),
            testsupport::BoxInWindow(form.StatusPanelStrip()).right());
  // A long hint does not widen the panel.
  form.outputStatusHint(std::string(400, 'x'));
  QCoreApplication::processEvents();
  EXPECT_EQ(form.StatusPanelLabel(stiHint).width(), StatusHintWidth(narrowStrip));
  form.outputStatusHint("");
  form.resize(kWidth, kHeight);
  QTest::qWait(50);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.statusText(stiTabletEnabled), "Off");
  EXPECT_EQ(form.statusText(stiTabletType), "タブレット 1");
  EXPECT_EQ(form.statusText(stiTabletMode), "タブレット座標");

  const QImage shot = testsupport::GrabScreenOver(form);
  ASSERT_FALSE(shot.isNull());
  ASSERT_EQ(shot.size(), QSize(kWidth, kHeight));
  // The empty work area in its background, corner to corner, where the
  // tool window's palettes (shown at the first activation, in their default
  // places over the main window) leave it in view.
  const auto underPalette = [&](QPoint AInWindow) {
    const QPoint onScreen = form.mapToGlobal(AInWindow);
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other != &form && other->isVisible() && other->frameGeometry().contains(onScreen)) return true;
    return false;
  };
  const QColor ground = form.Area().background().color();
  int probed = 0;
  for (const QPoint p : {QPoint(2, top + 2), QPoint(kWidth / 2, (top + barTop) / 2), QPoint(kWidth - 3, barTop - 3),
                         QPoint(2, barTop - 3), QPoint(kWidth - 3, top + 2)}) {
    if (underPalette(p)) continue;
    EXPECT_TRUE(testsupport::ColourNear(shot, p, ground, 2)) << p.x() << "," << p.y();
    ++probed;
  }
  EXPECT_GE(probed, 2);
  // Every panel with a bevel shows its frame at its left edge, darker or
  // lighter than inside it; the hint panel has none.
  for (int32_t i = 0; i < stiMaxNum; ++i) {
    const QRect box = testsupport::BoxInWindow(form.StatusPanelLabel(eStatusItem(i)));
    const QPoint edge(box.left(), box.top() + box.height() / 2);
    const QPoint inside(box.left() + 2, box.top() + 2);
    if (StatusPanel(eStatusItem(i)).bevel)
      EXPECT_TRUE(testsupport::ColoursDiffer(shot, edge, inside, 10)) << kPanelNames[i];
    else
      EXPECT_TRUE(testsupport::ColourNear(shot, edge, shot.pixelColor(inside), 2)) << kPanelNames[i];
  }
}

constexpr int kPictureW = 320;
constexpr int kPictureH = 240;
const QRgb kQuadrant[4] = {0xFFD02030u, 0xFF20C040u, 0xFFE0C020u, 0xFF2040E0u};

QRgb QuadrantAt(int x, int y) {
  return kQuadrant[(x >= kPictureW / 2 ? 1 : 0) + (y >= kPictureH / 2 ? 2 : 0)];
}

// The layer's colour at a paper point, alpha included.
Cardinal LayerColour(const TPaper& APaper, int32_t x, int32_t y) {
  const CLayerData& layer = *APaper.getLayerData(0);
  return layer.Image()->getColor(x + layer.viewPos.x, y + layer.viewPos.y);
}

TEST(MainWindowScreen, APictureOnTheCommandLineOpensAtFirstActivationAndMouseStrokesPaintIt) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(kPictureW, kPictureH, QImage::Format_RGB32);
  for (int y = 0; y < kPictureH; ++y)
    for (int x = 0; x < kPictureW; ++x) picture.setPixel(x, y, QuadrantAt(x, y));
  const QString path = dir.filePath("quadrants.png");
  ASSERT_TRUE(picture.save(path));

  const ScopedPlacement placement(TPoint{10, 10}, sSize{1000, 760});
  SMainFormStart start;
  start.files = {path.toStdString()};
  TMainForm form(start);
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  // The file opens when the window is first activated, not before.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  QCoreApplication::processEvents();
  ASSERT_FALSE(form.firstActivatePending());
  ASSERT_EQ(form.DocumentWindows().size(), 1u);
  TDrawWindowWidget* w = form.AC();
  ASSERT_NE(w, nullptr);
  TDrawWindow& window = w->Window();
  TPaper& paper = *window.paper();
  ASSERT_EQ(paper.PaperSize().x, kPictureW);
  ASSERT_EQ(paper.PaperSize().y, kPictureH);
  EXPECT_FALSE(paper.Modified());
  // The status timer's output: the picture's size.
  form.updateStatus();
  EXPECT_EQ(form.statusText(stiReso), StatusResoText(kPictureW, kPictureH));
  w->SubWindow()->resize(560, 440);
  QTest::qWait(100);
  QCoreApplication::processEvents();

  TPaperView& view = window.View();
  const TViewGeometry& g = view.Geometry();
  const sSize port = view.ViewportSize();
  const auto viewAt = [&](Single x, Single y) { return g.PaperPos2ViewPosInt(sFPos{x, y}); };
  const auto probeAt = [&](int x, int y) {
    const TPoint v = viewAt(Single(x) + 0.5f, Single(y) + 0.5f);
    return QPoint(v.x, v.y);
  };
  const auto screenAt = [&](TPoint v) { return w->mapToGlobal(QPoint(v.x, v.y)); };
  const auto inPort = [&](TPoint v) { return v.x > 4 && v.y > 4 && v.x < port.x - 4 && v.y < port.y - 4; };

  // The picture where the view puts it, a probe well inside each quadrant.
  const QImage opened = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(opened.isNull());
  for (const QPoint p : {QPoint(60, 50), QPoint(260, 50), QPoint(60, 190), QPoint(260, 190)}) {
    ASSERT_TRUE(inPort(viewAt(Single(p.x()), Single(p.y()))));
    EXPECT_TRUE(testsupport::ColourNear(opened, probeAt(p.x(), p.y()), QColor::fromRgb(QuadrantAt(p.x(), p.y())), 2))
        << "paper " << p.x() << "," << p.y();
  }

  // Two strokes of the pencil with the left button: across the upper half
  // at paper row 60, and down the right half at paper column 240.
  form.Area().setActiveSubWindow(w->SubWindow());
  QCoreApplication::processEvents();
  const auto drag = [&](sFPos AFrom, sFPos ATo) {
    const TPoint v0 = viewAt(AFrom.x, AFrom.y);
    const TPoint v1 = viewAt(ATo.x, ATo.y);
    ASSERT_TRUE(inPort(v0));
    ASSERT_TRUE(inPort(v1));
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::NoButton, screenAt(v0));
    testsupport::SendMouse(*w, QEvent::MouseButtonPress, Qt::LeftButton, screenAt(v0));
    for (int i = 1; i <= 12; ++i) {
      const Single f = Single(i) / 12;
      const TPoint v = viewAt(AFrom.x + (ATo.x - AFrom.x) * f, AFrom.y + (ATo.y - AFrom.y) * f);
      testsupport::SendMouse(*w, QEvent::MouseMove, Qt::LeftButton, screenAt(v));
    }
    testsupport::SendMouse(*w, QEvent::MouseButtonRelease, Qt::LeftButton, screenAt(v1));
    window.waitMergeThreadIdle();
    QTest::qWait(60);
    QCoreApplication::processEvents();
  };
  drag(sFPos{40.5f, 60.5f}, sFPos{280.5f, 60.5f});
  drag(sFPos{240.5f, 30.5f}, sFPos{240.5f, 210.5f});
  EXPECT_FALSE(window.isStrokingNow());
  EXPECT_TRUE(paper.Modified());

  // Black along both lines on the layer and on the screen: the pencil is
  // flat to its rim, so the middle of a line is its colour alone; beside
  // them the picture as it was.
  const QImage painted = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(painted.isNull());
  const struct {
    QPoint on, beside;
  } probes[] = {
      {{60, 60}, {60, 70}},     {{140, 60}, {140, 50}},   {{200, 60}, {200, 72}},
      {{240, 100}, {250, 100}}, {{240, 180}, {228, 180}}, {{240, 200}, {252, 200}},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(LayerColour(paper, p.on.x(), p.on.y()), Cardinal(0xFF000000u))
        << "layer at " << p.on.x() << "," << p.on.y();
    EXPECT_TRUE(testsupport::ColourNear(painted, probeAt(p.on.x(), p.on.y()), QColor(0, 0, 0), 2))
        << "paper " << p.on.x() << "," << p.on.y();
    EXPECT_EQ(LayerColour(paper, p.beside.x(), p.beside.y()), Cardinal(QuadrantAt(p.beside.x(), p.beside.y())))
        << "layer at " << p.beside.x() << "," << p.beside.y();
    EXPECT_TRUE(testsupport::ColourNear(painted, probeAt(p.beside.x(), p.beside.y()),
                                        QColor::fromRgb(QuadrantAt(p.beside.x(), p.beside.y())), 2))
        << "paper " << p.beside.x() << "," << p.beside.y();
  }
  // The stroked picture closes without asking when it is marked saved.
  (void)window.setModified(false);
}

// The steps of the window's life, recorded.
class TStepRecorder final : public IMainFormTrace {
 public:
  void Step(std::string_view AName) override { steps.emplace_back(AName); }
  std::vector<std::string> steps;
};

// Under the virtual display no window manager activates a shown window: the
// first activation still runs, once, when the event loop turns after the
// window's first exposure, and the command line's picture opens.
TEST(MainWindowScreen, WithoutAWindowManagerTheFirstActivationRunsOnceAfterTheShow) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 60));
  const QString path = dir.filePath("small.png");
  ASSERT_TRUE(picture.save(path));

  const ScopedPlacement placement(TPoint{10, 10}, sSize{800, 600});
  TStepRecorder trace;
  SMainFormStart start;
  start.files = {path.toStdString()};
  start.trace = &trace;
  TMainForm form(start);
  trace.steps.clear();
  form.show();
  // Nothing before the event loop turns.
  EXPECT_TRUE(form.firstActivatePending());
  EXPECT_TRUE(trace.steps.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.firstActivatePending(); }, 5000));
  QTest::qWait(100);
  const std::vector<std::string> first{"CreateToolForm",  "shortCuts",     "setLastTools",
                                       "SetupPreviewPixelWriters", "paintLevel", "idle",
                                       "firstActivateDone", "InitFirstTime", "setAppCaption",
                                       "openFiles",         "DetectSIMDSupport", "activate"};
  EXPECT_EQ(trace.steps, first);
  ASSERT_EQ(form.DocumentWindows().size(), 1u);
  EXPECT_EQ(form.AC()->Window().paper()->PaperSize().x, 64);

  // Shown again, or activated after all: the first activation does not run
  // a second time.
  form.hide();
  form.show();
  form.activateWindow();
  QTest::qWait(100);
  EXPECT_EQ(trace.steps, first);
  EXPECT_EQ(form.DocumentWindows().size(), 1u);
}

// ---- The built program on the display

// The environment of the test with the platform set to the X display's, the
// preferences in AConfig.
std::vector<std::string> DisplayEnvironment(const fs::path& AConfig) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("XDG_CONFIG_HOME=" + AConfig.string());
  return env;
}

// The program's exit status (-1: not started, killed, or still running
// after a minute, when it is killed); its error stream into AErrors.
int RunProgram(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv,
               const fs::path& AErrors) {
  return testsupport::RunProgram(AArgs, AEnv, AErrors, std::chrono::minutes(1));
}

std::string ReadText(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MainWindowScreen, AViewerRunPlaysTheSampleOnTheDisplayAndExitsWith8) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_TRUE(display != nullptr && *display != '\0') << "the screen tests run on an X display";
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const fs::path dir = temp.path().toStdString();
  const fs::path samples = fs::path(QR_SOURCE_DIR) / "resources" / "samples";
  fs::copy_file(samples / "sample.qv5", dir / "sample.qv5");
  fs::create_directories(dir / "config");
  const fs::path errors = dir / "errors.txt";
  const std::vector<std::string> env = DisplayEnvironment(dir / "config");

  ASSERT_EQ(RunProgram({"-viewer", "-t0", (dir / "sample.qv5").string()}, env, errors), 8)
      << ReadText(errors);
  EXPECT_TRUE(fs::exists(dir / "config" / "quillorama" / "quillorama.conf")) << "preferences saved";

  // Played to its end: the picture it leaves is the sample's own, pixel for
  // pixel.
  const fs::path out = dir / "out";
  fs::create_directories(out);
  ASSERT_EQ(RunProgram({"-viewer", "-t0", "-png", "-o" + out.string(), (dir / "sample.qv5").string()},
                       env, errors),
            8)
      << ReadText(errors);
  const std::unique_ptr<TMTC> kept = LoadImageFile((samples / "sample.png").string());
  const std::unique_ptr<TMTC> shown = LoadImageFile((out / "sample.png").string());
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Width(), kept->Width());
  ASSERT_EQ(shown->Height(), kept->Height());
  int32_t differing = 0;
  for (int32_t y = 0; y < kept->Height(); ++y)
    for (int32_t x = 0; x < kept->Width(); ++x)
      if (shown->getColor(x, y) != kept->getColor(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace mainWindowScreen_test
