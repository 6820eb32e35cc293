// Pastes into a document: an image as a new layer or into a layer, a text
// layer, a ruler, a mask and a list of layers, recorded and undone, and
// what a packet that cannot be written leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/clipLayerAttr.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "main/system/leBytes.h"
#include "main/text/textData.h"
#include "support/handText.h"
#include "tests/paper/paperEventTestPaper.h"

namespace paper_paste_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;

constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;
// kClear has zero alpha, and SetOfTwo treats it as meaning paint nothing, so its set markers stay
// empty.
constexpr Cardinal kClear = 0x00000000u;

// Builds a w by h image and fills all of it with AColor; a failed fill is reported through
// EXPECT_TRUE, but the image is still returned.
std::unique_ptr<TMTC> Filled(int32_t w, int32_t h, Cardinal AColor) {
  auto image = std::make_unique<TMTC>(w, h);
  sBox all{{{0, 0, w, h}}};
  EXPECT_TRUE(image->fillBox(all, AColor));
  return image;
}

// Builds a clipboard layer header by writing little-endian fields at fixed offsets. The visible
// flag is always ORed in, the transparency byte is always 200 and the layer type is always ltText,
// whatever the caller passes.
SClipLayerAttr Attr(TPoint AViewPos, uint16_t AFlags, sSize AImgSize = {0, 0},
                    uint8_t AMode = LM_STD) {
  SClipLayerAttr a;
  uint8_t* h = a.header.data();
  le::Store16(h + SClipLayerAttr::kFlagsAt, AFlags | SClipLayerAttr::kFlagVisible);
  h[SClipLayerAttr::kModeAt] = AMode;
  h[SClipLayerAttr::kTransAt] = 200;
  // Each pair is stored x first, then y at offset +4. A negative coordinate such as -30 is cast to
  // uint32_t and stored as its two's-complement bit pattern.
  le::Store32(h + SClipLayerAttr::kImgSizeAt, uint32_t(AImgSize.x));
  le::Store32(h + SClipLayerAttr::kImgSizeAt + 4, uint32_t(AImgSize.y));
  le::Store32(h + SClipLayerAttr::kViewPosAt, uint32_t(AViewPos.x));
  le::Store32(h + SClipLayerAttr::kViewPosAt + 4, uint32_t(AViewPos.y));
  h[SClipLayerAttr::kLayerTypeAt] = ltText;
  return a;
}

// What the recorder and the undo history hold, to compare before and after
// an edit that must leave no trace.
struct SHistory {
  uint32_t length, events;
  int32_t undo;
  // The defaulted comparison covers all three counts, so a single EXPECT_EQ shows that nothing was
  // recorded or pushed.
  bool operator==(const SHistory&) const = default;
};
SHistory History(SEventPaper& f) {
  return {f.Recorder().getCurLength(), f.Recorder().getEventCnt(), f.Undo().getUndoCnt()};
}

// The packets of the last event without its state packets (groups 0, 1).
std::vector<std::string> EventKinds(SEventPaper& f, uint32_t AFrom) {
  // rfind(prefix, 0) == 0 is a starts-with test. For example {"0,96", "1,5", "12,4"} becomes
  // {"12,4"}.
  std::vector<std::string> out;
  for (const std::string& k : f.KindsSince(AFrom))
    if (k.rfind("0,", 0) != 0 && k.rfind("1,", 0) != 0) out.push_back(k);
  return out;
}

// Each case in PacketFailureLeavesEverythingAsItWas passes this 40000-character caption and
// expects the paste to fail.
const std::u16string kOverlongTitle(40000, u'x');

// ---------------------------------------------------------------------------
// Images

