/*
 * Tests the blend mode drop-down and the preview widgets by showing them, driving them with real
 * clicks and menus, and reading back the pixels they draw. A drop-down's menu is inspected and
 * answered through PickInNextMenu, which counts its entries, notes the checked one and picks an
 * item by name. OnChange counts how often the owner is told. Each preview is sized and shown
 * first, then given a value and sampled at known pixels, often comparing red, green and blue with
 * alpha masked off.
 */
#include "gui/widgets/presetPreview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <functional>
#include <string>
#include <vector>

#include "main/brush/paintParam.h"
#include "main/raster/ttc.h"
#include "main/ui/appearance.h"
#include "main/ui/uiText.h"
#include "support/menuPick.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/windowInput.h"

namespace preset_preview_test {
namespace {

using testsupport::ClickAt;

struct Fixture {
  // Declared first so the QApplication exists before top is built.
  testsupport::QtAppFirst app;
  QWidget top;
  Fixture() { top.setGeometry(100, 100, 300, 120); }
  void Show() {
    top.show();
    QCoreApplication::processEvents();
  }
  // Takes a point local to top and sends the click at its screen position.
  void Click(int x, int y) { ClickAt(top, top.mapToGlobal(QPoint(x, y))); }
};

// What the open menu showed, and what the test did with it.
struct MenuSeen {
  int items = 0;
  int separators = 0;
  std::vector<std::string> names;
  std::string checked;
};

// Clicks the drop-down at (x, y) of the fixture; while its menu is open,
// records it and then picks the item named pick (empty: closes the menu
// without a choice).
MenuSeen OpenAndPick(Fixture& f, int x, int y, const std::string& pick) {
  MenuSeen seen;
  // If no item's text equals pick, nullptr is returned and the menu closes without a choice; the
  // test that passes "" relies on this.
  testsupport::PickInNextMenu(
      [&seen, &pick](QMenu& menu) -> QAction* {
        QAction* target = nullptr;
        for (QAction* a : menu.actions()) {
          // Separators are counted apart from items and never get a name or take part in the pick.
          if (a->isSeparator()) {
            ++seen.separators;
            continue;
          }
          ++seen.items;
          const std::string name = a->text().toStdString();
          seen.names.push_back(name);
          if (a->isChecked()) seen.checked = name;
          if (name == pick) target = a;
        }
        return target;
      },
      [&f, x, y] { f.Click(x, y); });
  return seen;
}

TEST(BlendModeDropDown, MenuOfARasterLayerPicksAMode) {
  Fixture f;
  auto* d = new TBlendModeDropDown(&f.top);
  d->setGeometry(10, 10, 120, 22);
  d->SetLayerType(0);  // raster
  std::vector<TBlendMode> changes;
  d->OnChange = [&changes](TItemPicker& s) {
    changes.push_back(static_cast<TBlendModeDropDown&>(s).GetBlendMode());
  };
  f.Show();
  // The raster menu lists 22 modes in groups split by 5 separators, with 標準 first and checked as
  // the starting mode.
  const MenuSeen seen = OpenAndPick(f, 40, 20, "乗算");
  EXPECT_EQ(seen.items, 22);
  EXPECT_EQ(seen.separators, 5);
  ASSERT_FALSE(seen.names.empty());
  EXPECT_EQ(seen.names.front(), "標準");
  EXPECT_EQ(seen.checked, "標準");
  // The pick sets bmMultiple, tells OnChange once and leaves no popup behind.
  EXPECT_EQ(d->GetBlendMode(), bmMultiple);
  EXPECT_EQ(d->GetBlendModeName(), "乗算");
  EXPECT_EQ(changes, std::vector<TBlendMode>{bmMultiple});
  EXPECT_FALSE(d->GetPopup());

  // The current mode is checked the next time.
  changes.clear();
  const MenuSeen again = OpenAndPick(f, 40, 20, "乗算");
  EXPECT_EQ(again.checked, "乗算");
  // Choosing the current mode still tells the owner, once.
  EXPECT_EQ(changes, std::vector<TBlendMode>{bmMultiple});
}

TEST(BlendModeDropDown, LayerSetMenuOffersPassThrough) {
  Fixture f;
  auto* d = new TBlendModeDropDown(&f.top);
  d->setGeometry(10, 10, 120, 22);
  d->SetLayerType(2);  // the begin of a layer set
  f.Show();
  const MenuSeen seen = OpenAndPick(f, 40, 20, "通過");
  // One more item than the raster menu: the pass-through entry 通過, listed first.
  EXPECT_EQ(seen.items, 23);
  EXPECT_EQ(seen.separators, 5);
  ASSERT_FALSE(seen.names.empty());
  EXPECT_EQ(seen.names.front(), "通過");
  EXPECT_EQ(d->GetBlendMode(), bmPassThrough);
}

TEST(BlendModeDropDown, ClosingWithoutAChoiceStillFiresOnChange) {
  Fixture f;
  auto* d = new TBlendModeDropDown(&f.top);
  d->setGeometry(10, 10, 120, 22);
  d->SetBlendMode(bmScreen);
  int changes = 0;
  d->OnChange = [&changes](TItemPicker&) { ++changes; };
  f.Show();
  // An empty pick closes the menu with no choice. OnChange is still called once, but the mode
  // stays bmScreen.
  const MenuSeen seen = OpenAndPick(f, 40, 20, "");
  EXPECT_EQ(seen.items, 22);
  EXPECT_EQ(seen.checked, "スクリーン");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d->GetBlendMode(), bmScreen);
  EXPECT_FALSE(d->GetPopup());
}

TEST(BlendModeDropDown, SetBlendModeIgnoresAnEqualValue) {
  testsupport::EnsureQtApp();
  TBlendModeDropDown d;
  EXPECT_EQ(d.GetPickerType(), ipDrop);
  EXPECT_EQ(d.GetBlendModeName(), "標準");
  int changes = 0;
  d.OnChange = [&changes](TItemPicker&) { ++changes; };
  // This equals the starting mode, so OnChange stays silent. A different mode fires it once.
  d.SetBlendMode(bmStandard);
  EXPECT_EQ(changes, 0);
  d.SetBlendMode(bmHue);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d.GetBlendModeName(), "色相");
  // The layer type only filters the next menu.
  d.SetLayerType(3);
  EXPECT_EQ(d.GetLayerType(), 3);
  EXPECT_EQ(changes, 1);
}

