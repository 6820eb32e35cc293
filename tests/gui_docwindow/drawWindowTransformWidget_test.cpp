#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include "gui/docwindow/docViewHost.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace drawWindowTransformWidget_test {

class TransformWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("plain.png").toStdString();
    QImage img(80, 60, QImage::Format_RGB32);
    img.fill(0xFF406080u);
    ASSERT_TRUE(img.save(QString::fromStdString(path_)));
    host_.resize(800, 600);
    host_.show();
  }

  testsupport::QtAppFirst app_;
  QTemporaryDir dir_;
  std::string path_;
  TDocViewHost host_;
};

TEST_F(TransformWidget, EndQuestionIsAWarningWithTheTransformsButtonsAndCancelFocused) {
  TDrawWindowWidget* w = host_.OpenFile(path_);
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  testsupport::ScriptedMessageBoxes boxes;
  boxes.Answer(mrYes);
  boxes.Answer(mrNo);
  boxes.Answer(mrCancel);
  EXPECT_EQ(w->Window().showTransformEndDialog(), 6);
  EXPECT_EQ(w->Window().showTransformEndDialog(), 7);
  EXPECT_EQ(w->Window().showTransformEndDialog(), 2);
  ASSERT_EQ(boxes.Asked().size(), 3u);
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
  TDrawWindowWidget* w = host_.OpenFile(path_);
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  TPaper& p = *w->Window().paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), 0, sFPos{10, 10}, sFPos{40, 30}, matNew, true));
  ASSERT_TRUE(w->Window().transformSelect());
  EXPECT_EQ(host_.ToolSubMode(), tskTransformSelection);
  EXPECT_TRUE(w->Window().isFreeTransform());
  EXPECT_GT(host_.TransformParams().Anchor.x, 20.0f);
  w->Window().TransformRotate270();
  EXPECT_FLOAT_EQ(host_.TransformParams().Rotation, -90.0f);
  w->Window().transformEnd(false);
  EXPECT_FALSE(w->Window().isFreeTransform());
}

}  // namespace drawWindowTransformWidget_test