TEST(PaperPaste, NewLayerGeometry) {
  // size is the expected layer size. The pasted layer's viewPos is expected to be the negation of
  // imageOnPaper.
  struct Case {
    const char* name;
    std::optional<SClipLayerAttr> attr;
    sSize size;
    TPoint imageOnPaper;
  };
  // With origin (12, 7) the layer grows to 320 + 12 by 240 + 7, which is 332 by 247. With the
  // larger-than-paper flag and a stored size of 400 x 100, the width becomes 400 and the height
  // stays 247: each axis takes the larger value. A negative origin leaves 320 x 240 and viewPos
  // (0, 0).
  const Case cases[] = {
      {"no attributes", std::nullopt, {320, 240}, {0, 0}},
      {"origin grows the layer", Attr({12, 7}, 0), {332, 247}, {-12, -7}},
      {"the copied layer's size", Attr({12, 7}, SClipLayerAttr::kFlagLargerThanPaper, {400, 100}),
       {400, 247}, {-12, -7}},
      {"a negative origin does not shrink it", Attr({-30, -5}, 0), {320, 240}, {0, 0}},
  };
  // Each case builds a new paper, so the cases cannot affect each other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SEventPaper f(320, 240);
    const SStackPicture before = Picture(f.paper);
    // Mark gives the recorder position. EventKinds lists only the packets written after that
    // position.
    const uint32_t mark = f.Mark();
    const auto image = Filled(200, 50, kRed);
    ASSERT_TRUE(f.paper.eventPasteNewLayer(*f.Flow(), *image, c.attr ? &*c.attr : nullptr, u"コピー",
                                           true));
    ASSERT_EQ(f.paper.getLayerCount(), 2);
    EXPECT_EQ(f.paper.ActiveLayer(), 1);
    const CLayerData& layer = f.Layer(1);
    EXPECT_EQ(layer.Image()->Width(), c.size.x);
    EXPECT_EQ(layer.Image()->Height(), c.size.y);
    EXPECT_EQ(layer.viewPos.x, -c.imageOnPaper.x);
    EXPECT_EQ(layer.viewPos.y, -c.imageOnPaper.y);
    // The 200 x 50 red block sits at the layer origin. Column 200 and row 50 have zero alpha, so
    // the image is copied unscaled and not stretched to the new size.
    EXPECT_EQ(layer.Image()->getColor(0, 0), kRed);
    EXPECT_EQ(layer.Image()->getColor(199, 49), kRed);
    EXPECT_EQ(layer.Image()->getColor(200, 0) >> 24, 0u);
    EXPECT_EQ(layer.Image()->getColor(0, 50) >> 24, 0u);
    // The given caption is used only when attributes come with the image. Without them the layer
    // takes the default name.
    EXPECT_EQ(layer.Caption(), c.attr ? "コピー" : "レイヤー2");
    EXPECT_EQ(EventKinds(f, mark), std::vector<std::string>{"12,4"});
    ASSERT_TRUE(f.Undo1());
    // A single undo restores the whole stack. Redo then brings the second layer back.
    EXPECT_EQ(Picture(f.paper), before);
    ASSERT_TRUE(f.Redo1());
    EXPECT_EQ(f.paper.getLayerCount(), 2);
  }
}

// The mode byte maps onto the layer mode, the locked flag becomes MaskProtected, and the
// transparency byte of 200 becomes the opacity.
TEST(PaperPaste, LayerAttributes) {
  struct Case {
    uint8_t mode;
    uint16_t flags;
    TLayerMode wantMode;
    bool visible, locked;
  };
  // 23 names no mode: the last of the 23 stands for anything above.
  const Case cases[] = {
      {LM_MUL, 0, LM_MUL, true, false},
      {23, SClipLayerAttr::kFlagLocked, TLayerMode(22), true, true},
      {255, 0, TLayerMode(22), true, false},
  };
  for (const Case& c : cases) {
    SEventPaper f(64, 64);
    SClipLayerAttr a = Attr({0, 0}, c.flags, {0, 0}, c.mode);
    const auto image = Filled(8, 8, kBlue);
    // An empty caption and record set to false, so only the layer's state is checked here.
    ASSERT_TRUE(f.paper.eventPasteNewLayer(*f.Flow(), *image, &a, u"", false));
    const CLayerData& layer = f.Layer(1);
    EXPECT_EQ(layer.Mode(), c.wantMode);
    EXPECT_EQ(layer.Opacity(), 200);
    EXPECT_EQ(layer.Visible(), c.visible);
    EXPECT_EQ(layer.MaskProtected(), c.locked);
  }
}