// Records what the face asks to write and inks every pixel of it.
class RecordingTextLayer final : public TUITextLayer {
 public:
  // These fields are mutable because RenderText is const, yet it records what it was asked to
  // write.
  mutable std::u16string text;
  mutable uint32_t format = 0;
  mutable int32_t width = 0;
  bool FontFamilyExists(std::u16string_view, uint8_t) const override { return true; }
  bool MeasureText(const TUIFont&, std::u16string_view Str, uint32_t, sRect& Rect) const override {
    Rect.x1 = Rect.x0 + 7 * int32_t(Str.size());
    Rect.y1 = Rect.y0 + 12;
    return true;
  }
  bool RenderText(const TUIFont&, std::u16string_view Str, uint32_t Format, int32_t Width,
                  int32_t Height, std::vector<uint8_t>& Coverage) const override {
    text = Str;
    format = Format;
    width = Width;
    // Full coverage inks every pixel of the given area, so the ink shows exactly where the text
    // area was placed.
    Coverage.assign(size_t(Width) * size_t(Height), 255);
    return true;
  }
};

TEST(BlendModeDropDown, FaceWritesTheModeNameFromX4) {
  Fixture f;
  RecordingTextLayer layer;
  testsupport::ScopedTextLayer installed{&layer};
  auto* d = new TBlendModeDropDown(&f.top);
  d->setGeometry(10, 10, 120, 22);
  f.Show();
  d->SetBlendMode(bmLuminosity);
  EXPECT_EQ(layer.text, u"輝度");
  // Single line, vertically centred and left aligned, with an ellipsis at the end when the text is
  // too long.
  EXPECT_EQ(layer.format, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  const TMemoryGraphic& work = d->GetWork();
  ASSERT_GT(work.Width(), 8);
  // The text area is the work width less 4 px on each side.
  EXPECT_EQ(layer.width, work.Width() - 8);
  const TColor32 back = d->GetColors().IconBack;
  const TColor32 ink = d->GetColors().IconGlyph;
  const auto rgb = [](TColor32 c) { return c.bgra() & 0x00FFFFFFu; };
  // In every row, columns 3 and Width - 4 stay background while 4 and Width - 5 are ink, which
  // bounds the text to x 4..Width - 5.
  for (int32_t y = 0; y < work.Height(); ++y) {
    EXPECT_EQ(rgb(work.GetPixelClamped(3, y)), rgb(back)) << y;
    EXPECT_EQ(rgb(work.GetPixelClamped(4, y)), rgb(ink)) << y;
    EXPECT_EQ(rgb(work.GetPixelClamped(work.Width() - 5, y)), rgb(ink)) << y;
    EXPECT_EQ(rgb(work.GetPixelClamped(work.Width() - 4, y)), rgb(back)) << y;
  }
}

TEST(BlendModeDropDown, WithoutAParentNothingOpens) {
  testsupport::EnsureQtApp();
  TBlendModeDropDown d;
  d.setGeometry(100, 100, 120, 22);
  int changes = 0;
  d.OnChange = [&changes](TItemPicker&) { ++changes; };
  bool opened = false;
  // A zero-delay timer looks for an open pop-up menu once events run and closes any it finds, so a
  // menu that did open could not hold up the test.
  QTimer::singleShot(0, [&opened] {
    QWidget* popup = QApplication::activePopupWidget();
    opened = popup != nullptr;
    if (popup != nullptr) popup->close();
  });
  d.show();
  QCoreApplication::processEvents();
  // Without a parent, the click opens no menu and OnChange is never called.
  ClickAt(d, d.mapToGlobal(QPoint(30, 10)));
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened);
  EXPECT_EQ(changes, 0);
}

