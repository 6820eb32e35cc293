/*
 * Tests the free transform in a hosted window. One test checks the question asked when a transform
 * ends, answered by scripted message boxes. The other checks what the window tells the tool window
 * double when a selection is transformed. OpenPlain gives a paper whose active layer is filled
 * with one colour, so that a selection has pixels to transform.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "docWindowTestHost.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace drawWindowTransformWidget_test {

class TransformWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Area().resize(800, 600);
    host_.Area().show();
  }

  // A window of an 80 x 60 paper of one colour.
  TDrawWindowWidget* OpenPlain() {
    TDrawWindowWidget* w = host_.NewPaper(80, 60);
    if (w == nullptr) return nullptr;
    TPaper& p = *w->Window().paper();
    CLayerData& layer = *p.getLayerData(p.ActiveLayer());
    // The box covers the whole 80 x 60 paper.
    sBox all{0, 0, 80, 60};
    if (!layer.Image()->fillImage(all, 0xFF406080u)) return nullptr;
    layer.updateMipmapCaches();
    return w;
  }

  testsupport::QtAppFirst app_;
  docWindowTestHost::CHost host_;
};

TEST_F(TransformWidget, EndQuestionIsAWarningWithTheTransformsButtonsAndCancelFocused) {
  TDrawWindowWidget* w = OpenPlain();
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  // Answers are queued in order, and each showTransformEndDialog call takes the next one, so Yes,
  // No and Cancel come back as 6, 7 and 2.
  testsupport::ScriptedMessageBoxes boxes;
  boxes.Answer(mrYes);
  boxes.Answer(mrNo);
  boxes.Answer(mrCancel);
  EXPECT_EQ(w->Window().showTransformEndDialog(), 6);
  EXPECT_EQ(w->Window().showTransformEndDialog(), 7);
  EXPECT_EQ(w->Window().showTransformEndDialog(), 2);
  ASSERT_EQ(boxes.Asked().size(), 3u);
  // Only the first request is checked for its kind, caption, text, buttons and default.
  const TMessageBoxRequest& r = boxes.Asked()[0];
  EXPECT_EQ(r.Kind, TMessageBoxKind::Warning);
  EXPECT_TRUE(r.Caption.startsWith(QString::fromUtf8("警告 ("))) << r.Caption.toStdString();
  EXPECT_EQ(r.Text, QString::fromUtf8("変形を適用しますか？"));
  EXPECT_EQ(r.Buttons, uint32_t(mbYes | mbNo | mbCancel));
  EXPECT_EQ(r.Default, mrCancel);
  EXPECT_EQ(r.YesText, QString::fromUtf8("適用する"));
  EXPECT_EQ(r.NoText, QString::fromUtf8("適用しない"));
}

TEST_F(TransformWidget, TheHostRecordsTheTransformParametersAndSetsThePointerMode) {
  TDrawWindowWidget* w = OpenPlain();
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  TPaper& p = *w->Window().paper();
  // The selection spans x 10 to 40 with centre 25, so an anchor x above 20 shows the transform's
  // anchor was placed inside the selection rather than at the origin.
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), 0, sFPos{10, 10}, sFPos{40, 30}, matNew, true));
  ASSERT_TRUE(w->Window().transformSelect());
  EXPECT_EQ(host_.Tools().ToolSubMode(), tskTransformSelection);
  EXPECT_TRUE(w->Window().isFreeTransform());
  EXPECT_GT(host_.Tools().anchor.x, 20.0f);
  // The window passes the rotation on to the tools through SetFreeTransformRotation, where it
  // reads −90 degrees.
  w->Window().TransformRotate270();
  EXPECT_FLOAT_EQ(host_.Tools().FreeTransformRotation(), -90.0f);
  // transformEnd(false) leaves free transform mode, as the last check confirms.
  w->Window().transformEnd(false);
  EXPECT_FALSE(w->Window().isFreeTransform());
}

}  // namespace drawWindowTransformWidget_test