TEST(PaperPaste, IntoLayerCopiesWhatFitsAndUndoes) {
  SEventPaper f(64, 48);
  const SStackPicture before = Picture(f.paper);
  const uint32_t mark = f.Mark();
  const auto image = Filled(100, 20, kBlue);
  // The 100 x 20 image goes into the 64 x 48 layer 0. Columns 64 to 99 fall outside the layer and
  // are dropped.
  ASSERT_TRUE(f.paper.eventLayerPaste(*f.Flow(), 0, *image, nullptr, u"", true));
  EXPECT_EQ(f.Layer(0).Image()->getColor(63, 19), kBlue);
  // Row 20 lies below the 20-row image, so it keeps the layer's old content.
  EXPECT_NE(f.Layer(0).Image()->getColor(0, 20), kBlue);
  EXPECT_EQ(EventKinds(f, mark), std::vector<std::string>{"12,3"});
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(f.paper), before);

  // Outside the stack nothing happens.
  const SHistory history = History(f);
  // The paper has one layer, so index 1 is past the end and -1 is before the start. Both are
  // refused, and the history snapshot shows nothing was recorded.
  EXPECT_FALSE(f.paper.eventLayerPaste(*f.Flow(), 1, *image, nullptr, u"", true));
  EXPECT_FALSE(f.paper.eventLayerPaste(*f.Flow(), -1, *image, nullptr, u"", true));
  EXPECT_EQ(History(f), history);
}

// ---------------------------------------------------------------------------
// Masks

TEST(PaperPaste, MaskBecomesCurrentAndShown) {
  SEventPaper f(64, 64);
  const int32_t masksBefore = f.paper.getMaskCount();
  const int32_t currentBefore = f.paper.getActiveMaskIndex();
  TChannel channel(16, 8);
  sBox all{{{0, 0, 16, 8}}};
  ASSERT_TRUE(channel.fillBox(all, 255));
  const uint32_t mark = f.Mark();
  // Inserting at masksBefore appends the mask at the end of the list. The offset (-4, -2) moves
  // the channel 4 right and 2 down on the paper.
  ASSERT_TRUE(f.paper.eventPasteMask(masksBefore, &channel, TPoint{-4, -2}, u"選択", true));
  EXPECT_EQ(f.paper.getMaskCount(), masksBefore + 1);
  EXPECT_EQ(f.paper.getActiveMaskIndex(), masksBefore);
  EXPECT_TRUE(f.paper.isMaskEnable());
  EXPECT_TRUE(f.paper.isMaskVisible());
  const CMaskData* mask = f.paper.getActiveMaskData();
  EXPECT_EQ(mask->Caption(), "選択");
  // Mask pixel (x - 4, y - 2) covers paper pixel (x, y).
  EXPECT_EQ(mask->getMaskValue(4 + 15, 2 + 7), 255);
  // getMaskValue returns -1 outside the pasted channel: just past its right edge at 4 + 16, and
  // just before its origin at (3, 2).
  EXPECT_EQ(mask->getMaskValue(4 + 16, 2 + 7), -1);
  EXPECT_EQ(mask->getMaskValue(3, 2), -1);
  EXPECT_EQ(EventKinds(f, mark), std::vector<std::string>{"13,33"});
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getMaskCount(), masksBefore);
  // Undo removes the mask and also gives the active index back to the mask that was active before.
  EXPECT_EQ(f.paper.getActiveMaskIndex(), currentBefore);
  ASSERT_TRUE(f.Redo1());
  // Redo restores the same object, not a copy.
  EXPECT_EQ(f.paper.getActiveMaskData(), mask);

  // A null channel is refused. So is an index of count + 1, because the count itself is the
  // largest index that appends.
  EXPECT_FALSE(f.paper.eventPasteMask(0, nullptr, TPoint{0, 0}, u"", true));
  EXPECT_FALSE(f.paper.eventPasteMask(f.paper.getMaskCount() + 1, &channel, TPoint{0, 0}, u"", true));
}

