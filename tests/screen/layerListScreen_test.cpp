// The layer list as the window system shows it: a panel of five layers in a
// set, each row probed at its eye, link and thumbnail cells.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <span>
#include <vector>

#include "gui/lists/layerListIcons.h"
#include "gui/lists/layerListView.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/ui/appearance.h"
#include "support/listWindows.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "tests/paper/paperEventTestPaper.h"

namespace layer_list_screen_test {
namespace {

constexpr int32_t kW = 64;
constexpr int32_t kH = 64;

QColor Q(TColor32 c) { return QColor(c.r, c.g, c.b); }

TEST(LayerListScreen, FiveLayersInASetShowTheirEyesLinksAndThumbnails) {
  testsupport::EnsureQtApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  (void)StartLayerListIcons();
  testsupport::SEventPaper doc(kW, kH);
  // L0 .. L4, each painted over its whole paper in its own colour.
  const std::vector<Cardinal> paint = {0xFFE01010u, 0xFF10C010u, 0xFF1010E0u, 0xFFE0E010u,
                                       0xFF10D0D0u};
  for (int32_t i = 1; i < 5; ++i) ASSERT_TRUE(doc.paper.eventLayerAdd(doc.Flow(), LM_STD, false));
  for (int32_t i = 0; i < 5; ++i) doc.Paint(i, sBox{0, 0, kW, kH}, paint[size_t(i)]);
  ASSERT_TRUE(doc.paper.eventLayersetCreateFromSelectedLayers(0, LM_PASSTHROUGH, "S",
                                                              {0, 1, 2, 3, 4}, false));
  // Stack: begin 0, L0 .. L4 at 1 .. 5, end 6. The set is green, L3 red
  // (its own tag wins), L1 hidden, L4 linked with L2.
  ASSERT_EQ(doc.Layer(6).LayerType(), ltSetEnd);
  doc.Layer(6).SetSheetColor(lscGreen, 0);
  doc.Layer(4).SetSheetColor(lscRed, 0);
  doc.Layer(2).SetVisible(false);
  for (int32_t i = 1; i <= 5; ++i) doc.Layer(i).updatePreview();
  testsupport::TBareLayerListWindow window(doc.paper);

  QWidget panel;
  panel.resize(220, 6 * 32 + 4);
  auto* view = new TLayerListView(&panel);
  view->SetSupportCommand(TListViewCommandTypes(QrSetBit(lvcSelect) | QrSetBit(lvcMove) |
                                                QrSetBit(lvcDrag) | QrSetBit(lvcDrop) |
                                                QrSetBit(lvcEditDialog)));
  view->SetBounds(0, 0, 220, 6 * 32 + 4);
  view->Attach(&window);
  ASSERT_TRUE(doc.paper.EventLayerActive(doc.Flow(), 3));  // L2
  ASSERT_TRUE(doc.paper.eventLayerLink(3, 5, false));
  view->UpdateDisplayPosition(true);
  ASSERT_EQ(view->ItemCount(), 6);
  ASSERT_TRUE(testsupport::ShowAndWait(panel));
  view->update();
  QTest::qWait(50);
  const QImage shot = testsupport::GrabScreenOver(panel);
  ASSERT_EQ(shot.size(), panel.size());

  const TRect inner = view->InnerRect();
  const TAppearanceManager& look = AppearanceManager();
  // The rows from the top: the set, then L4 .. L0 one level in.
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t row = 5 - k;
    const int32_t layer = view->LayerIndexOf(row);
    const int32_t top = inner.Top + k * 32;
    const int32_t mid = top + 31 / 2;
    SCOPED_TRACE("row " + std::to_string(row) + " layer " + std::to_string(layer));
    const TColor32 sheet = layer == 4 ? SheetColor32Red : SheetColor32Green;
    // Eye cell: the sheet colour above the eye; the eye of a shown layer
    // differs from a hidden one's where the two images differ.
    EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(inner.Left + 7, top + 3), Q(sheet), 24));
    // Link cell: the sheet colour above its image too.
    EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(inner.Left + 24, top + 3), Q(sheet), 24));
    // Thumbnail cell: the layer's paint; the set row shows its folder icon.
    const int32_t content = LayerListContentLeft(lvListM, 0, layer == 6 ? 0 : 1);
    const QPoint thumb(inner.Left + content + 15, mid);
    if (layer == 6) {
      // The folder's front, in the lower part of the 25-pixel icon.
      const QPoint front(thumb.x(), top + 3 + 18);
      EXPECT_TRUE(testsupport::ColourNear(shot, front, QColor(244, 206, 102), 40));
    } else {
      const Cardinal c = paint[size_t(layer - 1)];
      EXPECT_TRUE(testsupport::ColourNear(
          shot, thumb, QColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)), 24));
    }
  }
  // The hidden layer's eye and a shown one's differ in the eye's middle.
  const auto eyeAt = [&](int32_t k) { return QPoint(inner.Left + 1 + 6, inner.Top + k * 32 + 15); };
  const TMemoryGraphic& shown = look.GetEyeImage(1, gsNone);
  const TMemoryGraphic& hidden = look.GetEyeImage(0, gsNone);
  ASSERT_TRUE(shown.GetPrepared() && hidden.GetPrepared());
  EXPECT_TRUE(testsupport::ColoursDiffer(shot, eyeAt(4), eyeAt(3), 30));  // L1 hidden, L2 shown
  // The active layer's link cell shows the active image, the linked L4 the
  // lit link, L3 the plain one: three different pictures.
  const auto linkAt = [&](int32_t k) { return QPoint(inner.Left + 17 + 6, inner.Top + k * 32 + 15); };
  EXPECT_TRUE(testsupport::ColoursDiffer(shot, linkAt(3), linkAt(2), 20));  // L2 active, L3 plain
  (void)view->Detach();
}

}  // namespace
}  // namespace layer_list_screen_test