TEST(PresetPreview, SwatchIsOpaqueInsideTheTwoOutlines) {
  testsupport::EnsureQtApp();
  TSwatchPreview p;
  p.resize(20, 12);
  p.show();  // a hidden widget hears of its size when shown
  QCoreApplication::processEvents();
  // Alpha 0 is given, but the swatch stores the colour fully opaque.
  p.SetColor(MakeColor32(10, 20, 30, 0));
  EXPECT_EQ(p.GetColor(), MakeColor32(10, 20, 30, 255));
  const TMemoryGraphic& img = p.GetImage();
  ASSERT_EQ(img.Width(), 20);
  ASSERT_EQ(img.Height(), 12);
  // The work is the 20 x 12 widget less 2 px on each side: 16 x 8, from x 2..18 and y 2..10.
  EXPECT_EQ(p.GetWork().Width(), 16);
  EXPECT_EQ(p.GetWork().Height(), 8);
  EXPECT_EQ(p.GetPreviewRect().x0, 2);
  EXPECT_EQ(p.GetPreviewRect().y1, 10);
  const auto rgb = [](TColor32 c) { return c.bgra() & 0x00FFFFFFu; };
  // The outer ring is the button shadow colour and the next ring the window colour. The swatch
  // colour is opaque from 2, 2 to 17, 9.
  EXPECT_EQ(rgb(img.GetPixelClamped(0, 0)), rgb(SysColor32BtnShadow));
  EXPECT_EQ(rgb(img.GetPixelClamped(1, 5)), rgb(SysColor32Window));
  EXPECT_EQ(img.GetPixelClamped(2, 2), MakeColor32(10, 20, 30, 255));
  EXPECT_EQ(img.GetPixelClamped(17, 9), MakeColor32(10, 20, 30, 255));
  // No mouse input.
  EXPECT_FALSE(IsControlUsable(&p));
}

