/*
 * Tests TQtClipboard, the system-clipboard side of the document window. A TClipSet filled by the
 * AddClipboard* helpers goes to Put, which offers its blocks under their MIME types and, for the
 * bitmap blocks, also as Qt image data. The GetClipboard* readers then take pixels, layer
 * attributes, clip boxes or text back from whatever the system clipboard holds. Qt() reaches the
 * application's QClipboard directly, so a test can read or write it as another program would.
 */
#include "gui/docwindow/qtClipboard.h"

#include "gui/docwindow/drawWindowWidget.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <memory>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "paper/paperEventTestPaper.h"
#include "support/qtApp.h"

namespace qt_clipboard_test {
namespace {

// A 3 x 2 picture mixing opaque, fully clear and partial alpha pixels, filled row by row (i % 3 is
// the column, i / 3 the row), so any lost alpha shows.
std::unique_ptr<TMTC> Picture() {
  auto image = std::make_unique<TMTC>(3, 2);
  const Cardinal px[6] = {0xFF102030u, 0x00ABCDEFu, 0x80000000u,
                          0xFF405060u, 0x80FFFFFFu, 0x40FF00FFu};
  for (int i = 0; i < 6; ++i) image->pixelAt(i % 3, i / 3)->all = px[i];
  return image;
}

// Row-major getColor values, so two pictures compare in one EXPECT_EQ.
std::vector<Cardinal> Pixels(const TMTC& image) {
  std::vector<Cardinal> out;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) out.push_back(image.getColor(x, y));
  return out;
}

class QtClipboard : public ::testing::Test {
 protected:
  testsupport::QtAppFirst app_;
  TQtClipboard board_;
  QClipboard& Qt() { return *QGuiApplication::clipboard(); }
};

// A copy offers both bitmap blocks under their MIME types and the picture,
// with its alpha, as image data to other programs; reading it back gives
// the same pixels.
TEST_F(QtClipboard, ImageOfferedToOthersAndReadBackWithAlpha) {
  const auto image = Picture();
  TClipSet set;
  // Adds both the plain and the version-5 bitmap block for the whole 3 x 2 box, as the MIME checks
  // below show.
  ASSERT_TRUE(AddClipboardImage(set, *image, sBox{0, 0, 3, 2}));
  ASSERT_TRUE(board_.Put(std::move(set)));
  const QMimeData* mime = Qt().mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasFormat("application/x-qr-dib"));
  EXPECT_TRUE(mime->hasFormat("application/x-qr-dibv5"));
  ASSERT_TRUE(mime->hasImage());
  const QImage offered = qvariant_cast<QImage>(mime->imageData());
  ASSERT_EQ(offered.size(), QSize(3, 2));
  // Comparing in non-premultiplied ARGB32 checks that the partial alpha at (2, 1) came through
  // unchanged.
  EXPECT_EQ(offered.convertToFormat(QImage::Format_ARGB32).pixel(2, 1), 0x40FF00FFu);
  EXPECT_EQ(offered.convertToFormat(QImage::Format_ARGB32).pixel(0, 0), 0xFF102030u);

  EXPECT_TRUE(ClipboardHasDibV5(board_));
  std::unique_ptr<TMTC> pasted = GetClipboardImage(board_);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(Pixels(*pasted), Pixels(*image));
}

// The merged picture's block alone is offered as image data too.
TEST_F(QtClipboard, MergedPictureBlockIsOfferedAsImageData) {
  const auto image = Picture();
  TClipSet set;
  // Only the plain block at 24 bits, so no alpha travels: the fully clear pixel at (1, 0) is
  // offered as opaque white.
  ASSERT_TRUE(AddClipboardDib(set, *image, sBox{0, 0, 3, 2}, 24));
  ASSERT_TRUE(board_.Put(std::move(set)));
  ASSERT_TRUE(Qt().mimeData()->hasImage());
  const QImage offered = qvariant_cast<QImage>(Qt().mimeData()->imageData());
  EXPECT_EQ(offered.convertToFormat(QImage::Format_ARGB32).pixel(1, 0), 0xFFFFFFFFu);
  EXPECT_FALSE(ClipboardHasDibV5(board_));
  std::unique_ptr<TMTC> pasted = GetClipboardImage(board_);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->getColor(0, 1), 0xFF405060u);
}

// Another program's picture: below 24 bits a pixel it pastes opaque (even a
// 16-bit form with alpha); a 32-bit picture keeps its alpha.
TEST_F(QtClipboard, OtherProgramsPictures) {
  QImage rgb16(2, 2, QImage::Format_RGB16);
  rgb16.fill(QColor(255, 0, 0));
  // setImage plays another program's copy: image data only, no private blocks.
  Qt().setImage(rgb16);
  EXPECT_FALSE(ClipboardHasDibV5(board_));
  std::unique_ptr<TMTC> pasted = GetClipboardImage(board_);
  ASSERT_NE(pasted, nullptr);
  // 16-bit pixels paste opaque, and pure red survives the 5-6-5 packing exactly.
  EXPECT_EQ(pasted->getColor(1, 1), 0xFFFF0000u);

  QImage argb4444(2, 1, QImage::Format_ARGB4444_Premultiplied);
  // Even fully clear 4-bit-alpha pixels paste with alpha 255.
  argb4444.fill(QColor(0, 0, 0, 0));
  Qt().setImage(argb4444);
  pasted = GetClipboardImage(board_);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->getColor(0, 0) >> 24, 255u);

  QImage argb(1, 1, QImage::Format_ARGB32);
  argb.setPixel(0, 0, 0x80112233u);
  Qt().setImage(argb);
  pasted = GetClipboardImage(board_);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->getColor(0, 0), 0x80112233u);

  // An empty clipboard pastes nothing.
  Qt().clear();
  EXPECT_EQ(GetClipboardImage(board_), nullptr);
}