// Without room for the undo record the pasted mask stays, the history is
// cleared, and no record is left referring to it.
TEST(PaperPaste, MaskWithoutUndoRoomClearsTheHistory) {
  SEventPaper f(32, 32);
  // This recorded layer add makes the undo history non-empty, so the test can see it being
  // cleared.
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, true));
  ASSERT_GT(f.Undo().getUndoCnt(), 0);
  TChannel channel(4, 4);
  sBox all{{{0, 0, 4, 4}}};
  ASSERT_TRUE(channel.fillBox(all, 255));
  const int32_t masks = f.paper.getMaskCount();
  // The gate makes the undo list refuse new records. The previous gate is returned and put back
  // right after the paste, before any check, so later tests still see the usual behaviour.
  const auto previous = detail::SetUndoListGate([] { return false; });
  const bool pasted = f.paper.eventPasteMask(0, &channel, TPoint{0, 0}, u"", true);
  detail::SetUndoListGate(previous);
  EXPECT_TRUE(pasted);
  EXPECT_EQ(f.paper.getMaskCount(), masks + 1);
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 0);
  // The whole history is cleared, including the earlier layer add, so a single undo has nothing to
  // take back.
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
  EXPECT_FALSE(f.Undo1());
}

// ---------------------------------------------------------------------------
// Rulers

TEST(PaperPaste, RulerKeepsItsTitleAndUndoes) {
  SEventPaper f;
  // eventPasteNewRuler takes the unique_ptr by reference and takes ownership only when the paste
  // succeeds.
  std::unique_ptr<TRulerData> ruler = std::make_unique<TParallelData>(false);
  ruler->setTitle("方眼");
  const TRulerData* object = ruler.get();
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.eventPasteNewRuler(0, ruler, true));
  // On success the caller's pointer is left null. The paper now holds the same object, with its
  // title kept.
  EXPECT_EQ(ruler, nullptr);
  EXPECT_EQ(f.paper.getRulerData(0), object);
  EXPECT_EQ(object->FTitle, "方眼");
  EXPECT_EQ(f.paper.getActiveRulerIndex(), 0);
  // Only the last non-state packet is checked.
  EXPECT_EQ(EventKinds(f, mark).back(), "14,8");
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getRulerCount(), 0);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(f.paper.getRulerData(0), object);

  std::unique_ptr<TRulerData> other = std::make_unique<TParallelData>(false);
  // The list holds one ruler, so index 2 lies beyond the append position of 1. The paste is
  // refused and the ruler stays with the caller.
  EXPECT_FALSE(f.paper.eventPasteNewRuler(2, other, true));
  EXPECT_NE(other, nullptr);
}

// ---------------------------------------------------------------------------
// Text layers

TEST(PaperPaste, TextLayerWithoutCharacters) {
  SEventPaper f(64, 64);
  const SStackPicture before = Picture(f.paper);
  SBlkTextData block;
  block.pos = TPoint{3, 4};
  block.box = sBox{{{3, 4, 20, 10}}};
  // An empty font list. Its ownership passes to the new layer on success, and the list pointer is
  // compared by address.
  auto list = std::make_unique<TFontList>();
  const TFontList* object = list.get();
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.eventPasteNewTextLayer(Attr({0, 0}, 0), u"見出し", block, list, true));
  EXPECT_EQ(list, nullptr);
  const CLayerData& layer = f.Layer(1);
  EXPECT_EQ(layer.LayerType(), ltText);
  EXPECT_EQ(layer.textList(), object);
  EXPECT_EQ(layer.Caption(), "見出し");
  // The layer's text box takes its width of 20 from the block's box.
  EXPECT_EQ(layer.textBox().w, 20);
  EXPECT_EQ(f.paper.ActiveLayer(), 1);
  EXPECT_EQ(EventKinds(f, mark), std::vector<std::string>{"4,72"});
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(f.paper), before);
}

