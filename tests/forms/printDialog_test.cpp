// The print dialog scripted offscreen with a made-up printer and a draw
// callback that records its calls; the printer query from Qt's PDF printer.
#include "gui/forms/printDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPrinter>
#include <QTest>
#include <cmath>
#include <vector>

#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace printDialog_test {

using testsupport::ScriptedModalRunner;

// Converts millimetres to printer dots: 10 mm is about 236.22 dots, and 100 dots is 100 / 23.622 =
// 4.2333 mm.
constexpr double kMm = 600 / 25.4;  // dots per mm at 600 dpi

// An A4 portrait page at 600 dpi with a printable area inside it.
class FakePrinter : public IPrinter {
 public:
  // The constructor installs this object as the current printer and keeps the one it replaced,
  // which the destructor puts back. 4960 x 7016 dots is A4 (210 x 297 mm) at 600 dpi. The
  // printable area starts 100 dots in from the left and is 4760 dots wide.
  FakePrinter() : old_(SetPrinter(this)) {
    info.DeviceName = "Fake";
    info.FormName = "A4";
    info.Physical = {4960, 7016};
    info.Printable = {100, 120, 4760, 6776};
    info.DPI = {600, 600};
    info.Color = 2;
  }
  ~FakePrinter() override { SetPrinter(old_); }
  // Copying is deleted so that only one object puts the saved printer back.
  FakePrinter(const FakePrinter&) = delete;
  FakePrinter& operator=(const FakePrinter&) = delete;
  // Tests clear this list to make HasPrinter report that no printer exists.
  std::vector<std::string> PrinterNames() override { return names; }
  // Always succeeds, handing back whatever the test has put in info.
  bool ReadInfo(TPrinterInfo& AInfo) override {
    AInfo = info;
    return true;
  }
  // Returns false without showing anything, so no test can open a real setup dialog.
  bool SetupDialog(QWidget*) override { return false; }
  std::vector<std::string> names{"Fake"};
  TPrinterInfo info;

 private:
  IPrinter* old_;
};

// The arguments of one call to the draw callback, kept in call order so tests can compare quality
// during and after a drag.
struct DrawCall {
  TRect rect;
  TPoint repeat;
  int32_t quality;
};