// The private records round trip under their own MIME types; each put is a
// fresh set.
TEST_F(QtClipboard, PrivateRecordsAndFreshSets) {
  testsupport::SEventPaper doc(32, 24);
  doc.Layer(0).SetCaption("レイヤー 1");
  doc.Layer(0).SetMode(LM_SCR);
  TClipSet set;
  ASSERT_TRUE(AddClipboardLayerAttr(set, doc.Layer(0), 0));
  ASSERT_TRUE(AddClipboardClipBox(set, sBox{1, 2, 3, 4}));
  ASSERT_TRUE(board_.Put(std::move(set)));
  EXPECT_TRUE(Qt().mimeData()->hasFormat("application/x-qr-qrLayerAttr"));
  EXPECT_TRUE(Qt().mimeData()->hasFormat("application/x-qr-qrClipBox"));
  SClipLayerAttr attr;
  ASSERT_TRUE(GetClipboardLayerAttr(board_, attr));
  EXPECT_EQ(attr.title, u"レイヤー 1");
  EXPECT_EQ(attr.mode(), uint8_t(LM_SCR));
  sBox box{};
  ASSERT_TRUE(GetClipboardClipBox(board_, box));
  EXPECT_EQ(box.w, 3);

  // A second Put replaces the whole set, so the earlier private records can no longer be read.
  TClipSet next;
  ASSERT_TRUE(AddClipboardText(next, "次"));
  ASSERT_TRUE(board_.Put(std::move(next)));
  EXPECT_FALSE(GetClipboardClipBox(board_, box));
  EXPECT_FALSE(GetClipboardLayerAttr(board_, attr));
  EXPECT_EQ(Qt().text(), QString::fromUtf8("次"));

  // Text written straight to the Qt clipboard is read back unchanged; after clear it reads as
  // empty.
  Qt().setText(QStringLiteral("plain テキスト"));
  EXPECT_TRUE(ClipboardHasText(board_));
  EXPECT_EQ(GetClipboardText(board_), "plain テキスト");
  Qt().clear();
  EXPECT_FALSE(ClipboardHasText(board_));
  EXPECT_EQ(GetClipboardText(board_), "");
}

// A damaged version-5 block offers no picture and pastes nothing.
TEST_F(QtClipboard, DamagedBlockOffersNoPicture) {
  const auto image = Picture();
  TClipSet set;
  ASSERT_TRUE(AddClipboardImage(set, *image, sBox{0, 0, 3, 2}));
  // Copies the version-5 block, patches the copy and puts it back under the same format, replacing
  // the original.
  TClipBytes v5 = *set.Find(kClipFormatDibV5);
  v5[4] = 0x11;  // width 10001
  v5[5] = 0x27;
  set.Put(kClipFormatDibV5, v5);
  ASSERT_TRUE(board_.Put(std::move(set)));
  // Though the plain block is still in the set, neither the paste nor the offered image falls back
  // to it.
  EXPECT_EQ(GetClipboardImage(board_), nullptr);
  EXPECT_TRUE(qvariant_cast<QImage>(Qt().mimeData()->imageData()).isNull());
}

// A layer copied in one window pastes as a new layer in another through the
// system clipboard: same pixels, title and blend mode.
TEST_F(QtClipboard, CopyInOneWindowPasteAsNewLayerInAnother) {
  // Two tool-less widgets share one render settings object; each gets a 30 x 20 paper in paint
  // mode.
  SRenderSettings settings;
  TDrawWindowWidget from(settings, NoDrawWindowTools());
  TDrawWindowWidget to(settings, NoDrawWindowTools());
  for (TDrawWindowWidget* w : {&from, &to}) {
    TPaper& p = *w->Window().paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), 30, 20, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
  }
  TPaper& source = *from.Window().paper();
  CLayerData& layer = *source.getLayerData(0);
  sBox box{3, 2, 9, 7};
  ASSERT_TRUE(layer.Image()->fillImage(box, 0x8040C020u));
  // Set again so setAlpha gets the same 9 x 7 area at (3, 2), whatever fillImage did to box.
  box = sBox{3, 2, 9, 7};
  ASSERT_TRUE(layer.Image()->setAlpha(box, 0x80));
  // Refreshes the mipmap caches after the direct pixel writes and before the copy reads the layer.
  layer.updateMipmapCaches();
  layer.SetMode(LM_MUL);
  layer.SetCaption("写し");
  ASSERT_TRUE(from.Window().copyToClipboard());
  EXPECT_TRUE(Qt().mimeData()->hasImage());

  // The paste lands as layer 1, after the new paper's own layer 0.
  ASSERT_TRUE(to.Window().doPasteNew());
  TPaper& target = *to.Window().paper();
  ASSERT_EQ(target.getLayerCount(), 2);
  const CLayerData& pasted = *target.getLayerData(1);
  EXPECT_EQ(pasted.Caption(), "写し");
  EXPECT_EQ(pasted.Mode(), LM_MUL);
  // Every pixel of the 30 x 20 layer is compared, so the clear area around the filled box must
  // match too.
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 30; ++x)
      ASSERT_EQ(pasted.Image()->PixelGet(x, y), layer.Image()->PixelGet(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace qt_clipboard_test