// A text layer with characters is drawn from their outlines and takes the
// block's alignment and direction; a character that cannot be drawn (a glyph
// box beyond the rasteriser's limits) refuses the paste, the list given back
// as it came and nothing recorded.
TEST(PaperPaste, TextLayerWithCharacters) {
  SEventPaper f(64, 64);
  const SStackPicture before = Picture(f.paper);
  const SHistory history = History(f);
  auto list = testsupport::HandText(u"Ab");
  // The second character's glyph box width is set to 5000, the case that refuses the paste.
  list->GetItem(1)->FFontData->FGlyphInfo.gmBlackBoxX = 5000;
  const TFontList* object = list.get();
  SBlkTextData block;
  block.pos = TPoint{4, 30};
  block.align = uint16_t(taCenter);
  block.vert = 1;
  EXPECT_FALSE(f.paper.eventPasteNewTextLayer(Attr({0, 0}, 0), u"", block, list, true));
  // On refusal, neither the block's alignment nor its direction is applied to the returned list.
  EXPECT_EQ(list.get(), object);
  EXPECT_EQ(list->FAlign, taLeft);
  EXPECT_FALSE(list->FVert);
  EXPECT_EQ(Picture(f.paper), before);
  EXPECT_EQ(History(f), history);

  // Width 5 makes the same list drawable again, so the second paste succeeds.
  list->GetItem(1)->FFontData->FGlyphInfo.gmBlackBoxX = 5;
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.eventPasteNewTextLayer(Attr({0, 0}, 0), u"", block, list, true));
  EXPECT_EQ(list, nullptr);
  const CLayerData& layer = f.Layer(1);
  ASSERT_EQ(layer.textList(), object);
  EXPECT_EQ(layer.textList()->FAlign, taCenter);
  EXPECT_TRUE(layer.textList()->FVert);
  ASSERT_NE(layer.GetTextImage(0), nullptr);
  EXPECT_GT(layer.GetTextImage(0)->Width(), 0);
  std::vector<std::string> kinds = f.KindsSince(mark);
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.back(), "4,72");
  // Exactly two state packets of kind 0,96 are among the packets this paste records.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "0,96"), 2);
}

// ---------------------------------------------------------------------------
// Layer lists

// A list as the clipboard hands it over, topmost first: a set of two members.
std::vector<std::unique_ptr<CLayerData>> SetOfTwo(const sSize& APaper) {
  std::vector<std::unique_ptr<CLayerData>> list;
  // Creates a paper-sized layer of the given type, names it and shows it. Unless the colour is
  // kClear, it also blits a 5 x 5 square at (2, 2) with opacity 255.
  const auto make = [&](eLayerType AType, const char* ATitle, Cardinal AColor) {
    auto layer = std::make_unique<CLayerData>(0, false);
    EXPECT_TRUE(layer->createLayer(APaper.x, APaper.y, LM_STD, AType));
    layer->SetCaption(ATitle);
    layer->SetVisible(true);
    if (AColor != kClear) {
      TPoint at{2, 2};
      const auto image = Filled(5, 5, AColor);
      sBox box{{{0, 0, 5, 5}}};
      EXPECT_TRUE(layer->bltFrom(*image, at, box, 255));
    }
    list.push_back(std::move(layer));
  };
  // The set end marker comes first and the begin marker last, with the two raster members between
  // them.
  make(ltSetEnd, "組", kClear);
  make(ltRaster, "上", kRed);
  make(ltRaster, "下", kBlue);
  make(ltSetBegin, CLayerMngr::kSetBeginTitle, kClear);
  // Each marker points at the other. The unpaired-markers case in LayerListRefusedWhole clears
  // both links.
  list.front()->SetLayerSetPair(list.back().get());
  list.back()->SetLayerSetPair(list.front().get());
  return list;
}