class PrintDialog : public ::testing::Test {
 protected:
  // Each call checks that the preview image is kPrintPreviewSize wide and appends one DrawCall to
  // calls_.
  TFormPrintDrawEvent Recorder() {
    return [this](TFormPrint&, TMemoryGraphic& AImage, const TRect& ARect, TPoint ARepeat,
                  int32_t AQuality) {
      EXPECT_EQ(AImage.Width(), kPrintPreviewSize);
      calls_.push_back({ARect, ARepeat, AQuality});
    };
  }
  // Queues AStep to run on the dialog once it is shown modally. The reference dynamic_cast throws
  // std::bad_cast if that dialog is not a TFormPrint.
  TModalResult Run(TPrintValue& AValue, int32_t W, int32_t H, Single APPI,
                   std::function<int(TFormPrint&)> AStep) {
    runner_.Then([AStep](QDialog& ADialog) { return AStep(dynamic_cast<TFormPrint&>(ADialog)); });
    return ExecutePrintDialog(AValue, W, H, APPI, Recorder());
  }
  // Selecting all first makes the typed text replace the old value, and Return commits it to the
  // number row.
  static void Type(TNumEdit* AEdit, const char* AText) {
    AEdit->setFocus();
    AEdit->selectAll();
    QTest::keyClicks(AEdit, AText);
    QTest::keyClick(AEdit, Qt::Key_Return);
  }
  // Every event names the left button; press and move report it held, and release reports no
  // button held.
  static void Mouse(QWidget* AWidget, QEvent::Type AType, QPoint AAt) {
    const Qt::MouseButtons held = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(AType, QPointF(AAt), AWidget->mapToGlobal(QPointF(AAt)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(AWidget, &e);
  }

  // Members are built in declaration order, so the Qt application exists before the runner and the
  // fake printer are made.
  testsupport::QtAppFirst app_;
  ScriptedModalRunner runner_;
  FakePrinter printer_;
  std::vector<DrawCall> calls_;
};

// With no printer names, the dialog is never run, nothing is drawn and the record keeps its old
// values.
TEST_F(PrintDialog, NoPrinterAnswersCancelWithoutOpening) {
  printer_.names.clear();
  TPrintValue value;
  value.Scale = 2;
  const TPrintValue before = value;
  EXPECT_FALSE(HasPrinter());
  EXPECT_EQ(ExecutePrintDialog(value, 100, 100, 72, Recorder()), mrCancel);
  EXPECT_EQ(runner_.Runs(), 0);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(value, before);
  // An empty document or no resolution cannot be laid out either.
  printer_.names = {"Fake"};
  // A width of 0 and a resolution of 0.5 are each refused in the same way.
  EXPECT_EQ(ExecutePrintDialog(value, 0, 100, 72, Recorder()), mrCancel);
  EXPECT_EQ(ExecutePrintDialog(value, 100, 100, 0.5f, Recorder()), mrCancel);
  EXPECT_EQ(runner_.Runs(), 0);
  EXPECT_EQ(value, before);
}

TEST_F(PrintDialog, FitCentresTwoCopiesSideBySideAndEndStoresWithEight) {
  TPrintValue value;
  value.Auto = true;
  value.RepeatX = 2;
  const TModalResult result = Run(value, 1000, 800, 300, [this](TFormPrint& f) {
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("印刷プレビュー"));
    EXPECT_EQ(f.ButtonOK->text(), QString::fromUtf8("印刷"));
    EXPECT_TRUE(f.ChkRepeat->isChecked());
    EXPECT_TRUE(f.ChkAutoSize->isChecked());
    EXPECT_TRUE(f.ChkCenter->isChecked());
    EXPECT_FALSE(f.ChkCenter->isEnabled());
    EXPECT_FALSE(f.RowW.Edit->isEnabled());
    EXPECT_FALSE(f.RowX.Edit->isEnabled());
    // Two copies fill the printable width; the height follows the aspect.
    const TPrintLayout& l = f.Layout();
    // Each copy is 4760 / 2 = 2380 dots wide and 2380 * 800 / 1000 = 1904 high.
    EXPECT_FLOAT_EQ(l.PrintSize().x, 2380);
    EXPECT_FLOAT_EQ(l.PrintSize().y, 1904);
    EXPECT_FLOAT_EQ(l.PrintOffset().x, 100);
    // Centring uses the physical page height: (7016 - 1904) / 2 = 2556 dots from the top.
    EXPECT_FLOAT_EQ(l.PrintOffset().y, (7016 - 1904) / 2.0f);
    // The offset of 100 dots is 100 / 23.622 = 4.2333 mm.
    EXPECT_EQ(f.RowX.Edit->text().toStdString(), "4.2333");
    EXPECT_EQ(f.LblPrinterName->text(), "Fake");
    EXPECT_EQ(f.LblColor->text(), QString::fromUtf8("カラー"));
    EXPECT_EQ(f.LblOrientation->text(), QString::fromUtf8("縦位置"));
    // The information lists start at mm; pixels show whole numbers.
    EXPECT_EQ(f.LblImageW->text(), "84.67");
    // Index 0 switches this list to pixels, which the next line expects as 1000.
    f.CmbImageW->setCurrentIndex(0);
    EXPECT_EQ(f.LblImageW->text(), "1000");
    EXPECT_EQ(f.LblImageDpi->text(), "300 dpi");
    f.CmbPaperH->setCurrentIndex(puinch);
    // 7016 dots / 600 dpi = 11.69 in.
    EXPECT_EQ(f.LblPaperH->text(), "11.69");
    // The callback drew the copies' rectangle with both copies at quality 4.
    EXPECT_FALSE(calls_.empty());
    const DrawCall& last = calls_.back();
    EXPECT_EQ(last.repeat.x, 2);
    EXPECT_EQ(last.repeat.y, 1);
    EXPECT_EQ(last.quality, 4);
    EXPECT_EQ(last.rect.Left, l.WorkRect().Left);
    EXPECT_EQ(last.rect.Right, l.WorkRect().Right);
    // Back to one copy: refitted to the whole width.
    f.ChkRepeat->setChecked(false);
    // A single copy takes the whole 4760-dot printable width.
    EXPECT_FLOAT_EQ(l.PrintSize().x, 4760);
    EXPECT_FALSE(f.RowRepeatX.Edit->isEnabled());
    f.ChkRepeat->setChecked(true);
    // Sets the count explicitly, so the stored RepeatX is 2 whatever re-checking left in the row.
    f.Layout().NumRepeatX.SetValue(2);
    f.BtnEnd->click();
    return f.result();
  });
  // The End button answers mrPrintSetupEnd and still writes the layout back into the record.
  EXPECT_EQ(result, mrPrintSetupEnd);
  EXPECT_EQ(value.RepeatX, 2);
  EXPECT_EQ(value.RepeatY, 1);
  EXPECT_TRUE(value.Auto);
  EXPECT_TRUE(value.Center);
  EXPECT_NEAR(value.Left, 100 / kMm, 1e-4);
  // 300 * 2380 / (1000 * 600) = 1.19.
  EXPECT_NEAR(value.Scale, 300 * 2380.0 / (1000 * 600), 1e-6);
}

TEST_F(PrintDialog, ScaleLimitsKeepTheShortSideAtTenAndTheLongAtAThousandMm) {
  TPrintValue value;
  value.Auto = false;
  Run(value, 1000, 800, 300, [](TFormPrint& f) {
    TNumMngr& n = f.Layout().NumScale;
    struct Case {
      TPrintScaleUnit unit;
      double dotsPerPixel;  // dots per document pixel at 100
      Single step;
    };
    // "%" is relative to the document's resolution (300 on a 600-dpi
    // printer: 100 % prints two dots a pixel); "論理 %" counts dots.
    for (const Case c : {Case{psuPercent, 2, 1}, Case{psuLogical, 1, 10}}) {
      f.RowScale.Units->setCurrentIndex(c.unit);
      // 800 px is the short side. In percent, ValueMin is 236.22 / (2 * 800) * 100 ≈ 14.76.
      // ValueMax is 23622 / (2 * 1000) * 100 ≈ 1181.1.
      EXPECT_NEAR(n.ValueMin() / 100 * c.dotsPerPixel * 800, 10 * kMm, 1e-2) << c.unit;
      EXPECT_NEAR(n.ValueMax() / 100 * c.dotsPerPixel * 1000, 1000 * kMm, 1e-1) << c.unit;
      EXPECT_FLOAT_EQ(n.Amount(), c.step);
      // A scale typed below the limit prints the short side at 10 mm.
      Type(f.RowScale.Edit, "1");
      EXPECT_NEAR(f.Layout().PrintSize().y, 10 * kMm, 1e-2) << c.unit;
    }
    return int(mrCancel);
  });
}

TEST_F(PrintDialog, HeightTypedInInchesScalesTheWidthInMm) {
  TPrintValue value;
  value.Auto = false;
  value.Center = false;
  value.Left = 10;
  value.Top = 20;
  Run(value, 1000, 800, 300, [](TFormPrint& f) {
    EXPECT_FALSE(f.ChkAutoSize->isChecked());
    EXPECT_TRUE(f.RowW.Edit->isEnabled());
    // The stored Top of 20 mm becomes 20 * 23.622 ≈ 472.4 dots.
    EXPECT_NEAR(f.Layout().PrintOffset().y, 20 * kMm, 1e-2);
    f.RowH.Units->setCurrentIndex(puinch);
    // At a scale of 1, the 800 px height at 300 dpi is 800 / 300 = 2.6667 in.
    EXPECT_EQ(f.RowH.Edit->text().toStdString(), "2.6667");
    Type(f.RowH.Edit, "2");
    // 2 in at 600 dpi is 1200 dots. The width keeps the 1000 : 800 aspect, so it is 1500 dots,
    // shown as 1500 / 23.622 = 63.5 mm.
    EXPECT_FLOAT_EQ(f.Layout().PrintSize().y, 1200);
    EXPECT_FLOAT_EQ(f.Layout().PrintSize().x, 1500);
    EXPECT_EQ(f.RowW.Edit->text().toStdString(), "63.5");
    // Dots show whole numbers.
    f.RowW.Units->setCurrentIndex(pudot);
    EXPECT_EQ(f.RowW.Edit->text().toStdString(), "1500");
    return int(mrCancel);
  });
}

TEST_F(PrintDialog, DragMovesOnlyWithoutAutoSizeAndCentring) {
  TPrintValue value;
  value.Auto = true;
  Run(value, 1000, 800, 300, [this](TFormPrint& f) {
    TPrintLayout& l = f.Layout();
    auto drag = [&](QPoint AFrom, QPoint ATo) {
      Mouse(f.BoxPreview, QEvent::MouseButtonPress, AFrom);
      Mouse(f.BoxPreview, QEvent::MouseMove, ATo);
      // Counts the draw calls made before release, so calls_[during - 1] is the last one drawn
      // while the pointer was moving.
      const size_t during = calls_.size();
      Mouse(f.BoxPreview, QEvent::MouseButtonRelease, ATo);
      return during;
    };
    const TRect r = l.WorkRect();
    const QPoint mid((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    const TPointSingle start = l.PrintOffset();
    // Auto size: nothing moves; centring alone: the inside is not even grabbed.
    (void)drag(mid, mid + QPoint(10, 10));
    EXPECT_FLOAT_EQ(l.PrintOffset().x, start.x);
    f.ChkAutoSize->setChecked(false);
    EXPECT_TRUE(f.ChkCenter->isEnabled());
    EXPECT_EQ(l.HitTest(mid.x(), mid.y()), pppNone);
    // A point 3 px right of and 4 px above the corner still counts as the top-left handle.
    EXPECT_EQ(l.HitTest(r.Left + 3, r.Top - 4), pppLeftTop);
    (void)drag(QPoint(r.Left, r.Top), QPoint(r.Left + 10, r.Top + 10));
    // With centring on, dragging the corner leaves the vertical offset unchanged.
    EXPECT_FLOAT_EQ(l.PrintOffset().y, start.y);
    // Centring off: the copies follow the pointer on the page's scale.
    f.ChkCenter->setChecked(false);
    EXPECT_TRUE(f.RowY.Edit->isEnabled());
    EXPECT_EQ(l.HitTest(mid.x(), mid.y()), pppInner);
    const size_t before = calls_.size();
    const size_t during = drag(mid, mid + QPoint(-5, 12));
    // Preview pixels become dots through the page width: 4960 dots spread over the inner
    // rectangle's width in pixels.
    const double factor = 4960.0 / (l.InnerRect().Right - l.InnerRect().Left);
    EXPECT_NEAR(l.PrintOffset().x, start.x - 5 * factor, 1e-2);
    EXPECT_NEAR(l.PrintOffset().y, start.y + 12 * factor, 1e-2);
    // Moving draws at quality 1, and the release redraws at quality 4.
    EXPECT_EQ(calls_[during - 1].quality, 1);
    EXPECT_GT(during, before);
    EXPECT_EQ(calls_.back().quality, 4);
    // The top number shows the vertical offset, the left the horizontal.
    EXPECT_NEAR(l.NumY.GetValue(), l.PrintOffset().y / kMm, 1e-3);
    EXPECT_NEAR(l.NumX.GetValue(), l.PrintOffset().x / kMm, 1e-3);
    return int(mrCancel);
  });
}

TEST_F(PrintDialog, CancelLeavesTheRecordAndPrintStoresIt) {
  TPrintValue value;
  value.Auto = false;
  value.Scale = 0.5f;
  const TPrintValue before = value;
  EXPECT_EQ(Run(value, 640, 480, 72,
                [](TFormPrint& f) {
                  // Changes made before Cancel, such as switching on auto size, are not written
                  // back.
                  f.ChkAutoSize->setChecked(true);
                  f.ButtonCancel->click();
                  return f.result();
                }),
            mrCancel);
  EXPECT_EQ(value, before);
  EXPECT_EQ(Run(value, 640, 480, 72,
                [](TFormPrint& f) {
                  // 640 px * 600 dpi * 0.5 / 72 ≈ 2666.67 dots.
                  EXPECT_NEAR(f.Layout().PrintSize().x, 640 * 600 * 0.5 / 72, 1e-2);
                  f.ChkCenter->setChecked(false);
                  // RowX starts in millimetres, so Left is stored as 12.
                  Type(f.RowX.Edit, "12");
                  f.ButtonOK->click();
                  return f.result();
                }),
            mrOk);
  EXPECT_FALSE(value.Auto);
  EXPECT_FALSE(value.Center);
  EXPECT_NEAR(value.Left, 12, 1e-3);
  EXPECT_NEAR(value.Scale, 0.5, 1e-6);
}

TEST_F(PrintDialog, InformationPanelsCollapseTheClientHeight) {
  TPrintValue value;
  Run(value, 100, 100, 72, [](TFormPrint& f) {
    struct Case {
      bool image, printer;
      int height;
    };
    // Collapsing the image panel saves 448 - 414 = 34 px, which is its own 48 - 14. Collapsing the
    // printer panel saves 448 - 358 = 90 px. Collapsing both saves 124 px, giving 324.
    for (const Case c : {Case{true, true, 448}, Case{true, false, 358}, Case{false, true, 414},
                         Case{false, false, 324}}) {
      f.ChkImage->setChecked(c.image);
      f.ChkPrinter->setChecked(c.printer);
      EXPECT_EQ(f.height(), c.height) << c.image << c.printer;
      EXPECT_EQ(f.PanelImage->height(), c.image ? 48 : 14);
      // The paper labels are enabled only while the printer panel is open.
      EXPECT_EQ(f.LblPaperW->isEnabled(), c.printer);
    }
    return int(mrCancel);
  });
}

TEST(PrinterQuery, InfoFromQtsPdfPrinter) {
  testsupport::QtAppFirst app;
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setResolution(300);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Portrait);
  // TQtPrinter wraps the PDF printer, and SetPrinter makes it the one GetPrinterInfo queries.
  TQtPrinter qt(pdf);
  IPrinter* old = SetPrinter(&qt);
  TPrinterInfo info;
  EXPECT_TRUE(HasPrinter());
  ASSERT_TRUE(GetPrinterInfo(info));
  EXPECT_EQ(info.DPI.x, 300);
  EXPECT_EQ(info.DPI.y, 300);
  // A4's 595 x 842 points at 300 dpi.
  EXPECT_EQ(info.Physical.x, 2479);
  EXPECT_EQ(info.Physical.y, 3508);
  EXPECT_EQ(info.FormName, "A4");
  EXPECT_EQ(info.Orientation, poPortrait);
  EXPECT_GE(info.Printable.Left, 0);
  EXPECT_LE(info.Printable.Left + info.Printable.Width, info.Physical.x);
  EXPECT_GT(info.Printable.Height, 0);
  EXPECT_TRUE(info.Color == 1 || info.Color == 2);
  pdf.setPageOrientation(QPageLayout::Landscape);
  ASSERT_TRUE(GetPrinterInfo(info));
  EXPECT_EQ(info.Orientation, poLandscape);
  // Landscape swaps the physical width and height.
  EXPECT_EQ(info.Physical.x, 3508);
  EXPECT_EQ(info.Physical.y, 2479);
  // Puts the printer that was current before this test back in place.
  SetPrinter(old);
}

}  // namespace printDialog_test