TEST(PresetPreview, NibPreviewDrawsTheNibInTheTextColour) {
  testsupport::EnsureQtApp();
  TPenNibPreview p;
  p.resize(40, 40);
  p.show();  // a hidden widget hears of its size when shown
  QCoreApplication::processEvents();
  TShapeImageParam nib;
  InitShapeImageParam(nib);
  // Radius 12 makes the nib cover the middle of the 40 x 40 image, while 3, 3 lies outside it.
  nib.Radius = 12.0f;
  p.SetShapeImageParam(nib);
  EXPECT_FLOAT_EQ(p.GetShapeImageParam().Radius, 12.0f);
  // The middle of the nib is ink, a corner of the work is not.
  const TColor32 mid = p.GetImage().GetPixelClamped(20, 20);
  const TColor32 corner = p.GetImage().GetPixelClamped(3, 3);
  EXPECT_NE(mid, corner);
  // Nearly the text colour at the centre of the density gradient.
  EXPECT_NEAR(mid.r, SysColor32WindowText.r, 0x20);
  EXPECT_NEAR(mid.g, SysColor32WindowText.g, 0x20);
  EXPECT_NEAR(mid.b, SysColor32WindowText.b, 0x20);
}

TEST(PresetPreview, GradientOverTheCheckerboardAndToneOverTheWindowColour) {
  testsupport::EnsureQtApp();
  TGradientPreview g;
  g.resize(20, 20);
  g.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(g.GetLook().UseCheckBoard);
  // No gradation: fully transparent, so the 4 x 4 cells show from (2, 2).
  SGradAttr attr{false, gtLinear, gmNormal, grTimes, 1};
  g.SetGradient(nullptr, attr);
  const auto rgb = [](TColor32 c) { return c.bgra() & 0x00FFFFFFu; };
  EXPECT_EQ(rgb(g.GetImage().GetPixelClamped(2, 2)), 0xFFFFFFu);
  EXPECT_EQ(rgb(g.GetImage().GetPixelClamped(6, 2)), 0xCCCCCCu);

  TTonePreview t;
  t.resize(20, 20);
  t.show();
  QCoreApplication::processEvents();
  // No tone: white multiplied into the window colour leaves it.
  t.SetTone(nullptr);
  EXPECT_EQ(rgb(t.GetImage().GetPixelClamped(10, 10)), rgb(SysColor32Window));
  EXPECT_EQ(t.GetTone(), nullptr);
}

TEST(PresetPreview, BrushStrokePreviewShowsTheSampleAndRedrawsOnlyForANewSet) {
  testsupport::EnsureQtApp();
  TBrushStrokePreview p;
  p.resize(100, 40);
  p.show();  // a hidden widget hears of its size when shown
  QCoreApplication::processEvents();
  const TMemoryGraphic* shown = p.GetDisplayImage();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Width(), 100);
  // The background alone until a set arrives.
  EXPECT_EQ(shown->GetPixelClamped(50, 20), Color32White);
  // Before any paint set arrives: the frame colour at the corner and white in the middle.
  EXPECT_EQ(shown->GetPixelClamped(0, 0).bgra(), TBrushStrokeSample::kFrameColor);

  TPaintParam param(pmPencil5);
  param.SetRadius(30.0f);
  p.SetColor(0xFF000000);
  p.SetPaintParam(param);
  // A set radius of 30 is drawn with a stroke radius of 10 in the sample.
  EXPECT_FLOAT_EQ(p.GetSample().GetStrokeRadius(), 10.0f);
  // The middle of the stroke is dark from the black colour, while 50, 2 above it stays background.
  EXPECT_LT(shown->GetPixelClamped(50, 20).b, 0x40);
  EXPECT_EQ(shown->GetPixelClamped(50, 2), Color32White);

  p.SetColor(0xFFFFFFFF);
  // The same set again, now with white, does not redraw, so the middle stays dark.
  p.SetPaintParam(param);
  EXPECT_LT(shown->GetPixelClamped(50, 20).b, 0x40);
}

}  // namespace
}  // namespace preset_preview_test