TEST(PaperPaste, LayerListLandsAboveTheActiveLayer) {
  SEventPaper f(32, 32);
  // A second layer is added unrecorded and layer 0 made active, so the list is pasted at index 1,
  // just above layer 0.
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
  ASSERT_TRUE(f.paper.EventLayerActive(f.Flow(), 0));
  const SStackPicture before = Picture(f.paper);
  auto list = SetOfTwo(f.paper.PaperSize());
  std::vector<const CLayerData*> objects;
  for (const auto& L : list) objects.push_back(L.get());
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.EventPasteLayers(list, 1, true));
  // A successful paste moves every layer out of the list, leaving it empty. Two layers plus four
  // gives six.
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(f.paper.getLayerCount(), 6);
  // Above layer 0, the topmost first in the list: 4 3 2 1.
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(f.paper.getLayerData(4 - k), objects[size_t(k)]);
  // The pair links still join the pasted markers, now at indices 4 and 1.
  EXPECT_EQ(f.Layer(4).LayerSetPair(), &f.Layer(1));
  EXPECT_EQ(f.Layer(1).LayerSetPair(), &f.Layer(4));
  // The topmost pasted layer, the end marker at 4, becomes active.
  EXPECT_EQ(f.paper.ActiveLayer(), 4);
  std::vector<int32_t> selected = f.paper.selectedLayerIndexList();
  std::sort(selected.begin(), selected.end());
  // The two members and the end marker are selected. The begin marker at 1 is not.
  EXPECT_EQ(selected, (std::vector<int32_t>{2, 3, 4}));
  // One pasted-layer record per layer before the paste itself.
  const std::vector<std::string> kinds = f.KindsSince(mark);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "0,97"), 4);
  EXPECT_EQ(kinds.back(), "4,119");
  ASSERT_TRUE(f.Undo1());
  // A single undo takes out all four layers. Redo puts the same objects back in the same order.
  EXPECT_EQ(Picture(f.paper), before);
  ASSERT_TRUE(f.Redo1());
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(f.paper.getLayerData(4 - k), objects[size_t(k)]);
}

TEST(PaperPaste, LayerListLinksRenumbered) {
  SEventPaper f(16, 16);
  ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
  // The existing layers use link numbers 1 and 3.
  f.Layer(0).setLinkIndex(1);
  f.Layer(1).setLinkIndex(3);
  std::vector<std::unique_ptr<CLayerData>> list;
  for (int32_t link : {3, 3, 5}) {
    auto layer = std::make_unique<CLayerData>(0, false);
    ASSERT_TRUE(layer->createLayer(16, 16, LM_STD, ltRaster));
    layer->setLinkIndex(link);
    list.push_back(std::move(layer));
  }
  // The list is pasted reversed, so list[0] lands at 4, list[1] at 3 and list[2] at 2. The two
  // layers that shared 3 now share 2, a number neither existing layer uses, so they do not join
  // existing group 3. The lone 5 becomes 0.
  ASSERT_TRUE(f.paper.EventPasteLayers(list, 2, false));
  EXPECT_EQ(f.Layer(4).getLinkIndex(), 2);
  EXPECT_EQ(f.Layer(3).getLinkIndex(), 2);
  EXPECT_EQ(f.Layer(2).getLinkIndex(), 0);
}

