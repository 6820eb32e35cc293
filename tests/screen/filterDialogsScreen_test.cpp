// The filter dialogs as the window system shows them, each opened through its
// show function on a filter core of a document with a painted layer: OK,
// Cancel and the preview switch in the right column, the preview pane and
// the parameter rows at their places, no control over another or past the
// client area, and on the screen the controls drawn where they lie, the
// sliders and dials exactly as they draw themselves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/filters/emboss4Dialog.h"
#include "gui/filters/gaussianBlur4Dialog.h"
#include "gui/filters/mosaic4Dialog.h"
#include "gui/filters/noise4Dialog.h"
#include "gui/toolwindow/previewFrame.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/blurFilters.h"
#include "main/filters/filterCore.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/neighbourFilters.h"
#include "main/filters/noiseFilters.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/tmtc.h"
#include "main/ui/appearance.h"
#include "main/ui/memoryGraphic.h"
#include "main/ui/trackbarLayout.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"
#include "tests/screen/dialogScreen.h"

namespace filterDialogsScreen_test {

using testsupport::BoxText;
using testsupport::ColourDistance;
using testsupport::ColourText;
using testsupport::LayoutMatches;

// A spot of the client area that no control covers in any of the dialogs:
// between the pane and the right column.
constexpr QPoint kBackgroundSpot(232, 150);
// How far a pixel must lie from the background to count as drawn: well
// beyond the shading of a button face or an edit's base, within reach of
// every border and caption.
constexpr int kDrawnDistance = 40;

// The caption of a label or button; empty for other controls.
QString CaptionOf(const QWidget& AWidget) {
  if (auto* label = qobject_cast<const QLabel*>(&AWidget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(&AWidget)) return button->text();
  return {};
}

// What a widget is, for the failure messages: its class, its caption or
// text when it has one, and its box.
std::string Describe(const QWidget& AWidget) {
  std::string s = AWidget.metaObject()->className();
  QString text = CaptionOf(AWidget);
  if (auto* edit = qobject_cast<const QLineEdit*>(&AWidget)) text = edit->text();
  if (!text.isEmpty()) s += " \"" + text.toStdString() + "\"";
  return s + " " + BoxText(AWidget.geometry());
}

// The controls the dialog shows, in creation order.
std::vector<QWidget*> ShownControls(QWidget& AForm) {
  std::vector<QWidget*> shown;
  for (QObject* o : AForm.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w != nullptr && !w->isWindow() && w->isVisibleTo(&AForm)) shown.push_back(w);
  }
  return shown;
}

// Every shown control lies inside the client area and no two of them share a
// pixel; the failure lists each control past the edge and each pair.
::testing::AssertionResult ControlsApartInside(QWidget& AForm) {
  std::ostringstream misses;
  const std::vector<QWidget*> shown = ShownControls(AForm);
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!AForm.rect().contains(shown[i]->geometry()))
      misses << "\n  outside the " << AForm.width() << "x" << AForm.height()
             << " client area: " << Describe(*shown[i]);
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i]->geometry().intersects(shown[j]->geometry()))
        misses << "\n  " << Describe(*shown[i]) << " overlaps " << Describe(*shown[j]);
  }
  if (misses.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "controls misplaced:" << misses.str();
}

// The caption as it shows: without the mnemonic's ampersand.
QString ShownText(QString AText) {
  return AText.remove(QLatin1Char('&'));
}

