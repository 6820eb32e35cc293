/*
 * Tests the drawing window's clipboard commands and drag-and-drop against an in-memory clipboard:
 * copies of the active layer and of the merged picture, copies through a selection, cut, the paste
 * variants, crop, and drops of layers, masks and rulers from a second window. Each test builds an
 * SClipWindow, a window on a freshly created document in paint mode, paints or selects through its
 * helpers, runs a command and then inspects the clipboard's set or the paper. The replay tests
 * save the recorded document to an event file and open it in a second window whose own clipboard
 * must stay untouched. That window plays the file to the end, and its pixels, or a whole SDocState
 * snapshot, are compared with the original. Colours are 32-bit values with alpha in the top byte,
 * as Paint's use of color >> 24 shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"
#include "main/text/textData.h"
#include "support/fileTestDir.h"

namespace drawWindowClipboard_test {
namespace {

// Default paper size; every box the tests paint or select stays inside 40 x 30.
constexpr int32_t kW = 40;
constexpr int32_t kH = 30;

// A window on a recorded 40 x 30 document with an in-memory clipboard.
struct SClipWindow {
  // ok is true only when both the document creation and the switch to paint mode succeed; each
  // test asserts it first, because the helpers below dereference the paper without checks.
  explicit SClipWindow(int32_t w = kW, int32_t h = kH) {
    window = std::make_unique<TDrawWindow>(settings);
    // The window puts to and reads from board, so a test sees exactly what a command put and can
    // count the puts.
    window->SetClipboard(board);
    TPaper& p = *window->paper();
    ok = p.eventEditCreate("doc", p.FlowImage(), w, h, 72, false, false) &&
         p.startPaintModeQR5();
  }
  TPaper& paper() { return *window->paper(); }
  // The layer pointer is dereferenced unchecked, so callers pass only indexes of layers that
  // exist.
  CLayerData& Layer(int32_t i) { return *paper().getLayerData(i); }
  // A box of the layer painted in a colour.
  void Paint(int32_t index, sBox box, Cardinal color) {
    CLayerData& layer = Layer(index);
    sBox b = box;
    // Colour and alpha are written in two passes over the same box; for example 0x80C04020 fills
    // the box with colour C04020 and alpha 0x80.
    ASSERT_TRUE(layer.Image()->fillImage(b, color));
    // b is reset to box before the alpha pass so that pass covers the requested box whatever
    // fillImage left in b.
    b = box;
    ASSERT_TRUE(layer.Image()->setAlpha(b, uint8_t(color >> 24)));
    // The reduced levels are rebuilt after writing the image directly, so anything drawn from them
    // matches the new pixels.
    layer.updateMipmapCaches();
  }
  // The selection of the pixels x0 <= x < x1, y0 <= y < y1 (the rectangle's
  // corners are pixels it covers).
  bool Select(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // eventSelectRect takes the corners as covered pixels, so the half-open box ends one short:
    // Select(5, 6, 15, 12) passes (5, 6) and (14, 11).
    if (!paper().eventSelectRect(paper().FlowImage(), paper().ActiveLayer(),
                                 sFPos{float(x0), float(y0)},
                                 sFPos{float(x1 - 1), float(y1 - 1)}, matNew, true))
      return false;
    // The enabled rectangle of the resulting mask must equal the half-open box, so a selection of
    // a different size fails here and not in a later expectation.
    sRect r{};
    const CMaskData* mask = paper().getActiveMaskData();
    return mask != nullptr && mask->getMaskEnbRect(r) && r.x0 == x0 && r.y0 == y0 &&
           r.x1 == x1 && r.y1 == y1;
  }

  SRenderSettings settings;
  TMemoryClipboard board;
  std::unique_ptr<TDrawWindow> window;
  bool ok = false;
};

std::unique_ptr<TMTC> LayerPixels(const CLayerData& layer) {
  // The buffer matches the layer image's size and is cleared to 0 first, so any pixel copyTo does
  // not write reads as transparent 0.
  auto image = std::make_unique<TMTC>(layer.Image()->Width(), layer.Image()->Height());
  image->PixelFill(0);
  layer.copyTo(*image);
  return image;
}

bool SamePixels(const TMTC& a, const TMTC& b) {
  // Different sizes never match; otherwise each pixel is compared and the first difference ends
  // the check.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.getColor(x, y) != b.getColor(x, y)) return false;
  return true;
}

// The picture's pixels as plain bytes, to see that a copy leaves them alone.
std::vector<Cardinal> AllPixels(const TMTC& image) {
  std::vector<Cardinal> out;
  // Row-major order, index y * width + x, which the merged-picture test relies on when it reads
  // before[y * kW + x].
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) out.push_back(image.getColor(x, y));
  return out;
}

TEST(DrawWindowClipboard, CopyPutsTheActiveLayerWithItsAttributesAsOneFreshSet) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  w.Paint(0, sBox{3, 4, 10, 6}, 0x80C04020u);
  w.Layer(0).SetMode(LM_MUL);
  w.Layer(0).SetCaption("線画");
  // A set holding only a clip-box record is put before the copy, so the box's absence afterwards
  // shows the copy replaced the whole set instead of adding to it.
  ASSERT_TRUE(w.board.Put([] {
    TClipSet stale;
    (void)AddClipboardClipBox(stale, sBox{1, 1, 1, 1});
    return stale;
  }()));
  // A raster layer is copied: both bitmap formats plus the attribute record, and no text-layer
  // record.
  ASSERT_TRUE(w.window->copyToClipboard());
  const TClipSet& set = w.board.Content();
  EXPECT_TRUE(set.Has(kClipFormatDib));
  EXPECT_TRUE(set.Has(kClipFormatDibV5));
  EXPECT_TRUE(set.Has(kClipFormatLayerAttr));
  EXPECT_FALSE(set.Has(kClipFormatClipBox)) << "the stale box is gone";
  EXPECT_FALSE(set.Has(kClipFormatTextLayerData));
  std::unique_ptr<TMTC> pasted = GetClipboardImage(w.board);
  ASSERT_NE(pasted, nullptr);
  EXPECT_TRUE(SamePixels(*pasted, *LayerPixels(w.Layer(0))));
  SClipLayerAttr attr;
  // The layer's caption and mode come back from the attribute record unchanged.
  ASSERT_TRUE(GetClipboardLayerAttr(w.board, attr));
  EXPECT_EQ(attr.title, u"線画");
  EXPECT_EQ(attr.mode(), uint8_t(LM_MUL));

  // Refused by the edit guard while a record plays: the clipboard untouched.
  const int32_t puts = w.board.PutCount();
  // The flag is set directly to stand for a playing record; the copy must answer false and
  // PutCount must not move.
  w.window->m_eventPlaying = true;
  EXPECT_FALSE(w.window->copyToClipboard());
  w.window->m_eventPlaying = false;
  EXPECT_EQ(w.board.PutCount(), puts);
}

// The merged picture: 24 bits over white without a selection; 32 bits with
// the selection's box opaque and the box as a record with one. The merged
// picture itself keeps its alpha.
TEST(DrawWindowClipboard, CopyOfTheMergedPictureLeavesItAsComposited) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  // Alpha varies over the picture as (x * 7 + y) & 0xFF while the colour stays 306090, so any
  // change the copy made to the alpha would show in the comparison with before.
  TTC& merged = w.paper().GetVRAM();
  for (int32_t y = 0; y < merged.Height(); ++y)
    for (int32_t x = 0; x < merged.Width(); ++x)
      merged.pixelAt(x, y)->all = (Cardinal((x * 7 + y) & 0xFF) << 24) | 0x00306090u;
  const std::vector<Cardinal> before = AllPixels(merged);
  const sBox whole{0, 0, kW, kH};

  // Without a selection only a 24-bit bitmap is put, byte-equal to MakeDib24 of the whole picture,
  // with no box and no V5 bitmap.
  ASSERT_TRUE(w.window->copyVramToClipboard());
  EXPECT_EQ(*w.board.Content().Find(kClipFormatDib), *MakeDib24(merged, whole));
  EXPECT_FALSE(w.board.Content().Has(kClipFormatClipBox));
  EXPECT_FALSE(w.board.Content().Has(kClipFormatDibV5));

  // The selection covers x 5 to 14 and y 6 to 11.
  ASSERT_TRUE(w.Select(5, 6, 15, 12));
  ASSERT_TRUE(w.paper().isMaskEnable());
  // The merged picture is rewritten from before after selecting, so the copy below works on the
  // same pixels whatever the selection did to it.
  for (int32_t y = 0; y < merged.Height(); ++y)
    for (int32_t x = 0; x < merged.Width(); ++x)
      merged.pixelAt(x, y)->all = before[size_t(y * kW + x)];
  // With a selection the copy puts a 32-bit bitmap and the selection's box: x 5, y 6, w 10, h 6.
  ASSERT_TRUE(w.window->copyVramToClipboard());
  EXPECT_EQ(AllPixels(merged), before) << "the merged picture stays as composited";
  sBox box{};
  ASSERT_TRUE(GetClipboardClipBox(w.board, box));
  EXPECT_EQ(box.x, 5);
  EXPECT_EQ(box.y, 6);
  EXPECT_EQ(box.w, 10);
  EXPECT_EQ(box.h, 6);
  // The bytes are those of the picture with the box made opaque.
  TMTC opaque(kW, kH);
  // Expected bytes: inside the box alpha is forced to FF, outside the original alpha stays, so (0,
  // 0) keeps alpha 0 while (5, 6) becomes opaque.
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 6 && y < 12;
      opaque.pixelAt(x, y)->all = before[size_t(y * kW + x)] | (inside ? 0xFF000000u : 0);
    }
  EXPECT_EQ(*w.board.Content().Find(kClipFormatDib), *MakeDib32(opaque, whole));

  // A selection wholly outside the paper: the whole picture opaque, no box.
  w.paper().getActiveMaskData()->viewPos = TPoint{200, 200};
  ASSERT_TRUE(w.window->copyVramToClipboard());
  EXPECT_FALSE(w.board.Content().Has(kClipFormatClipBox));
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) opaque.pixelAt(x, y)->all = before[size_t(y * kW + x)] | 0xFF000000u;
  EXPECT_EQ(*w.board.Content().Find(kClipFormatDib), *MakeDib32(opaque, whole));
  // Even after the opaque copies the merged picture still holds its original alpha.
  EXPECT_EQ(AllPixels(merged), before);
}

// With a selection a raster layer is copied through it: the part under the
// selection, the box on the layer; a text layer is copied whole with its
// text.
TEST(DrawWindowClipboard, CopyThroughTheSelection) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  w.Paint(0, sBox{0, 0, kW, kH}, 0xFF2040C0u);
  // With no selection the masked copy answers false and hands back no layer.
  EXPECT_FALSE(w.window->copyLayerToClipboardWithMask(0, -1, nullptr)) << "masking off";
  ASSERT_TRUE(w.Select(10, 10, 20, 15));
  std::unique_ptr<CLayerData> masked;
  // The selection is x 10 to 19, y 10 to 14; masked receives the layer as cut by it.
  ASSERT_TRUE(w.window->copyLayerToClipboardWithMask(0, -1, &masked));
  ASSERT_NE(masked, nullptr);
  sBox box{};
  ASSERT_TRUE(GetClipboardClipBox(w.board, box));
  EXPECT_EQ(box.x, 10);
  EXPECT_EQ(box.w, 10);
  std::unique_ptr<TMTC> pasted = GetClipboardImage(w.board);
  ASSERT_NE(pasted, nullptr);
  // Inside the selection the colour is kept; both outside points, (5, 5) and (25, 12), come out
  // fully transparent.
  EXPECT_EQ(pasted->getColor(12, 12), 0xFF2040C0u);
  EXPECT_EQ(pasted->getColor(5, 5) >> 24, 0u);
  EXPECT_EQ(pasted->getColor(25, 12) >> 24, 0u);
  EXPECT_TRUE(SamePixels(*pasted, *LayerPixels(*masked)));
  // A plain copy with a selection yields the same image as the masked copy, so copyToClipboard
  // also goes through the selection.
  ASSERT_TRUE(w.window->copyToClipboard());
  EXPECT_TRUE(SamePixels(*GetClipboardImage(w.board), *pasted));

  TPaper& p = w.paper();
  // A text layer at index 1 holding one character; its image is checked only for width.
  ASSERT_EQ(p.CreateLayer(1, kW, kH, LM_STD, ltText, 255, true), 1);
  auto list = std::make_unique<TFontList>();
  auto c = std::make_unique<TEditTextData>();
  c->FCharacter = u'A';
  TFont font;
  font.Name = u"Arial";
  font.Size = 12;
  c->FFontData = std::make_unique<TFontData>(font);
  list->Add(std::move(c));
  w.Layer(1).setTextList(std::move(list));
  ASSERT_TRUE(p.EventLayerActive(&p.FlowImage(), 1));
  // With the text layer active the copy carries the text-layer record and the full-width image,
  // and puts no box although the selection still exists.
  ASSERT_TRUE(w.window->copyToClipboard());
  EXPECT_TRUE(w.board.Content().Has(kClipFormatTextLayerData));
  EXPECT_FALSE(w.board.Content().Has(kClipFormatClipBox));
  EXPECT_EQ(GetClipboardImage(w.board)->Width(), kW);
}

// The recorded cut puts the selected pixels on the clipboard and clears them;
// its replay clears the same pixels without touching the clipboard.
class DrawWindowClipboardFiles : public testsupport::CFileTestDir {};

TEST_F(DrawWindowClipboardFiles, RecordedCutCopiesAndReplaysWithoutTheClipboard) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  TPaper& p = w.paper();
  const Cardinal filled = 0xFF10A030u;
  // Layer 0 is filled completely, so every cleared pixel after the cut is one the selection
  // covered.
  ASSERT_TRUE(p.eventFillAll(p.FlowImage(), 0, filled, true, true));
  ASSERT_EQ(w.Layer(0).Image()->PixelGet(6, 6), filled);
  // The cut covers x 4 to 13, y 5 to 8: (6, 6) lies inside, (2, 2) outside.
  ASSERT_TRUE(w.Select(4, 5, 14, 9));
  ASSERT_TRUE(w.window->doCutLayer());
  EXPECT_TRUE(w.paper().Modified());
  std::unique_ptr<TMTC> cut = GetClipboardImage(w.board);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->getColor(6, 6), filled);
  EXPECT_EQ(cut->getColor(2, 2) >> 24, 0u);
  // The layer is cleared to alpha 0 only inside the selection; (2, 2) keeps the fill.
  EXPECT_EQ(w.Layer(0).Image()->PixelGet(6, 6) >> 24, 0u);
  EXPECT_EQ(w.Layer(0).Image()->PixelGet(2, 2), filled);
  const std::unique_ptr<TMTC> after = LayerPixels(w.Layer(0));
  const std::string path = Path("cut.qv5");
  // The recorded document is saved as an event file for the replay below.
  ASSERT_TRUE(SaveEventFile(path, w.paper(), false, false, -1, -1));

  SRenderSettings settings;
  TDrawWindow replay(settings);
  TMemoryClipboard untouched;
  replay.SetClipboard(untouched);
  ASSERT_TRUE(replay.openQVS(path));
  // Playback is capped at 10000 steps so a replay that never ends fails the expectations below
  // instead of hanging the test.
  for (int32_t n = 0; replay.isEventPlaying() && n < 10000; ++n) (void)replay.playEventQVS();
  // The replayed cut must not put anything on the replaying window's clipboard.
  EXPECT_EQ(untouched.PutCount(), 0);
  ASSERT_NE(replay.paper(), nullptr);
  EXPECT_FALSE(replay.isEventPlaying());
  const std::unique_ptr<TMTC> replayed = LayerPixels(*replay.paper()->getLayerData(0));
  EXPECT_TRUE(SamePixels(*replayed, *after))
      << std::hex << replayed->getColor(6, 6) << " " << after->getColor(6, 6) << " "
      << replayed->getColor(2, 2) << " " << after->getColor(2, 2) << " " << replay.resultCode();

  // Without a selection nothing is cut, the clipboard untouched.
  const int32_t puts = w.board.PutCount();
  // Once the selection is deleted the cut answers false and puts nothing.
  ASSERT_TRUE(w.paper().eventSelectDelete(w.paper().FlowImage(), 0, true));
  EXPECT_FALSE(w.window->doCutLayer());
  EXPECT_EQ(w.board.PutCount(), puts);
}

// Paste as a new layer: with the copied attributes, without them, attributes
// of a set marker (nothing made, true), a text layer without its text
// (false), no picture (false).
TEST(DrawWindowClipboard, PasteAsNewLayer) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  w.Paint(0, sBox{2, 2, 8, 8}, 0xFF0000FFu);
  w.Layer(0).SetOpacity(120);
  w.Layer(0).SetMode(LM_SCR);
  w.Layer(0).SetCaption("元");
  TPaper& p = w.paper();
  // An empty clipboard makes the paste answer false.
  EXPECT_FALSE(w.window->doPasteNew()) << "an empty clipboard";
  ASSERT_TRUE(w.window->copyToClipboard());
  // The pasted layer lands at index 1, becomes active and takes mode, opacity, caption and pixels
  // from the attribute record.
  ASSERT_TRUE(w.window->doPasteNew());
  ASSERT_EQ(p.getLayerCount(), 2);
  EXPECT_EQ(p.ActiveLayer(), 1);
  EXPECT_EQ(w.Layer(1).Mode(), LM_SCR);
  EXPECT_EQ(w.Layer(1).Opacity(), 120);
  EXPECT_EQ(w.Layer(1).Caption(), "元");
  EXPECT_EQ(w.Layer(1).Image()->PixelGet(4, 4), 0xFF0000FFu);
  EXPECT_TRUE(p.Modified());

  TMTC other(3, 3);
  other.PixelFill(0x80FF0000u);
  // SetPicture leaves a bare 32-bit picture with no attribute record, so the new layer falls back
  // to LM_STD and keeps the picture's 0x80 alpha.
  w.board.SetPicture(other, 32);
  ASSERT_TRUE(w.window->doPasteNew());
  ASSERT_EQ(p.getLayerCount(), 3);
  EXPECT_EQ(w.Layer(2).Image()->PixelGet(1, 1), 0x80FF0000u);
  EXPECT_EQ(w.Layer(2).Mode(), LM_STD);

  // The attribute record of a set marker, with a picture: nothing made.
  ASSERT_TRUE(w.window->copyToClipboard());
  TClipSet set = w.board.Content();
  TClipBytes attr = *set.Find(kClipFormatLayerAttr);
  // The attribute record's layer-type byte is overwritten; the picture formats in the set stay as
  // copied.
  attr[8 + SClipLayerAttr::kLayerTypeAt] = ltSetBegin;
  set.Put(kClipFormatLayerAttr, attr);
  ASSERT_TRUE(w.board.Put(set));
  // A set-marker type makes nothing yet still answers true, leaving three layers.
  EXPECT_TRUE(w.window->doPasteNew());
  EXPECT_EQ(p.getLayerCount(), 3);
  // A text layer's attributes without its text.
  attr[8 + SClipLayerAttr::kLayerTypeAt] = ltText;
  set.Put(kClipFormatLayerAttr, attr);
  ASSERT_TRUE(w.board.Put(set));
  // A text type with no text-layer record answers false and adds no layer.
  EXPECT_FALSE(w.window->doPasteNew());
  EXPECT_EQ(p.getLayerCount(), 3);
}

TEST(DrawWindowClipboard, PasteIntoTheActiveLayer) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  {
    // The collector gathers warnings raised inside this block; exactly one is expected for the
    // empty clipboard.
    WarningCollector warnings;
    EXPECT_FALSE(w.window->pasteStd());
    ASSERT_EQ(warnings.messages().size(), 1u);
    EXPECT_EQ(warnings.messages()[0], "ビットマップデータがクリップボードにありません");
  }
  TMTC picture(4, 2);
  picture.PixelFill(0xFF123456u);
  // A 4 x 2 picture put as 24 bits; (3, 1) is its last pixel.
  w.board.SetPicture(picture, 24);
  EXPECT_FALSE(w.paper().Modified());
  ASSERT_TRUE(w.window->pasteStd());
  // Pasting into the active layer adds no layer, and the paper must count as modified.
  EXPECT_EQ(w.paper().getLayerCount(), 1);
  EXPECT_EQ(w.Layer(0).Image()->PixelGet(3, 1), 0xFF123456u);
  EXPECT_TRUE(w.paper().Modified()) << "a close would not ask to save the paste";
}

TEST(DrawWindowClipboard, CropToTheSelection) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  // Without a selection the crop answers false and the paper keeps its width.
  EXPECT_FALSE(w.window->doCrop()) << "no selection";
  EXPECT_EQ(w.paper().GetVRAM().Width(), kW);
  ASSERT_TRUE(w.Select(4, 5, 14, 9));
  w.paper().getActiveMaskData()->viewPos = TPoint{200, 200};
  // A selection moved off the paper is refused the same way.
  EXPECT_FALSE(w.window->doCrop()) << "a selection outside the paper";
  EXPECT_EQ(w.paper().GetVRAM().Width(), kW);
  w.paper().getActiveMaskData()->viewPos = TPoint{0, 0};
  // Back in place, the selection x 4 to 13, y 5 to 8 crops the paper to 10 x 4.
  ASSERT_TRUE(w.window->doCrop());
  EXPECT_EQ(w.paper().GetVRAM().Width(), 10);
  EXPECT_EQ(w.paper().GetVRAM().Height(), 4);
  EXPECT_TRUE(w.paper().Modified());
}

// The text variants act on an edited text only: with none, nothing is
// copied, cut or pasted and the clipboard keeps its text.
TEST(DrawWindowClipboard, TextVariantsWithoutATextEditAnswerFalse) {
  SClipWindow w;
  ASSERT_TRUE(w.ok);
  TClipSet text;
  ASSERT_TRUE(AddClipboardText(text, "abc"));
  // This put is the only one; PutCount staying at 1 shows none of the text commands put anything.
  ASSERT_TRUE(w.board.Put(std::move(text)));
  EXPECT_FALSE(w.window->copyTextToClipboard());
  EXPECT_FALSE(w.window->doCutText());
  EXPECT_FALSE(w.window->doPasteText());
  EXPECT_EQ(w.board.PutCount(), 1);
  EXPECT_EQ(w.paper().getLayerCount(), 1);
}

// ---- Drops

TEST(DrawWindowClipboard, DropsAreTakenFromTheThreeListsOfAnUnprotectedDocument) {
  SClipWindow target;
  SClipWindow source;
  ASSERT_TRUE(target.ok && source.ok);
  using E = TDrawWindow::EDragSource;
  TPaper* doc = &source.paper();
  ASSERT_TRUE(source.Select(1, 1, 5, 5));
  const CMaskData* mask = source.paper().getActiveMaskData();
  const CMaskData empty(0);
  // Each case pairs a drag item with whether FormDragOver accepts it: layer and ruler lists are
  // taken from a document, a mask list only with a mask that has a selection, and neither another
  // source nor a missing document is taken.
  struct SCase {
    TDrawWindow::SDragItem item;
    bool accepted;
  };
  const SCase cases[] = {
      {{E::LayerList, doc, nullptr, nullptr}, true},
      {{E::RulerList, doc, nullptr, nullptr}, true},
      {{E::MaskList, doc, mask, nullptr}, true},
      {{E::MaskList, doc, &empty, nullptr}, false},
      {{E::MaskList, doc, nullptr, nullptr}, false},
      {{E::Other, doc, nullptr, nullptr}, false},
      {{E::LayerList, nullptr, nullptr, nullptr}, false},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(target.window->FormDragOver(c.item), c.accepted) << int(c.item.Source);
  // During playback even an otherwise accepted item is refused.
  target.window->m_eventPlaying = true;
  EXPECT_FALSE(target.window->FormDragOver(cases[0].item));
  target.window->m_eventPlaying = false;
  // When the source document's event manager is protected, every case is refused and a drop adds
  // no layer.
  source.paper().__getEventMngr()->fileProtected = true;
  for (const SCase& c : cases) EXPECT_FALSE(target.window->FormDragOver(c.item));
  EXPECT_FALSE(target.window->FormDragDrop(cases[0].item));
  EXPECT_EQ(target.paper().getLayerCount(), 1);
  source.paper().__getEventMngr()->fileProtected = false;

  // The mask list's drop adds a copy after the active mask.
  const int32_t masks = target.paper().getMaskCount();
  // The mask drop adds one mask whose value at (3, 3), inside the source's x 1 to 4, y 1 to 4
  // selection, equals the source's.
  ASSERT_TRUE(target.window->FormDragDrop(cases[2].item));
  EXPECT_EQ(target.paper().getMaskCount(), masks + 1);
  EXPECT_EQ(target.paper().getActiveMaskData()->getMaskValue(3, 3),
            mask->getMaskValue(3, 3));
  // A ruler of a known kind is copied after the active ruler and made
  // active; a ruler of none is not.
  TPaper& s = source.paper();
  ASSERT_TRUE(s.eventCreateParallelRuler(true));
  TRulerData& dragged = *s.getRulerData(0);
  dragged.setTitle("水平線");
  dragged.setDens(90);
  TPaper& t = target.paper();
  ASSERT_TRUE(t.eventCreateParallelRuler(true));
  ASSERT_TRUE(t.eventCreateParallelRuler(true));
  // Target has two rulers with index 0 active, so the copy should land at index 1 and push the
  // former index 1 to index 2.
  ASSERT_TRUE(t.eventRulerActivate(0, true, true));
  ASSERT_EQ(t.getActiveRulerIndex(), 0);
  t.SetModified(false);
  const TRulerData* second = t.getRulerData(1);
  ASSERT_TRUE(target.window->FormDragDrop({E::RulerList, doc, nullptr, &dragged}));
  ASSERT_EQ(t.getRulerCount(), 3);
  EXPECT_EQ(t.getActiveRulerIndex(), 1);
  const TRulerData* copy = t.getRulerData(1);
  ASSERT_NE(copy, nullptr);
  // The dropped ruler is a new object with the same kind, title and density; the source keeps its
  // single ruler.
  EXPECT_NE(copy, &dragged) << "a copy, not the source's ruler";
  EXPECT_EQ(copy->FRulerType, dragged.FRulerType);
  EXPECT_EQ(copy->FTitle, "水平線");
  EXPECT_EQ(copy->FDens, 90);
  EXPECT_EQ(t.getRulerData(2), second);
  EXPECT_TRUE(t.Modified());
  EXPECT_EQ(s.getRulerCount(), 1);
  EXPECT_EQ(s.getRulerData(0), &dragged);
  const TRulerData unknown(typeRulerUnknown, false);
  t.SetModified(false);
  // A ruler of unknown kind answers false and leaves the count and the modified flag as they were.
  EXPECT_FALSE(target.window->doPasteRuler(unknown));
  EXPECT_EQ(t.getRulerCount(), 3);
  EXPECT_FALSE(t.Modified());
}

// A selected set is dropped whole, with its members and its markers paired;
// raster layers reach at least as far as the target's paper.
TEST(DrawWindowClipboard, DroppedLayerSetKeepsItsPairing) {
  // Target paper is 60 x 50 while the source is 40 x 30, so dropped raster layers must be grown to
  // the target's size.
  SClipWindow target(60, 50);
  SClipWindow source;
  ASSERT_TRUE(target.ok && source.ok);
  TPaper& s = source.paper();
  ASSERT_EQ(s.CreateLayer(1, LM_STD, 255, true), 1);
  ASSERT_EQ(s.CreateLayer(2, LM_STD, 255, true), 2);
  source.Paint(1, sBox{1, 1, 3, 3}, 0xFFAA0000u);
  // Layers 1 and 2 are gathered into a set; the loop below finds where its end marker ended up.
  ASSERT_TRUE(s.eventLayersetCreateFromSelectedLayers(3, LM_PASSTHROUGH, "セット", {1, 2}, true));
  int32_t end = -1;
  for (int32_t i = 0; i < s.getLayerCount(); ++i)
    if (s.getLayerData(i)->LayerType() == ltSetEnd) end = i;
  ASSERT_GE(end, 0);
  s.deselectAllLayers();
  // Selecting the end marker plus layer 0 drops the set whole: two markers, two members and layer
  // 0 make the five new layers.
  s.selectLayer(end);
  s.selectLayer(0);
  const int32_t before = target.paper().getLayerCount();
  ASSERT_TRUE(target.window->FormDragDrop({TDrawWindow::EDragSource::LayerList, &s, nullptr,
                                          nullptr}));
  TPaper& t = target.paper();
  ASSERT_EQ(t.getLayerCount(), before + 5) << "the set's two markers and members, and layer 0";
  int32_t begins = 0, ends = 0;
  for (int32_t i = 0; i < t.getLayerCount(); ++i) {
    const CLayerData& L = *t.getLayerData(i);
    if (L.LayerType() == ltSetBegin) ++begins;
    if (L.LayerType() == ltSetEnd) {
      ++ends;
      ASSERT_NE(L.LayerSetPair(), nullptr);
      // Each end marker must point to a partner that points back, so the pairing survived the
      // copy.
      EXPECT_EQ(L.LayerSetPair()->LayerSetPair(), &L);
    }
    // Layer 0 is skipped; every other raster layer must cover at least 60 x 50.
    if (L.LayerType() == ltRaster && i > 0) {
      EXPECT_GE(L.Image()->Width(), 60);
      EXPECT_GE(L.Image()->Height(), 50);
    }
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(t.Modified());
}

// ---- Replay

// A picture of 12 x 9 whose every pixel differs, alpha included.
std::unique_ptr<TMTC> Gradient() {
  auto image = std::make_unique<TMTC>(12, 9);
  for (int32_t y = 0; y < image->Height(); ++y)
    for (int32_t x = 0; x < image->Width(); ++x)
      image->pixelAt(x, y)->all = (Cardinal(40 + x * 17 + y) << 24) | (Cardinal(x * 20) << 16) |
                                  (Cardinal(y * 25) << 8) | Cardinal(x * y);
  return image;
}

// What a replay must rebuild: the layers with their pixels and attributes,
// the masks and the rulers.
struct SDocState {
  struct SLayer {
    int32_t type = 0, w = 0, h = 0, mode = 0, opacity = 0;
    int32_t x = 0, y = 0;
    std::string caption;
    std::vector<Cardinal> pixels;
    // Compares every field, so a layer matches only when its type, size, mode, opacity, position,
    // caption and pixels all agree.
    bool operator==(const SLayer&) const = default;
  };
  std::vector<SLayer> layers;
  // Counts and active indexes beside the lists; the snapshot as a whole is compared field by field
  // in the replay test.
  int32_t activeLayer = 0, masks = 0, activeMask = 0, rulers = 0;
  std::vector<uint8_t> maskValues;
  std::vector<int32_t> rulerTypes;
  bool operator==(const SDocState&) const = default;
};

SDocState StateOf(const TPaper& p) {
  SDocState s;
  for (int32_t i = 0; i < p.getLayerCount(); ++i) {
    const CLayerData& L = *p.getLayerData(i);
    SDocState::SLayer l;
    l.type = int32_t(L.LayerType());
    l.mode = int32_t(L.Mode());
    l.opacity = L.Opacity();
    l.x = L.viewPos.x;
    l.y = L.viewPos.y;
    l.caption = L.Caption();
    // Only raster layers with an image record size and pixels; other layers are compared by type,
    // mode, opacity, position and caption.
    if (L.LayerType() == ltRaster && L.Image() != nullptr) {
      l.w = L.Image()->Width();
      l.h = L.Image()->Height();
      l.pixels = AllPixels(*LayerPixels(L));
    }
    s.layers.push_back(std::move(l));
  }
  s.activeLayer = p.ActiveLayer();
  s.masks = p.getMaskCount();
  s.activeMask = p.getActiveMaskIndex();
  // Without an active mask that has a selection, maskValues stays empty on both sides of the
  // comparison.
  if (const CMaskData* mask = p.getActiveMaskData(); CMaskData::hasMask(mask)) {
    const sSize size = p.PaperSize();
    // The selection each pixel has: none beyond the mask's image (a replay
    // keeps the image only as far as the selection reaches).
    for (int32_t y = 0; y < size.y; ++y)
      for (int32_t x = 0; x < size.x; ++x)
        s.maskValues.push_back(uint8_t(std::max(0, mask->getMaskValue(x, y))));
  }
  // Ruler kinds are recorded in list order, so a ruler inserted at the wrong place shows as a
  // mismatch.
  s.rulers = p.getRulerCount();
  for (int32_t i = 0; i < s.rulers; ++i)
    s.rulerTypes.push_back(int32_t(p.getRulerData(i)->FRulerType));
  return s;
}

// Every recorded paste, crop and drop, run in a window on a recorded
// document, replays headless to the same layers, masks and rulers.
TEST_F(DrawWindowClipboardFiles, RecordedPastesCropAndDropsReplay) {
  struct SCase {
    const char* name;
    // Prepares the window (and the source window for drops) and runs the
    // command.
    std::function<bool(SClipWindow&, SClipWindow&)> run;
  };
  const std::unique_ptr<TMTC> gradient = Gradient();
  // Each case runs one recorded command on a fresh window and source, so no case sees another's
  // state.
  const SCase cases[] = {
      {"paste as a new layer",
       [&](SClipWindow& w, SClipWindow&) {
         // A bare 32-bit picture with no attribute record.
         w.board.SetPicture(*gradient, 32);
         return w.window->doPasteNew();
       }},
      {"paste as a new layer with the copied attributes",
       [&](SClipWindow& w, SClipWindow& source) {
         source.Paint(0, sBox{3, 2, 9, 7}, 0x9040A0E0u);
         source.Layer(0).SetMode(LM_MUL);
         source.Layer(0).SetOpacity(150);
         source.Layer(0).SetCaption("写し");
         // The source window copies straight into the target's clipboard, so the target pastes the
         // record with mode, opacity and caption.
         source.window->SetClipboard(w.board);
         return source.window->copyToClipboard() && w.window->doPasteNew();
       }},
      {"paste into the active layer",
       [&](SClipWindow& w, SClipWindow&) {
         TPaper& p = w.paper();
         // The layer is filled first so the paste lands on painted pixels and the replay must
         // rebuild both.
         if (!p.eventFillAll(p.FlowImage(), 0, 0xFF204060u, true, true)) return false;
         w.board.SetPicture(*gradient, 32);
         return w.window->pasteStd();
       }},
      {"crop",
       [&](SClipWindow& w, SClipWindow&) {
         TPaper& p = w.paper();
         // A sub-box is filled with a second colour and a different box selected, so the crop cuts
         // through both colours.
         if (!p.eventFillAll(p.FlowImage(), 0, 0xFF204060u, true, true) ||
             !w.Select(6, 3, 12, 11) || !w.window->doSelectFill(0, 0xFFE0C000u, true, true) ||
             !w.Select(4, 5, 18, 14))
           return false;
         return w.window->doCrop();
       }},
      {"layers dropped",
       [&](SClipWindow& w, SClipWindow& source) {
         TPaper& s = source.paper();
         if (s.CreateLayer(1, LM_SCR, 200, true) != 1) return false;
         source.Paint(0, sBox{1, 1, 6, 4}, 0xFF00FF00u);
         source.Paint(1, sBox{2, 3, 9, 9}, 0x80FF0000u);
         source.Layer(1).SetCaption("上");
         s.selectLayer(0);
         s.selectLayer(1);
         // Both selected source layers, one with screen mode, opacity 200 and a caption, are added
         // to the target.
         return w.window->doPasteLayers(s);
       }},
      {"mask dropped",
       [&](SClipWindow& w, SClipWindow& source) {
         return source.Select(3, 4, 15, 10) &&
                w.window->doPasteMask(*source.paper().getActiveMaskData());
       }},
      {"ruler dropped",
       [&](SClipWindow& w, SClipWindow& source) {
         TPaper& s = source.paper();
         return s.eventCreateParallelRuler(true) && w.window->doPasteRuler(*s.getRulerData(0));
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SClipWindow w;
    SClipWindow source;
    ASSERT_TRUE(w.ok && source.ok);
    // The rulers a new document starts with, as its replay makes them.
    w.paper().setInitialtRuler(1);
    ASSERT_TRUE(c.run(w, source));
    EXPECT_TRUE(w.paper().Modified());
    const SDocState shown = StateOf(w.paper());
    const std::string path = Path("paste.qv5");
    // Each case saves to the same path, overwriting the previous case's file.
    ASSERT_TRUE(SaveEventFile(path, w.paper(), false, false, -1, -1));

    SRenderSettings settings;
    TDrawWindow replay(settings);
    TMemoryClipboard untouched;
    replay.SetClipboard(untouched);
    ASSERT_TRUE(replay.openQVS(path));
    for (int32_t n = 0; replay.isEventPlaying() && n < 10000; ++n)
      (void)replay.playEventQVS();
    ASSERT_NE(replay.paper(), nullptr);
    EXPECT_FALSE(replay.isEventPlaying());
    // Replaying pastes and drops must not touch the replaying window's clipboard.
    EXPECT_EQ(untouched.PutCount(), 0);
    const SDocState played = StateOf(*replay.paper());
    // Layer counts must agree before the layers are compared one by one.
    ASSERT_EQ(played.layers.size(), shown.layers.size()) << replay.resultCode();
    for (size_t i = 0; i < shown.layers.size(); ++i)
      EXPECT_TRUE(played.layers[i] == shown.layers[i]) << "layer " << i;
    EXPECT_EQ(played.activeLayer, shown.activeLayer);
    EXPECT_EQ(played.masks, shown.masks);
    EXPECT_EQ(played.activeMask, shown.activeMask);
    EXPECT_TRUE(played.maskValues == shown.maskValues);
    EXPECT_EQ(played.rulerTypes, shown.rulerTypes);
  }
}

}  // namespace
}  // namespace drawWindowClipboard_test