TEST(PaperPaste, LayerListRefusedWhole) {
  SEventPaper f(16, 16);
  const SStackPicture before = Picture(f.paper);
  const SHistory history = History(f);
  struct Case {
    const char* name;
    // Each case spoils a new SetOfTwo list. record and dst are the arguments passed to
    // EventPasteLayers.
    std::function<void(std::vector<std::unique_ptr<CLayerData>>&)> spoil;
    bool record;
    int32_t dst;
  };
  const Case cases[] = {
      {"a layer of no known kind", [](auto& l) { l[2]->SetLayerType(ltMax); }, true, 1},
      {"unpaired markers",
       [](auto& l) {
         l.front()->SetLayerSetPair(nullptr);
         l.back()->SetLayerSetPair(nullptr);
       },
       true, 1},
      {"a destination outside the stack", [](auto&) {}, true, 2},
      {"a replayed text layer with characters",
       [](auto& l) {
         l[1]->SetLayerType(ltText);
         auto list = std::make_unique<TFontList>();
         list->Add(std::make_unique<TEditTextData>());
         (void)l[1]->setTextList(std::move(list));
       },
       false, 1},
      {"a replayed text layer whose text would need a huge text image",
       [](auto& l) {
         l[1]->SetLayerType(ltText);
         auto list = testsupport::HandText(u"Ab");
         // A glyph origin of 4000000 would need a text image of that width.
         list->GetItem(1)->FFontData->FGlyphInfo.gmptGlyphOrigin.x = 4000000;
         (void)l[1]->setTextList(std::move(list));
       },
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = SetOfTwo(f.paper.PaperSize());
    c.spoil(list);
    EXPECT_FALSE(f.paper.EventPasteLayers(list, c.dst, c.record));
    // On refusal, all four layers stay in the caller's list, and neither the stack nor the history
    // changes.
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(Picture(f.paper), before);
    EXPECT_EQ(History(f), history);
  }
  std::vector<std::unique_ptr<CLayerData>> none;
  // An empty list is refused.
  EXPECT_FALSE(f.paper.EventPasteLayers(none, 0, true));
}

// ---------------------------------------------------------------------------
// A packet the recorder cannot take: each paste is taken back whole.

TEST(PaperPaste, PacketFailureLeavesEverythingAsItWas) {
  SEventPaper f(32, 32);
  TChannel channel(4, 4);
  sBox all{{{0, 0, 4, 4}}};
  ASSERT_TRUE(channel.fillBox(all, 255));
  const auto image = Filled(10, 10, kRed);
  const SClipLayerAttr attr = Attr({0, 0}, 0);
  struct Case {
    const char* name;
    std::function<bool(SEventPaper&)> paste;
  };
  const Case cases[] = {
      {"new layer",
       [&](SEventPaper& p) {
         return p.paper.eventPasteNewLayer(*p.Flow(), *image, &attr, kOverlongTitle, true);
       }},
      {"into a layer",
       [&](SEventPaper& p) {
         return p.paper.eventLayerPaste(*p.Flow(), 0, *image, &attr, kOverlongTitle, true);
       }},
      {"mask",
       [&](SEventPaper& p) {
         return p.paper.eventPasteMask(0, &channel, TPoint{0, 0}, kOverlongTitle, true);
       }},
      {"text layer",
       [&](SEventPaper& p) {
         auto list = std::make_unique<TFontList>();
         SBlkTextData block;
         const bool ok =
             p.paper.eventPasteNewTextLayer(attr, kOverlongTitle, block, list, true);
         // The failed paste leaves the font list with the caller.
         EXPECT_NE(list, nullptr);
         return ok;
       }},
      {"ruler without a record of its kind",
       [&](SEventPaper& p) {
         std::unique_ptr<TRulerData> ruler = std::make_unique<TPerspectiveData>(false);
         const bool ok = p.paper.eventPasteNewRuler(0, ruler, true);
         EXPECT_NE(ruler, nullptr);
         return ok;
       }},
      {"layer list",
       [&](SEventPaper& p) {
         auto list = SetOfTwo(p.paper.PaperSize());
         // The overlong caption goes on one member. Both members get link 7, which would be
         // renumbered if the paste went through.
         list[1]->SetCaption(std::string(40000, 'x'));
         list[1]->setLinkIndex(7);
         list[2]->setLinkIndex(7);
         const bool ok = p.paper.EventPasteLayers(list, 1, true);
         EXPECT_EQ(list.size(), 4u);
         // Link 7 is still there, so the caller's layers are not renumbered when the paste fails.
         EXPECT_EQ(list[1]->getLinkIndex(), 7);
         return ok;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own new paper. Masks, active mask and ruler count are snapshotted beside
    // the stack and history, because some pastes change only those.
    SEventPaper p(32, 32);
    const SStackPicture before = Picture(p.paper);
    const SHistory history = History(p);
    const int32_t masks = p.paper.getMaskCount();
    const int32_t mask = p.paper.getActiveMaskIndex();
    const int32_t rulers = p.paper.getRulerCount();
    EXPECT_FALSE(c.paste(p));
    EXPECT_EQ(Picture(p.paper), before);
    EXPECT_EQ(History(p), history);
    EXPECT_EQ(p.paper.getMaskCount(), masks);
    EXPECT_EQ(p.paper.getActiveMaskIndex(), mask);
    EXPECT_EQ(p.paper.getRulerCount(), rulers);
  }
}

}  // namespace
}  // namespace paper_paste_test