// The room a control leaves for its caption, or -1 for a control without one.
int CaptionRoom(QWidget& AWidget) {
  if (auto* box = qobject_cast<QCheckBox*>(&AWidget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
  }
  if (auto* button = qobject_cast<QPushButton*>(&AWidget))
    return button->width() -
           2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  if (auto* label = qobject_cast<QLabel*>(&AWidget)) return label->contentsRect().width();
  return -1;
}

// The preview switch's box: at (240, 72), 20 high, 88 wide or, where its
// caption needs it, wider as far as the client's right edge.
QRect PreviewSwitchBox(const TFormFilter& AForm) {
  const int w = AForm.CheckBoxPreview->width();
  EXPECT_GE(w, 88);
  EXPECT_LE(240 + w, AForm.width());
  return QRect(240, 72, w, 20);
}

// Every caption of the dialog's own controls fits the room its control leaves
// for it in the dialog's font.
::testing::AssertionResult CaptionsFit(TFormFilter& AForm) {
  std::ostringstream misses;
  for (QWidget* w : ShownControls(AForm)) {
    const int room = CaptionRoom(*w);
    if (room < 0) continue;
    const int needed = w->fontMetrics().horizontalAdvance(ShownText(CaptionOf(*w)));
    if (needed > room) misses << "\n  " << Describe(*w) << ": " << needed << " px in " << room;
  }
  if (misses.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "captions cut off:" << misses.str();
}

// The number of pixels of ABox (form coordinates) that lie farther than
// kDrawnDistance from the background.
int DrawnPixels(const QImage& AShot, const QRect& ABox, QColor ABackground) {
  int count = 0;
  for (int y = ABox.top(); y <= ABox.bottom(); ++y)
    for (int x = ABox.left(); x <= ABox.right(); ++x)
      if (AShot.valid(x, y) && ColourDistance(AShot.pixelColor(x, y), ABackground) > kDrawnDistance)
        ++count;
  return count;
}

// Every shown control that has something to draw (an empty caption and the
// pane, whose picture is not ours to check, aside) shows at least AMin
// pixels well apart from the background in its box.
::testing::AssertionResult ControlsDrawn(QWidget& AForm, const QImage& AShot, int AMin) {
  if (AShot.isNull()) return ::testing::AssertionFailure() << "no picture of the screen";
  const QColor background = AShot.pixelColor(kBackgroundSpot);
  std::ostringstream misses;
  for (QWidget* w : ShownControls(AForm)) {
    if (dynamic_cast<TPreviewFilter*>(w) != nullptr) continue;
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->text().isEmpty())
      continue;
    const int drawn = DrawnPixels(AShot, w->geometry(), background);
    if (drawn < AMin) misses << "\n  " << Describe(*w) << ": " << drawn << " pixels";
  }
  if (misses.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "controls not drawn over the background "
                                       << ColourText(background) << ":" << misses.str();
}

// The screen shows the slider's own picture pixel for pixel over its box
// (the slider paints its surface opaque).
::testing::AssertionResult ShowsItsPicture(const QImage& AShot, const TTrackbarBase& ATrack) {
  const TMemoryGraphic* picture = ATrack.GetDisplayImage();
  if (picture == nullptr || !picture->GetPrepared())
    return ::testing::AssertionFailure() << "the slider has no picture";
  const QPoint at = ATrack.geometry().topLeft();
  int differing = 0;
  std::ostringstream first;
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) {
      const TColor32 c = picture->GetPixelClamped(x, y);
      const QColor want(c.r, c.g, c.b);
      const QPoint p = at + QPoint(x, y);
      if (!AShot.valid(p))
        return ::testing::AssertionFailure() << "(" << p.x() << "," << p.y() << ") off the picture";
      if (AShot.pixelColor(p) != want && differing++ == 0)
        first << " first at (" << p.x() << "," << p.y() << "): " << ColourText(AShot.pixelColor(p))
              << ", drawn " << ColourText(want);
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels of the slider at "
                                       << BoxText(ATrack.geometry()) << " differ;" << first.str();
}

// The middle of the bottom row of a slider's thumb, in form coordinates,
// from the slider's stored position: below the groove, where the slider's
// surface is bare but for the thumb.
QPoint ThumbFoot(const TTrackbarBase& ATrack) {
  const TMemoryGraphic& thumb = AppearanceManager().GetPosImage(1);
  const TPoint at = HorizontalThumbPos(ATrack.width(), thumb.Width(), ATrack.GetStoredPosition());
  return ATrack.geometry().topLeft() + QPoint(at.x + thumb.Width() / 2, at.y + thumb.Height() - 1);
}

// The parameter row's caption, edit, unit and slider at their places for a
// row made at (ALeft, ATop) with a slider AWidth wide.
::testing::AssertionResult RowAt(const QWidget& AForm, const TFilterNumRow& ARow, int ALeft,
                                 int ATop, int AWidth) {
  return LayoutMatches(AForm, {{"Label", ARow.Label, QRect(ALeft, ATop + 2, 64, 16)},
                               {"Edit", ARow.Edit, QRect(ALeft + 68, ATop, 48, 20)},
                               {"Unit", ARow.Unit, QRect(ALeft + 120, ATop + 2, 40, 16)},
                               {"Track", ARow.Track, QRect(ALeft, ATop + 24, AWidth, 12)}});
}

// The row's caption, unit and the number its edit shows.
void ExpectRowTexts(const TFilterNumRow& ARow, const char* ACaption, const char* AUnit,
                    const char* AShown) {
  EXPECT_EQ(ARow.Label->text(), QString::fromUtf8(ACaption));
  EXPECT_EQ(ARow.Unit->text(), QString::fromUtf8(AUnit));
  EXPECT_EQ(ARow.Edit->text(), QString::fromUtf8(AShown)) << ACaption;
}

// A recorded document of 64 x 48 whose active layer holds varied pixels, and
// the remembered values of the dialogs at their defaults.
class FilterDialogsScreen : public filterdialogtest::FilterDialogTest {
 protected:
  void SetUp() override {
    GaussianBlur4Last() = SGaussianBlur4Last{};
    Emboss4Last() = SEmboss4Last{};
    Noise4Last() = SNoise4Last{};
    Mosaic4Last() = SMosaic4Last{};
    ASSERT_NO_FATAL_FAILURE(MakeDocument());
    ASSERT_NO_FATAL_FAILURE(PasteVariedPixels());
  }

  // The dialog opened by its show function on a core of AFilter; AChecks runs
  // while it is on the screen, with a picture of what the screen shows over
  // its client area, and the dialog is then cancelled.
  template <class TForm, class TRecord>
  void OpenAndCheck(bool (*AShow)(TRecord&, CFlt4Core&), fptrFilter4 AFilter,
                    std::function<void(TForm&, const QImage&)> AChecks) {
    TPaper& p = *window_->paper();
    CFlt4Core core(*window_->FilterWindow(), p.FlowImage(), p.ActiveLayer(), AFilter, true);
    ASSERT_TRUE(core.CheckParams());
    testsupport::ScriptedModalRunner runner;
    runner.Then(testsupport::ShowAndCheck<TForm>([&AChecks](TForm& AForm) {
      testsupport::Settle();
      const QImage shot = testsupport::GrabScreenOver(AForm);
      ASSERT_FALSE(shot.isNull());
      ASSERT_EQ(AForm.childAt(kBackgroundSpot), nullptr) << "the background spot is covered";
      AChecks(AForm, shot);
    }));
    TRecord record{};
    EXPECT_FALSE(AShow(record, core));
    EXPECT_EQ(runner.Runs(), 1);
  }

  testsupport::QtAppFirst app_;
};

// What every filter dialog with a pane shows: OK, Cancel and the preview
// switch in the right column, the pane at the top left with nothing over it,
// and the gap between OK and Cancel left to the background.
void CheckFrameWithPane(TFormFilterPreview& AForm, const QImage& AShot) {
  EXPECT_TRUE(
      LayoutMatches(AForm, {{"OK", AForm.ButtonOK, QRect(240, 8, 88, 20)},
                            {"Cancel", AForm.ButtonCancel, QRect(240, 40, 88, 20)},
                            {"CheckBoxPreview", AForm.CheckBoxPreview, PreviewSwitchBox(AForm)},
                            {"Preview", AForm.Preview, QRect(16, 8, 208, 230)}}));
  EXPECT_EQ(AForm.ButtonOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(AForm.ButtonCancel->text(), QString::fromUtf8("キャンセル"));
  EXPECT_EQ(AForm.CheckBoxPreview->text(), QString::fromUtf8("プレビュー(&P)"));
  EXPECT_TRUE(AForm.CheckBoxPreview->isChecked());
  // The pane (or one of its own controls) is what lies under its corners and
  // its middle, and its picture shows the layer in its frame.
  EXPECT_TRUE(AForm.Preview->isVisible());
  for (const QPoint at :
       {QPoint(17, 9), QPoint(222, 9), QPoint(17, 236), QPoint(222, 236), QPoint(120, 123)}) {
    QWidget* under = AForm.childAt(at);
    EXPECT_TRUE(under == AForm.Preview || AForm.Preview->isAncestorOf(under))
        << "at (" << at.x() << "," << at.y() << ")";
  }
  const QColor background = AShot.pixelColor(kBackgroundSpot);
  EXPECT_GE(DrawnPixels(AShot, QRect(16, 8, 208, 208), background), 2000) << "the pane's picture";
  // The button faces show their borders and captions on the screen.
  EXPECT_GE(DrawnPixels(AShot, AForm.ButtonOK->geometry(), background), 40);
  EXPECT_GE(DrawnPixels(AShot, AForm.ButtonCancel->geometry(), background), 40);
  EXPECT_EQ(DrawnPixels(AShot, QRect(240, 29, 88, 10), background), 0) << "between OK and Cancel";
}

// The slider shows its own picture, its thumb's foot standing out from the
// bare surface at the far end of the slider.
void CheckSlider(const QImage& AShot, const TFilterNumRow& ARow) {
  EXPECT_TRUE(ShowsItsPicture(AShot, *ARow.Track));
  const QPoint foot = ThumbFoot(*ARow.Track);
  const QRect box = ARow.Track->geometry();
  const QPoint bare(foot.x() < box.center().x() ? box.right() - 8 : box.left() + 8, foot.y());
  EXPECT_TRUE(testsupport::ColoursDiffer(AShot, foot, bare, kDrawnDistance))
      << "thumb of " << ARow.Label->text().toStdString();
}

TEST_F(FilterDialogsScreen, GaussianBlurShowsItsPaneAndTheAmountRow) {
  OpenAndCheck<TFormGaussianBlur4>(&showGaussianBlur4Dialog, &FilterGaussianBlur4,
                                   [](TFormGaussianBlur4& f, const QImage& shot) {
                                     EXPECT_EQ(f.windowTitle(),
                                               QString::fromUtf8("ぼかし(ガウス)"));
                                     EXPECT_EQ(f.size(), QSize(344, 292));
                                     CheckFrameWithPane(f, shot);
                                     EXPECT_TRUE(RowAt(f, f.A, 16, 244, 208));
                                     ExpectRowTexts(f.A, "量(&A)", "", "1");
                                     EXPECT_TRUE(ControlsApartInside(f));
                                     EXPECT_TRUE(CaptionsFit(f));
                                     EXPECT_TRUE(ControlsDrawn(f, shot, 8));
                                     CheckSlider(shot, f.A);
                                   });
}

TEST_F(FilterDialogsScreen, EmbossShowsTheAngleDialBesideItsRowAndTwoSliders) {
  OpenAndCheck<TFormEmboss4>(
      &showEmboss4Dialog, &FilterEmboss4, [](TFormEmboss4& f, const QImage& shot) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("エンボス"));
        EXPECT_EQ(f.size(), QSize(344, 380));
        CheckFrameWithPane(f, shot);
        EXPECT_TRUE(LayoutMatches(f, {{"LabelA", f.A.Label, QRect(16, 254, 64, 16)},
                                      {"EditA", f.A.Edit, QRect(84, 252, 48, 20)},
                                      {"UnitA", f.A.Unit, QRect(136, 254, 40, 16)},
                                      {"DialA", f.A.Track, QRect(184, 242, 40, 40)}}));
        EXPECT_TRUE(RowAt(f, f.H, 16, 292, 208));
        EXPECT_TRUE(RowAt(f, f.M, 16, 336, 208));
        ExpectRowTexts(f.A, "角度(&A)", "°", "120");
        ExpectRowTexts(f.H, "高さ(&H)", "px", "3");
        ExpectRowTexts(f.M, "量(&M)", "%", "100");
        EXPECT_TRUE(ControlsApartInside(f));
        EXPECT_TRUE(CaptionsFit(f));
        EXPECT_TRUE(ControlsDrawn(f, shot, 8));
        // The dial shows its picture; its pointer (at 120 degrees, down and to
        // the left) stands out from the point opposite it on the circle.
        EXPECT_TRUE(ShowsItsPicture(shot, *f.A.Track));
        const TDialPointer pointer =
            DialPointer(f.A.Track->GetAlignRot(), 40, 40, f.A.Track->GetStoredPosition());
        const QPointF middle((pointer.From.x + pointer.To.x) / 2,
                             (pointer.From.y + pointer.To.y) / 2);
        const QPointF opposite(2 * pointer.From.x - middle.x(), 2 * pointer.From.y - middle.y());
        const QPoint dial = f.A.Track->geometry().topLeft();
        EXPECT_TRUE(testsupport::ColoursDiffer(shot, dial + middle.toPoint(),
                                               dial + opposite.toPoint(), kDrawnDistance));
        EXPECT_LT(middle.x(), 20);
        EXPECT_GT(middle.y(), 20);
        CheckSlider(shot, f.H);
        CheckSlider(shot, f.M);
      });
}

TEST_F(FilterDialogsScreen, NoiseShowsItsCheckBoxAndButtonUnderTheAmountRow) {
  OpenAndCheck<TFormNoise4>(
      &showNoise4Dialog, &FilterNoise4, [](TFormNoise4& f, const QImage& shot) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("ノイズ"));
        EXPECT_EQ(f.size(), QSize(344, 320));
        CheckFrameWithPane(f, shot);
        EXPECT_TRUE(RowAt(f, f.A, 16, 244, 208));
        EXPECT_TRUE(LayoutMatches(f, {{"ChkG", f.ChkG, QRect(16, 288, 128, 20)},
                                      {"ButtonR", f.ButtonR, QRect(148, 288, 76, 20)}}));
        ExpectRowTexts(f.A, "量(&A)", "", "1");
        EXPECT_EQ(f.ChkG->text(), QString::fromUtf8("グレースケール(&M)"));
        EXPECT_EQ(f.ButtonR->text(), QString::fromUtf8("再作成(&R)"));
        EXPECT_FALSE(f.ChkG->isChecked());
        EXPECT_TRUE(ControlsApartInside(f));
        EXPECT_TRUE(CaptionsFit(f));
        EXPECT_TRUE(ControlsDrawn(f, shot, 8));
        CheckSlider(shot, f.A);
      });
}

TEST_F(FilterDialogsScreen, MosaicShowsItsPaneAndTheSizeRow) {
  OpenAndCheck<TFormMosaic4>(&showMosaic4Dialog, &FilterMosaic4,
                             [](TFormMosaic4& f, const QImage& shot) {
                               EXPECT_EQ(f.windowTitle(), QString::fromUtf8("モザイク"));
                               EXPECT_EQ(f.size(), QSize(344, 292));
                               CheckFrameWithPane(f, shot);
                               EXPECT_TRUE(RowAt(f, f.L, 16, 244, 208));
                               ExpectRowTexts(f.L, "サイズ(&C)", "px", "16");
                               EXPECT_TRUE(ControlsApartInside(f));
                               EXPECT_TRUE(CaptionsFit(f));
                               EXPECT_TRUE(ControlsDrawn(f, shot, 8));
                               CheckSlider(shot, f.L);
                             });
}

}  // namespace filterDialogsScreen_test
