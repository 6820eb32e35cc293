/*
 * Exercises the mask list CMaskMngr and its mask records CMaskData: list editing and captions,
 * paper and level coordinates, thumbnails, combining a channel with a mask, shrinking, cutting,
 * inverting, binding, rescaling and mirroring. Masks are built from row-by-row grids with MaskOf
 * and placed by viewPos, where paper point p reads mask point p + viewPos. They are inspected
 * through ValuesOnPaper, RectOf and the tile Snapshot. Where pixels are set directly through
 * Image(), updateMipmap rebuilds the reduced levels before ExpectLevelsFollow compares them.
 * Failure paths run inside NoTileMemory scopes and are observed through WarningCollector, the
 * debug sink and the cursor hooks.
 */
#include "main/document/mask2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/document/Paper.h"
#include "main/document/previewLimits.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"
#include "platform/system/system.h"
#include "support/tiles.h"

namespace {

using testsupport::NoTileMemory;

using Grid = std::vector<std::vector<int32_t>>;

// Cursor identifiers shown and (negated) handles restored, in order.
std::vector<int32_t> gCursorCalls;

// A mask of rows.size() rows whose values are given row by row, levels built.
std::unique_ptr<CMaskData> MaskOf(const Grid& rows, TPoint viewPos, int32_t index = 0) {
  // Width comes from the first row and height from the row count, so the rows are expected to be
  // equally long and the grid non-empty.
  auto mask =
      std::make_unique<CMaskData>(index, int32_t(rows.front().size()), int32_t(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      mask->Image()->setPixel(int32_t(x), int32_t(y), Cardinal(rows[y][x]));
  // The pixels are all set first; updateMipmap then rebuilds levels 1 and up from level 0, so
  // ExpectLevelsFollow holds on the returned mask.
  mask->Image()->shrinkMemory();
  mask->updateMipmap();
  // viewPos touches no pixels: paper (x, y) reads mask (x + viewPos.x, y + viewPos.y), so {-4, 2}
  // puts mask (0, 0) at paper (4, -2).
  mask->viewPos = viewPos;
  return mask;
}

// A channel of the given rows.
std::unique_ptr<TChannel> ChannelOf(const Grid& rows) {
  // Values are written straight into the channel's bytes through seek, so each one is truncated to
  // uint8_t.
  auto ch = std::make_unique<TChannel>(int32_t(rows.front().size()), int32_t(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      *ch->seek(int32_t(x), int32_t(y)) = uint8_t(rows[y][x]);
  return ch;
}

// The mask's values over its whole rectangle on the paper, row by row.
Grid ValuesOnPaper(const CMaskData& mask) {
  // getMaskRect gives the rectangle in paper coordinates and getMaskValue reads at paper points,
  // so the grid is the mask's own pixels row by row, whatever its viewPos.
  sRect r;
  mask.getMaskRect(r);
  Grid g;
  for (int32_t y = r.y0; y < r.y1; ++y) {
    g.emplace_back();
    for (int32_t x = r.x0; x < r.x1; ++x)
      g.back().push_back(mask.getMaskValue(x, y));
  }
  return g;
}

// Returns the paper rectangle so it can be passed directly into ExpectRect.
sRect RectOf(const CMaskData& mask) {
  sRect r;
  mask.getMaskRect(r);
  return r;
}

// x1 and y1 are exclusive ends, as the loops in ValuesOnPaper use them.
void ExpectRect(const sRect& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  EXPECT_EQ(r.x0, x0);
  EXPECT_EQ(r.y0, y0);
  EXPECT_EQ(r.x1, x1);
  EXPECT_EQ(r.y1, y1);
}

// Everything a reader of the tiles could see: per level and tile the commit
// flag, the background and the whole tile memory.
struct TileSnapshot {
  // When false the tile has no memory of its own and bg alone describes it.
  bool commit;
  // The background value read for an uncommitted tile.
  Cardinal bg;
  // Empty for uncommitted tiles.
  std::vector<uint8_t> bytes;
  // Defaulted equality compares all three fields, so two snapshots match only if commit state,
  // background and bytes agree tile for tile.
  bool operator==(const TileSnapshot&) const = default;
};

// Walks levels 0 to kLevelCount - 1 and each level's tile array in order, so snapshots of the same
// mask line up index by index.
std::vector<TileSnapshot> Snapshot(const CMaskData& mask) {
  std::vector<TileSnapshot> s;
  for (int32_t level = 0; level < CMaskData::kLevelCount; ++level) {
    const CBlockVCH* img = mask.GetMipmap(level);
    for (int32_t i = 0; i < img->getBlockCount(); ++i) {
      const SBlockPack& p = img->getBlockBase()[i];
      TileSnapshot t{p.commit, p.bgCol.all, {}};
      // vAddr is only read for committed tiles; vLength bytes are the whole tile memory, not just
      // the pixels in use.
      if (p.commit) t.bytes.assign(p.vAddr, p.vAddr + p.vLength);
      s.push_back(std::move(t));
    }
  }
  return s;
}

// The reduced levels follow level 0: every value of level k + 1 is the
// bitwise or of its four values at level k (values outside a level read 0).
void ExpectLevelsFollow(const CMaskData& mask) {
  // Each level is checked against the one below, starting at 1, so the whole chain is verified
  // from level 0 up.
  for (int32_t k = 1; k < CMaskData::kLevelCount; ++k) {
    const CBlockVCH& lo = *mask.GetMipmap(k - 1);
    const CBlockVCH& hi = *mask.GetMipmap(k);
    // Sizes halve and round up: 130 gives 65, and 65 gives 33.
    ASSERT_EQ(hi.Width(), (lo.Width() + 1) >> 1);
    ASSERT_EQ(hi.Height(), (lo.Height() + 1) >> 1);
    for (int32_t y = 0; y < hi.Height(); ++y)
      for (int32_t x = 0; x < hi.Width(); ++x) {
        // The four source pixels of (x, y) are (2x, 2y) to (2x + 1, 2y + 1). At an odd edge, the
        // pixels past the end read 0, so an edge value is the or of the pixels that exist.
        const Cardinal v = lo.pixelGet2(2 * x, 2 * y) | lo.pixelGet2(2 * x + 1, 2 * y) |
                           lo.pixelGet2(2 * x, 2 * y + 1) | lo.pixelGet2(2 * x + 1, 2 * y + 1);
        ASSERT_EQ(hi.pixelGet2(x, y), v) << "level " << k << " at " << x << "," << y;
      }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The list

TEST(MaskMngrList, NewListCaptionsAndCurrentIndex) {
  // CMaskMngr takes the paper and a number, 16 here. A new list holds one imageless mask at index
  // 0, with the first numbered caption.
  TPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 16);
  ASSERT_EQ(list.getMaskCount(), 1);
  EXPECT_EQ(list.getCurIndex(), 0);
  // The caption's number comes from a counter in the list; the insertions below show it rising.
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク1");
  EXPECT_FALSE(list.getMask(0)->hasMask());
  // -1 when no mask in the list has an image.
  EXPECT_EQ(list.findLastIndexMaskImage(), -1);

  // The counter only grows: a deleted mask's number is not given again.
  EXPECT_EQ(list.insertMask(2), -1) << "past the end";
  EXPECT_EQ(list.getMaskCount(), 1);
  EXPECT_EQ(list.insertMask(-1), 0) << "i < 0 means curIndex";
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク2");
  std::unique_ptr<CMaskData> old;
  // removeMask hands the removed record to the caller through old.
  ASSERT_TRUE(list.removeMask(0, old));
  EXPECT_EQ(old->Caption(), "マスク2");
  EXPECT_EQ(list.insertMask(0), 0);
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク3");
  // After three numbered captions, resetTotalNum(0) returns 3, and the next insertion gets the
  // first number again.
  EXPECT_EQ(list.resetTotalNum(0), 3);
  EXPECT_EQ(list.insertMask(0), 0);
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク1");

  // setCurIndex (count) appends an untitled empty mask; count + 1 is refused.
  const int32_t count = list.getMaskCount();
  // Asking for index count is granted by appending an empty record; the return value is the new
  // current index.
  EXPECT_EQ(list.setCurIndex(count), count);
  EXPECT_EQ(list.getMaskCount(), count + 1);
  EXPECT_EQ(list.getMask(count)->Caption(), "");
  EXPECT_EQ(list.getMask(count)->getIndex(), count);
  // count + 2 lies beyond the new end at count + 1, so nothing is appended and the current index
  // stays at count.
  EXPECT_EQ(list.setCurIndex(count + 2), count);
  EXPECT_EQ(list.getMaskCount(), count + 1);

  // Removing the current last mask pulls the current index back.
  ASSERT_TRUE(list.removeMask(count, old));
  // The current index was count, the removed last position, so it falls back to count - 1.
  EXPECT_EQ(list.getCurIndex(), count - 1);
  // Index count no longer exists after the removal.
  EXPECT_FALSE(list.removeMask(count, old));
  // deleteAll returns how many masks it removed and leaves no current index.
  EXPECT_EQ(list.deleteAll(), count);
  EXPECT_EQ(list.getCurIndex(), -1);
  EXPECT_FALSE(list.hasMask());
  EXPECT_FALSE(list.hasActiveMask());
}

TEST(MaskMngrList, InsertMoveDuplicateReplaceRenumber) {
  TPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 16);
  list.insertMask(0);  // titled "マスク2"; the first mask moves to 1
  ASSERT_EQ(list.getMaskCount(), 2);
  auto image = MaskOf({{1, 2}, {3, 4}}, {0, 0});
  image->SetCaption("img");
  const int32_t imageID = image->getUniqueID();
  // Inserting at the count appends. On success the unique_ptr is moved from and left null.
  EXPECT_EQ(list.insertMask(2, std::move(image)), 2);
  EXPECT_EQ(image, nullptr);
  // The image mask at 2 is the last one with an image; the two numbered masks before it have none.
  EXPECT_EQ(list.findLastIndexMaskImage(), 2);
  // Each insertion renumbers getIndex to match the list position.
  for (int32_t i = 0; i < list.getMaskCount(); ++i)
    EXPECT_EQ(list.getMask(i)->getIndex(), i);

  // An insertion past the end fails and leaves the mask with the caller.
  auto spare = std::make_unique<CMaskData>(9);
  EXPECT_EQ(list.insertMask(7, std::move(spare)), -1);
  ASSERT_NE(spare, nullptr);

  // The copy takes position i with the same title and a new ID.
  EXPECT_EQ(list.duplicateMask(2), 2);
  ASSERT_EQ(list.getMaskCount(), 4);
  // The source is pushed from 2 to 3 and keeps its ID.
  EXPECT_EQ(list.getMask(3)->getUniqueID(), imageID);
  EXPECT_NE(list.getMask(2)->getUniqueID(), imageID);
  EXPECT_EQ(list.getMask(2)->Caption(), "img");
  EXPECT_EQ(list.getMask(2)->getMaskValue(1, 1), 4);
  // A deep copy: changing it leaves the source alone.
  list.getMask(2)->Image()->setPixel(1, 1, 77);
  EXPECT_EQ(list.getMask(3)->getMaskValue(1, 1), 4);

  // moveMask(0, 3) brings the mask at 3 to 0 and returns the new position; the masks at both ends
  // are renumbered.
  EXPECT_EQ(list.moveMask(0, 3), 0);
  EXPECT_EQ(list.getMask(0)->getUniqueID(), imageID);
  EXPECT_EQ(list.getMask(0)->getIndex(), 0);
  EXPECT_EQ(list.getMask(3)->getIndex(), 3);
  // Moving to the same position returns -1, as does using index 4 in a four-mask list.
  EXPECT_EQ(list.moveMask(1, 1), -1);
  EXPECT_EQ(list.moveMask(4, 1), -1);

  // deleteMask leaves an empty mask carrying the old title.
  std::unique_ptr<CMaskData> old;
  // The record at 0 goes out through old and is replaced by an imageless record with the same
  // caption.
  ASSERT_TRUE(list.deleteMask(0, old));
  EXPECT_EQ(old->getUniqueID(), imageID);
  EXPECT_FALSE(list.getMask(0)->hasMask());
  EXPECT_EQ(list.getMask(0)->Caption(), "img");

  // The swapping replaceMask hands back what it displaced; an index past the
  // end appends.
  ASSERT_TRUE(list.replaceMask(0, std::move(old), old));
  EXPECT_EQ(list.getMask(0)->getUniqueID(), imageID);
  EXPECT_FALSE(old->hasMask());
  // replaceAt returns the displaced record. At 99 nothing is displaced: the record is appended,
  // and the count goes from 4 to 5.
  EXPECT_EQ(list.replaceAt(99, std::move(old)), nullptr);
  EXPECT_EQ(list.getMaskCount(), 5);

  // copyMask(4, 0, old) writes a copy of mask 0 at 4 with a new ID and hands the displaced record
  // back in old. Index 5 is past the end.
  EXPECT_TRUE(list.copyMask(4, 0, old));
  EXPECT_EQ(list.getMask(4)->Caption(), "img");
  EXPECT_NE(list.getMask(4)->getUniqueID(), imageID);
  EXPECT_FALSE(list.copyMask(5, 0, old));
}

TEST(MaskMngrList, AddCaptions) {
  const struct {
    int32_t type;
    const char* text;
  } cases[] = {{matNew, "選択範囲をコピー(&C)"},
               {matAdd, "選択範囲に加える(&A)"},
               {matSub, "選択範囲から取り除く(&R)"},
               {matAnd, "共通部分に置き換える(&E)"},
               {4, ""},
               {-1, ""}};
  // text starts as "x", so the empty results for type 4 and -1 show the caption is cleared, not
  // left alone.
  for (const auto& c : cases) {
    std::string text = "x";
    GetMaskAddCaption(c.type, text);
    EXPECT_EQ(text, c.text) << c.type;
  }
}

TEST(MaskMngrList, ExtendSizeAndInsidePaper) {
  TPaper paper;
  paper.m_paperSize = {10, 8};
  // Paper = mask - viewPos. A 4 x 4 mask at {-6, -4} sits on (6, 4)..(10, 8) and fits the 10 x 8
  // paper, while {-7, -4} reaches x = 11 and extends.
  CMaskMngr list(&paper, 4);
  const struct {
    int32_t w, h;
    TPoint viewPos;
    bool extends;
  } cases[] = {
      {10, 8, {0, 0}, false}, {4, 4, {-6, -4}, false}, {4, 4, {-7, -4}, true},
      {4, 4, {-6, -5}, true}, {4, 4, {1, 0}, true},    {4, 4, {0, 1}, true},
      {11, 8, {0, 0}, true},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CMaskData> old;
    // Each case swaps in a fresh record at 0, so no viewPos carries over from the previous case.
    ASSERT_TRUE(list.replaceMask(0, std::make_unique<CMaskData>(0, c.w, c.h), old));
    list.getMask(0)->viewPos = c.viewPos;
    EXPECT_EQ(list.hasExtendSize(-1, paper.m_paperSize), c.extends)
        << c.w << "x" << c.h << " at " << c.viewPos.x << "," << c.viewPos.y;
    sRect r;
    // getMaskRect on the list returns true exactly when the mask lies inside the paper, the
    // opposite of hasExtendSize in each case here.
    EXPECT_EQ(list.getMaskRect(list.getMask(0), r), !c.extends);
  }
  std::unique_ptr<CMaskData> old;
  list.replaceMask(0, std::make_unique<CMaskData>(0), old);
  EXPECT_FALSE(list.hasExtendSize(-1, paper.m_paperSize)) << "an empty mask reaches nowhere";
}

// ---------------------------------------------------------------------------
// The mask record

TEST(MaskData, EmptyAndSizedMasks) {
  // CMaskData(3) makes a record with no image: no levels, a 1 x 1 preview, -1 at every point and
  // no memory.
  CMaskData empty(3);
  EXPECT_FALSE(empty.hasMask());
  EXPECT_FALSE(CMaskData::hasMask(nullptr));
  EXPECT_EQ(empty.Image(), nullptr);
  EXPECT_EQ(empty.GetMipmap(0), nullptr);
  EXPECT_EQ(empty.Preview().Width(), 1);
  EXPECT_EQ(empty.Preview().Height(), 1);
  EXPECT_EQ(empty.getMaskValue(0, 0), -1);
  EXPECT_EQ(empty.calcMemSize(), 0u);
  // Copying an imageless record still gives it a new unique ID.
  CMaskData copyOfEmpty(empty);
  EXPECT_FALSE(copyOfEmpty.hasMask());
  EXPECT_NE(copyOfEmpty.getUniqueID(), empty.getUniqueID());

  // Levels halve with rounding up and share the 64-pixel grid.
  CMaskData m(0, 130, 65);
  ASSERT_TRUE(m.hasMask());
  // 130 x 65 spans 3 x 2 tiles of 64 at level 0. Each level halves both the size and the tile
  // side, so the count stays 3 x 2: at level 4, 9 over 4 rounds up to 3 and 5 over 4 to 2.
  const int32_t sizes[5][3] = {{130, 65, 64}, {65, 33, 32}, {33, 17, 16}, {17, 9, 8}, {9, 5, 4}};
  for (int32_t k = 0; k < 5; ++k) {
    const CBlockVCH* level = m.GetMipmap(k);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Width(), sizes[k][0]);
    EXPECT_EQ(level->Height(), sizes[k][1]);
    EXPECT_EQ(level->BlockUnitSize(), sizes[k][2]);
    EXPECT_EQ(level->RepeatSize().x, 3);
    EXPECT_EQ(level->RepeatSize().y, 2);
  }
  // Only levels 0 to 4 exist.
  EXPECT_EQ(m.GetMipmap(5), nullptr);
  EXPECT_EQ(m.GetMipmap(-1), nullptr);
  EXPECT_EQ(m.calcMemSize(), 0u) << "a new mask holds no tile memory";

  // A size that is not positive leaves the mask empty without a warning; one
  // that cannot be had warns.
  WarningCollector warnings;
  // m had an image before this call; a failed createMask leaves the record with none.
  EXPECT_FALSE(m.createMask(0, 5));
  EXPECT_FALSE(m.hasMask());
  EXPECT_EQ(warnings.count(), 0);
  // INT32_MAX squared cannot be allocated. The exception is caught, reported once as a warning,
  // and the call returns false.
  EXPECT_FALSE(m.createMask(INT32_MAX, INT32_MAX));
  EXPECT_FALSE(m.hasMask());
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "CMaskData::createMask: exception!");
}

TEST(MaskData, ValuesLevelOriginsAndEffect) {
  // viewPos {-4, 2} places the 3 x 2 mask on paper (4, -2)..(7, 0).
  auto m = MaskOf({{0, 128, 255}, {7, 8, 9}}, {-4, 2});
  // Paper (x, y) is mask (x - 4, y + 2).
  EXPECT_EQ(m->getMaskValue(4, -2), 0);
  EXPECT_EQ(m->getMaskValue(5, -2), 128);
  EXPECT_EQ(m->getMaskValue(6, -1), 9);
  // Points just outside that rectangle on each side read -1.
  EXPECT_EQ(m->getMaskValue(3, -2), -1);
  EXPECT_EQ(m->getMaskValue(7, -2), -1);
  EXPECT_EQ(m->getMaskValue(4, 0), -1);

  // Origins at the levels are rounded away from zero; levels clamp to 0..4.
  m->viewPos = {5, -5};
  // Each row is level, x origin, y origin. 5 / 2 = 2.5 gives 3, 5 / 4 = 1.25 gives 2, and 5 / 8
  // and 5 / 16 give 1; -5 gives -3, -2, -1, -1. Level -1 acts as 0 and level 9 as 4.
  const int32_t expected[][3] = {{-1, 5, -5}, {0, 5, -5}, {1, 3, -3}, {2, 2, -2},
                                 {3, 1, -1},  {4, 1, -1}, {9, 1, -1}};
  for (const auto& e : expected) {
    EXPECT_EQ(m->getViewX(e[0]), e[1]) << "level " << e[0];
    EXPECT_EQ(m->getViewY(e[0]), e[2]) << "level " << e[0];
  }
  m->viewPos = {-4, 2};
  // Level 1 of a 3 x 2 mask is 2 x 1: (0 | 128 | 7 | 8, 255 | 9); origin
  // (-2, 1).
  EXPECT_EQ(m->getMaskValue(2, -1, 1), 0 | 128 | 7 | 8);
  // At level 1 the origin is (-2, 1), so paper (2, -1) is level pixel (0, 0) and paper (3, -1) is
  // (1, 0). The latter covers mask columns 2 and 3, and only column 2 exists.
  EXPECT_EQ(m->getMaskValue(3, -1, 1), 255 | 9);
  // Paper (4, -1) is level pixel (2, 0), past the 2-pixel width, and reads 0 here where level 0
  // gives -1.
  EXPECT_EQ(m->getMaskValue(4, -1, 1), 0);
  EXPECT_EQ(m->getMaskValue(2, -1, 5), 0);
  ExpectLevelsFollow(*m);

  // effectMask works in mask coordinates: a * m * 32897 >> 23.
  EXPECT_EQ(m->effectMask(1, 0, 200), 100u);  // 200 * 128 * 32897 >> 23
  // Mask points outside the 3 x 2 image give 0 instead of scaling a.
  EXPECT_EQ(m->effectMask(-1, 0, 255), 0u);
  EXPECT_EQ(m->effectMask(3, 0, 255), 0u);
  EXPECT_EQ(m->effectMask(0, 2, 255), 0u);
  for (uint32_t a = 0; a <= 255; ++a) {
    // 32897 / 2^23 is close to 1 / 255, so m = 255 keeps each a from 0 to 255 exactly: 255 * 255 *
    // 32897 >> 23 = 255.
    EXPECT_EQ(m->effectMask(2, 0, a), a) << "m = 255 keeps a";
    EXPECT_EQ(m->effectMask(0, 0, a), 0u) << "m = 0 gives 0";
  }
  // An uncommitted tile gives its background as m.
  CMaskData bg(0, 64, 64);
  // A 64 x 64 mask is a single tile. Filling it whole with 255 leaves it uncommitted, with 255 as
  // its background, which effectMask then reads as m.
  sBox all{0, 0, 64, 64};
  bg.Image()->fillArea(all, 255);
  ASSERT_FALSE(bg.Image()->getBlockBase()->commit);
  // Both the plain and the NC forms return a unchanged at m = 255.
  EXPECT_EQ(bg.effectMask(10, 10, 17), 17u);
  EXPECT_EQ(bg.effectMaskNC(10, 10, 17), 17u);
}

TEST(MaskData, EnabledRectangles) {
  // Paper = mask - viewPos, so this 200 x 100 mask covers paper (-50, 10)..(150, 110).
  CMaskData m(0, 200, 100);
  m.viewPos = {50, -10};
  sRect r;
  // A fresh mask has neither a non-zero value nor a committed tile, so both searches fail.
  EXPECT_FALSE(m.getMaskEnbRect(r)) << "no non-zero value";
  EXPECT_FALSE(m.getMaskEnbBlkRect(r)) << "no committed tile";
  m.Image()->setPixel(70, 20, 3);
  m.Image()->setPixel(130, 30, 3);
  ASSERT_TRUE(m.getMaskEnbRect(r));
  // Mask (70, 20) and (130, 30) are paper (20, 30) and (80, 40); the rectangle ends one past the
  // last.
  ExpectRect(r, 20, 30, 81, 41);
  ASSERT_TRUE(m.getMaskEnbBlkRect(r));
  // Tiles (1, 0) and (2, 0): mask x 64..192, y 0..64.
  ExpectRect(r, 14, 10, 142, 74);
  ExpectRect(RectOf(m), -50, 10, 150, 110);
}

TEST(MaskData, Thumbnail) {
  CMaskData m(0, 4, 4);
  const struct {
    int32_t pw, ph, w, h;
  } cases[] = {{1000, 10, 64, 1},
               {10, 1000, 1, 64},
               {100, 100, 64, 64},
               {200, 100, 64, 32},
               {100, 200, 32, 64}};
  for (const auto& c : cases) {
    // resizePreview fits the paper's shape into 64 x 64, keeping the aspect ratio. 200 x 100 gives
    // 64 x 32, and 1000 x 10 gives 64 x 0.64, which comes out as 1.
    ASSERT_TRUE(m.resizePreview(c.pw, c.ph, 64, 64));
    EXPECT_EQ(m.Preview().Width(), c.w) << c.pw << "x" << c.ph;
    EXPECT_EQ(m.Preview().Height(), c.h) << c.pw << "x" << c.ph;
  }
  // The same size again keeps the pixels.
  m.Preview().pixelAt(0, 0)->all = 0x12345678u;
  // Same size as the last case, so the pixel written above survives.
  ASSERT_TRUE(m.resizePreview(100, 200, 64, 64));
  EXPECT_EQ(m.Preview().pixelAt(0, 0)->all, 0x12345678u);
  // A zero paper size or a zero limit is refused.
  EXPECT_FALSE(m.resizePreview(0, 200, 64, 64));
  EXPECT_FALSE(m.resizePreview(100, 200, 0, 64));

  // The list's limit: a 100 x 50 paper gives L x L / 2.
  ASSERT_TRUE(m.makePreview(100, 50));
  EXPECT_EQ(m.Preview().Width(), kMaskListPreviewMax);
  EXPECT_EQ(m.Preview().Height(), kMaskListPreviewMax * 50 / 100);

  // A mask covering the left half of a 128 x 64 paper: the left half of the
  // thumbnail is white, the right half black; alpha 0.
  CMaskData half(0, 64, 64);
  // The 64 x 64 mask at viewPos 0 covers x 0..64 of the 128-wide paper. In the 16 x 8 thumbnail
  // each pixel stands for 8 x 8 paper pixels.
  sBox all{0, 0, 64, 64};
  half.Image()->fillArea(all, 255);
  half.updateMipmap();
  ASSERT_TRUE(half.makePreview(128, 64, 16, 16));
  ASSERT_EQ(half.Preview().Width(), 16);
  ASSERT_EQ(half.Preview().Height(), 8);
  // White is stored as 0x00FFFFFF: colour channels full and alpha 0.
  EXPECT_EQ(half.Preview().pixelAt(0, 0)->all, 0x00FFFFFFu);
  EXPECT_EQ(half.Preview().pixelAt(3, 3)->all, 0x00FFFFFFu);
  EXPECT_EQ(half.Preview().pixelAt(12, 3)->all, 0u);
  EXPECT_EQ(half.Preview().pixelAt(15, 7)->all, 0u);
}

TEST(MaskData, CopyToLayerAlphaAndEffectTo) {
  // The layer image covers paper (1, 1) .. (7, 6); the mask paper (3, 2) ..
  // (5, 4) and beyond the layer on the left at (0, 2).
  auto m = MaskOf({{10, 0, 20, 30, 40}, {50, 60, 70, 80, 90}}, {0, -2});
  // viewPos {0, -2} puts the 5 x 2 mask on paper (0, 2)..(5, 4). Its first column is left of the
  // layer, and its last lands on layer column 3.
  CBlockVMTC layer(6, 5);
  layer.PixelFill(0x80112233u);
  // copyTo writes only alpha: the mask value inside the overlap and 0 elsewhere, leaving the
  // 0x112233 colour in each pixel.
  ASSERT_TRUE(m->copyTo(layer, sRect{1, 1, 7, 6}));
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      // Layer pixel (x, y) is paper (x + 1, y + 1), mask (x + 1, y - 1).
      int32_t a = 0;
      // Rows y = 1 and 2 are mask rows 0 and 1, and x + 1 <= 4 keeps to the mask's width.
      if (y >= 1 && y <= 2 && x + 1 <= 4) a = m->getMaskValue(x + 1, y + 1);
      EXPECT_EQ(layer.getColor(x, y), (Cardinal(a) << 24) | 0x112233u) << x << "," << y;
    }
  // With no overlap the call returns false, but only after clearing alpha, as the next line
  // checks.
  EXPECT_FALSE(m->copyTo(layer, sRect{100, 100, 106, 105})) << "no overlap";
  EXPECT_EQ(layer.getColor(0, 0), 0x00112233u) << "alpha cleared all the same";

  CMaskData empty(0);
  layer.PixelFill(0xFF000000u);
  // An imageless record succeeds and zeroes the alpha of the whole layer.
  EXPECT_TRUE(empty.copyTo(layer, sRect{0, 0, 6, 5}));
  EXPECT_EQ(layer.getColor(3, 3), 0x00000000u);

  // effectTo scales a paper image's alpha inside the mask's rectangle.
  TMTC paperImage(6, 5);
  paperImage.PixelFill(0xFF445566u);
  // Paper (0, 2) reads mask 10, and 255 scaled by 10 gives 0x0A. Mask 90 at (4, 3) gives 0x5A, and
  // pixels beyond the mask keep 0xFF.
  ASSERT_TRUE(m->effectTo(paperImage));
  EXPECT_EQ(paperImage.getColor(0, 2), 0x0A445566u);
  EXPECT_EQ(paperImage.getColor(1, 2), 0x00445566u);
  EXPECT_EQ(paperImage.getColor(4, 3), 0x5A445566u);
  EXPECT_EQ(paperImage.getColor(5, 3), 0xFF445566u) << "outside the mask";
  EXPECT_EQ(paperImage.getColor(0, 1), 0xFF445566u) << "outside the mask";
}

// ---------------------------------------------------------------------------
// Combining a channel with a mask
//
// Paper 10 x 8. Mask M covers paper (2, 1) .. (8, 5): columns 2-4 are 255,
// column 5 is 200 (0 on row 4), column 6 is 90, column 7 is 40. Channel C
// covers paper (5, 3) .. (10, 6): column 6 is 255, the others 128. The
// channel image is larger than its size; the part beyond must not be used.

class MaskCombine : public ::testing::Test {
 protected:
  // The list holds only M at index 0. channel is 7 x 4, but combine passes a size of 5 x 3, so the
  // 77s in the last two columns and the last row must never appear in a result.
  void SetUp() override {
    paper.m_paperSize = {10, 8};
    list = std::make_unique<CMaskMngr>(&paper, 16);
    std::unique_ptr<CMaskData> old;
    const std::vector<int32_t> row = {255, 255, 255, 200, 90, 40};
    const std::vector<int32_t> row4 = {255, 255, 255, 0, 90, 40};
    // viewPos {-2, -1} puts M's 6 x 4 on paper (2, 1)..(8, 5).
    ASSERT_TRUE(list->replaceMask(0, MaskOf({row, row, row, row4}, {-2, -1}), old));
    list->getMask(0)->SetCaption("M");
    channel = ChannelOf({{128, 255, 128, 128, 128, 77, 77},
                         {128, 255, 128, 128, 128, 77, 77},
                         {128, 255, 128, 128, 128, 77, 77},
                         {77, 77, 77, 77, 77, 77, 77}});
  }

  std::unique_ptr<CMaskData> combine(eMaskAddType type) {
    // Position {-5, -3} places channel pixel (0, 0) at paper (5, 3), by the same rule as a mask's
    // viewPos. Index 0 names M as the mask to combine with.
    return list->createMask(0, *channel, sSize{5, 3}, TPoint{-5, -3}, type);
  }

  TPaper paper;
  std::unique_ptr<CMaskMngr> list;
  std::unique_ptr<TChannel> channel;
};

TEST_F(MaskCombine, NewTakesTheChannelAlone) {
  auto r = combine(matNew);
  ASSERT_NE(r, nullptr);
  // matNew ignores M: the result takes only the channel's position and used size.
  EXPECT_EQ(r->viewPos.x, -5);
  EXPECT_EQ(r->viewPos.y, -3);
  ExpectRect(RectOf(*r), 5, 3, 10, 6);
  const std::vector<int32_t> row = {128, 255, 128, 128, 128};
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{row, row, row}));
  ExpectLevelsFollow(*r);
  EXPECT_EQ(r->Preview().Width(), kMaskListPreviewMax) << "thumbnail made for the paper";
}

TEST_F(MaskCombine, AddIsTheMaximumOverTheUnion) {
  auto r = combine(matAdd);
  ASSERT_NE(r, nullptr);
  // The rectangle is the union of M (2, 1)..(8, 5) and the channel (5, 3)..(10, 6), and viewPos is
  // the union's top left negated.
  ExpectRect(RectOf(*r), 2, 1, 10, 6);
  EXPECT_EQ(r->viewPos.x, -2);
  EXPECT_EQ(r->viewPos.y, -1);
  // On paper row 3, column 6 is max (90, 255) = 255 and column 7 is max (40, 128) = 128. Points
  // covered by neither read 0.
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{255, 255, 255, 200, 90, 40, 0, 0},
                                     {255, 255, 255, 200, 90, 40, 0, 0},
                                     {255, 255, 255, 200, 255, 128, 128, 128},
                                     {255, 255, 255, 128, 255, 128, 128, 128},
                                     {0, 0, 0, 128, 255, 128, 128, 128}}));
  ExpectLevelsFollow(*r);
}

TEST_F(MaskCombine, SubtractIsMinOfMaskAndInverseChannel) {
  // Taken before the call, to show the subtraction changes none of M's tiles, commit flags or
  // bytes.
  const auto before = Snapshot(*list->getMask(0));
  auto r = combine(matSub);
  ASSERT_NE(r, nullptr);
  // The result keeps M's rectangle, since only points under the mask can be non-zero.
  ExpectRect(RectOf(*r), 2, 1, 8, 5);
  // Channel 128 gives 255 - 128 = 127, so min (200, 127) = 127. Channel 255 gives 0. At column 7,
  // min (40, 127) = 40. Row 4 keeps M's 0.
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{255, 255, 255, 200, 90, 40},
                                     {255, 255, 255, 200, 90, 40},
                                     {255, 255, 255, 127, 0, 40},
                                     {255, 255, 255, 0, 0, 40}}));
  ExpectLevelsFollow(*r);
  EXPECT_EQ(Snapshot(*list->getMask(0)), before) << "the current mask is only read";
}

TEST_F(MaskCombine, IntersectKeepsOnlyTheCommonPart) {
  auto r = combine(matAnd);
  ASSERT_NE(r, nullptr);
  // The rectangle is the union, as for matAdd, but only the overlap is non-zero, with values
  // multiplied as in effectMask.
  ExpectRect(RectOf(*r), 2, 1, 10, 6);
  // 128 * 200 * 32897 >> 23 = 100; 255 * 90 -> 90; 128 * 40 -> 20.
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 100, 90, 20, 0, 0},
                                     {0, 0, 0, 0, 90, 20, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(MaskCombine, WithoutACurrentImage) {
  std::unique_ptr<CMaskData> old;
  // Index 0 now holds a record with no image.
  ASSERT_TRUE(list->replaceMask(0, std::make_unique<CMaskData>(0), old));
  // Subtracting and intersecting have nothing to work on, and add type 4 is unknown; each returns
  // null.
  EXPECT_EQ(combine(matSub), nullptr);
  EXPECT_EQ(combine(matAnd), nullptr);
  EXPECT_EQ(list->createMask(0, *channel, sSize{5, 3}, TPoint{-5, -3}, eMaskAddType(4)), nullptr);
  // The result has just the channel's rectangle, as with matNew.
  auto r = combine(matAdd);
  ASSERT_NE(r, nullptr) << "adding to nothing is a new selection";
  ExpectRect(RectOf(*r), 5, 3, 10, 6);
}

TEST_F(MaskCombine, ReplaceKeepsTitleAndHandsBackTheOldMask) {
  CMaskData* before = list->getMask(0);
  std::unique_ptr<CMaskData> old;
  // The combining replaceMask puts the result at 0 and hands M itself back in old.
  ASSERT_TRUE(list->replaceMask(0, *channel, sSize{5, 3}, TPoint{-5, -3}, old, matSub));
  EXPECT_EQ(old.get(), before);
  // The caption and the list position carry over from M to the new record.
  EXPECT_EQ(list->getMask(0)->Caption(), "M");
  EXPECT_EQ(list->getMask(0)->getIndex(), 0);
  // Index 3 is past the end of a one-mask list.
  EXPECT_FALSE(list->replaceMask(3, *channel, sSize{5, 3}, TPoint{-5, -3}, old, matNew));
}

TEST_F(MaskCombine, SubtractingOutsideTheMaskChangesNoValue) {
  const Grid before = ValuesOnPaper(*list->getMask(0));
  // Position {20, 20} puts the channel at paper (-20, -20)..(-15, -17), clear of M, so no point of
  // M is reduced.
  auto r = list->createMask(0, *channel, sSize{5, 3}, TPoint{20, 20}, matSub);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ValuesOnPaper(*r), before);
}

TEST_F(MaskCombine, IntersectWithAChannelCoveringPartOfTheMask) {
  // Channel 255 over paper (0, 0) .. (4, 3): it reaches beyond the mask on the
  // left and above, covers only its top-left corner.
  auto full = ChannelOf({{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}});
  // The rectangle is the union (0, 0)..(8, 5). M's 255 columns 2 and 3 on rows 1 and 2 are the
  // only points inside both, and 255 times 255 stays 255.
  auto r = list->createMask(0, *full, sSize{4, 3}, TPoint{0, 0}, matAnd);
  ASSERT_NE(r, nullptr);
  ExpectRect(RectOf(*r), 0, 0, 8, 5);
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 255, 255, 0, 0, 0, 0},
                                     {0, 0, 255, 255, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));
}

// The subtraction must not pass the current mask through an inverted state:
// committed uniform tiles (which an invert-and-back would release) and their
// bytes stay as they are, over several tiles.
TEST(MaskCombineTiles, SubtractLeavesTheCurrentMaskUntouched) {
  TPaper paper;
  paper.m_paperSize = {200, 150};
  // The 200 x 150 paper matches the mask at viewPos 0, so mask and paper coordinates agree in this
  // test.
  CMaskMngr list(&paper, 4);
  auto m = std::make_unique<CMaskData>(0, 200, 150);
  // Tiles (0, 0) and (2, 0) committed and uniform 255; tile (1, 0) mixed;
  // the rest 0.
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      m->Image()->setPixel(x, y, 255);
      // Tile (1, 0) holds x * 4 at local x: mask x 74 is 40, and x 114 is 200.
      m->Image()->setPixel(64 + x, y, Cardinal(x * 4));
      m->Image()->setPixel(128 + x, y, 255);
    }
  m->updateMipmap();
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  const auto before = Snapshot(*list.getMask(0));
  // setPixel left tile (0, 0) committed even though it is uniform; the subtraction must keep that
  // state.
  ASSERT_TRUE(list.getMask(0)->Image()->getBlockBase()[0].commit);

  // The channel covers paper (30, 30) .. (90, 90).
  TChannel c(60, 60);
  c.PixelFill(100);
  // Channel 100 gives 255 - 100 = 155 inside paper (30, 30)..(90, 90).
  auto r = list.createMask(0, c, sSize{60, 60}, TPoint{-30, -30}, matSub);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Snapshot(*list.getMask(0)), before);
  EXPECT_TRUE(list.getMask(0)->Image()->seekBlockBP(2, 0)->commit);
  // min (m, 155) inside the channel, m elsewhere.
  EXPECT_EQ(r->getMaskValue(10, 10), 255);
  // (40, 40) lies in tile (0, 0) and under the channel: min (255, 155) = 155.
  EXPECT_EQ(r->getMaskValue(40, 40), 155);
  // Tile (1, 0) values 40 and 80 are below 155 and stay unchanged.
  EXPECT_EQ(r->getMaskValue(74, 50), 40);
  EXPECT_EQ(r->getMaskValue(84, 50), 80);
  // x = 114 is right of the channel's end at 90, so it keeps 200.
  EXPECT_EQ(r->getMaskValue(114, 50), 200);
  EXPECT_EQ(r->getMaskValue(150, 10), 255);
  EXPECT_EQ(r->getMaskValue(150, 120), 0);
  // Empty tiles got no memory; the result's uniform tiles were released.
  const CBlockVCH& img = *r->Image();
  EXPECT_FALSE(img.seekBlockBP(0, 1)->commit) << "rows 64..127 of column 0 hold only 0";
  EXPECT_FALSE(img.seekBlockBP(2, 2)->commit);
  EXPECT_FALSE(img.seekBlockBP(2, 0)->commit) << "uniform 255 released in the result";
  ExpectLevelsFollow(*r);
}

TEST(MaskCombineTiles, FailedCommitsBuildNothing) {
  TPaper paper;
  paper.m_paperSize = {100, 100};
  CMaskMngr list(&paper, 4);
  auto m = std::make_unique<CMaskData>(0, 100, 100);
  m->Image()->setPixel(5, 5, 9);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  // The pointer is kept to show the list still holds the same record after each failure.
  CMaskData* current = list.getMask(0);
  TChannel c(50, 50);
  c.PixelFill(100);
  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    // Each of the four add types fails while tile memory is refused, matNew included, and the list
    // keeps its record.
    for (eMaskAddType t : {matNew, matAdd, matSub, matAnd}) {
      EXPECT_FALSE(list.replaceMask(0, c, sSize{50, 50}, TPoint{0, 0}, old, t)) << t;
      EXPECT_EQ(list.getMask(0), current);
    }
  }
  // At least one warning is raised; the first one carries the fixed message checked next.
  EXPECT_GE(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "メモリ不足により障害が発生しました");
}

TEST(MaskCombineTiles, AddLeftOfThePaperThenShrink) {
  // Paper 10 x 8; M 255 over paper (4, 2) .. (8, 6); channel 60 over paper
  // (-3, 3) .. (2, 5), partly left of the paper.
  TPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  const std::vector<int32_t> full(4, 255);
  // M is 4 x 4 at viewPos {-4, -2}: paper (4, 2)..(8, 6).
  ASSERT_TRUE(list.replaceMask(0, MaskOf({full, full, full, full}, {-4, -2}), old));
  list.getMask(0)->SetCaption("M");
  auto c = ChannelOf({std::vector<int32_t>(5, 60), std::vector<int32_t>(5, 60)});

  // Position {3, -3} puts the channel at paper (-3, 3)..(2, 5). The union's top left (-3, 2) gives
  // viewPos {3, -2}.
  auto added = list.createMask(0, *c, sSize{5, 2}, TPoint{3, -3}, matAdd);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->viewPos.x, 3);
  EXPECT_EQ(added->viewPos.y, -2);
  ExpectRect(RectOf(*added), -3, 2, 8, 6);

  // The combining replace shrinks after an addition: the non-zero area
  // (-3, 2) .. (8, 6) is 11 x 4, the paper 10 x 8, so 11 x 8 from (-3, 2).
  ASSERT_TRUE(list.replaceMask(0, *c, sSize{5, 2}, TPoint{3, -3}, old, matAdd));
  const CMaskData& r = *list.getMask(0);
  ExpectRect(RectOf(r), -3, 2, 8, 10);
  EXPECT_EQ(r.viewPos.x, 3);
  EXPECT_EQ(r.viewPos.y, -2);
  EXPECT_EQ(r.getMaskValue(-3, 3), 60);
  EXPECT_EQ(r.getMaskValue(1, 4), 60);
  // Paper (2, 3) lies between the channel and M, covered by neither.
  EXPECT_EQ(r.getMaskValue(2, 3), 0);
  EXPECT_EQ(r.getMaskValue(4, 2), 255);
  EXPECT_EQ(r.getMaskValue(7, 5), 255);
  // Row 9 is in the height added to reach the paper's 8 rows, and reads 0.
  EXPECT_EQ(r.getMaskValue(7, 9), 0);
  // x = -4 is left of the result's rectangle.
  EXPECT_EQ(r.getMaskValue(-4, 3), -1);
  EXPECT_EQ(r.Caption(), "M");
  ExpectLevelsFollow(r);
}

// ---------------------------------------------------------------------------
// Shrinking and cutting

TEST(MaskShrink, NeverBelowThePaperAndOnlyWhenOutside) {
  TPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  // 30 x 20 over paper (-5, -5) .. (25, 15), non-zero only at paper (2..4, 3..4).
  auto m = std::make_unique<CMaskData>(0, 30, 20);
  // viewPos {5, 5} puts 30 x 20 on paper (-5, -5)..(25, 15). The value 10x + y at paper (x, y)
  // lets each pixel's position be checked.
  m->viewPos = {5, 5};
  for (int32_t y = 3; y < 5; ++y)
    for (int32_t x = 2; x < 5; ++x)
      m->Image()->setPixel(x + 5, y + 5, Cardinal(10 * x + y));
  m->SetCaption("S");
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  // The non-zero area (2, 3)..(5, 5) is 3 x 2. It is widened to the 10 x 8 paper from its top
  // left, giving (2, 3)..(12, 11).
  ASSERT_TRUE(list.shrinkSize(0, old));
  ASSERT_NE(old, nullptr);
  const CMaskData& r = *list.getMask(0);
  ExpectRect(RectOf(r), 2, 3, 12, 11);
  // 44 = 10 * 4 + 4: the value set at paper (4, 4) is still at paper (4, 4).
  EXPECT_EQ(r.getMaskValue(4, 4), 44);
  EXPECT_EQ(r.getMaskValue(2, 3), 23);
  EXPECT_EQ(r.Caption(), "S");
  // Now it lies... partly outside still (right and bottom): shrinking again
  // gives the same rectangle.
  ASSERT_TRUE(list.shrinkSize(0));
  ExpectRect(RectOf(*list.getMask(0)), 2, 3, 12, 11);

  // A mask inside the paper is not shrunk.
  ASSERT_TRUE(list.replaceMask(0, std::make_unique<CMaskData>(0, 4, 4), old));
  // The 4 x 4 record at viewPos 0 lies inside the 10 x 8 paper.
  EXPECT_FALSE(list.shrinkSize(0, old));
  // A mask with no non-zero value outside the paper is cut instead.
  auto blank = std::make_unique<CMaskData>(0, 30, 20);
  blank->viewPos = {5, 5};
  ASSERT_TRUE(list.replaceMask(0, std::move(blank), old));
  ASSERT_TRUE(list.shrinkSize(0, old));
  // With nothing non-zero, the result is the paper rectangle itself.
  ExpectRect(RectOf(*list.getMask(0)), 0, 0, 10, 8);
}

TEST(MaskShrink, CutOutsideKeepsThePartOverThePaper) {
  TPaper paper;
  paper.m_paperSize = {4, 3};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  // 3 x 2 over paper (2, 2) .. (5, 4).
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{1, 2, 3}, {4, 5, 6}}, {-2, -2}), old));
  list.getMask(0)->SetCaption("C");
  // viewPos {-2, -2} put the 3 x 2 mask on paper (2, 2)..(5, 4), so only its top-left 2 x 1 lies
  // on the 4 x 3 paper.
  ASSERT_TRUE(list.cutOutside(0, old));
  ASSERT_NE(old, nullptr);
  const CMaskData& r = *list.getMask(0);
  EXPECT_EQ(r.viewPos.x, 0);
  EXPECT_EQ(r.viewPos.y, 0);
  // The cut mask is paper-sized at viewPos 0. Values 1 and 2 stay at paper (2, 2) and (3, 2); the
  // rest is 0.
  EXPECT_EQ(ValuesOnPaper(r), (Grid{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 2}}));
  EXPECT_EQ(r.Caption(), "C");
  EXPECT_FALSE(list.cutOutside(0, old)) << "now inside the paper";
  // Index 5 does not exist.
  EXPECT_FALSE(list.cutOutside(5));
}

// ---------------------------------------------------------------------------
// Inverting

TEST(MaskInvert, PaperSizedMaskInvertsInPlace) {
  TPaper paper;
  paper.m_paperSize = {3, 2};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  // A mask matching the 3 x 2 paper at viewPos 0 needs no extension.
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{0, 1, 255}, {128, 0, 7}}, {0, 0}), old));
  CMaskData* before = list.getMask(0);
  // old is cleared first, so the null check below shows the in-place path hands nothing back.
  old.reset();
  ASSERT_TRUE(list.invertMaskEx(0, old));
  EXPECT_EQ(old, nullptr);
  EXPECT_EQ(list.getMask(0), before);
  // Each value v becomes 255 - v: 7 gives 248, and 128 gives 127.
  EXPECT_EQ(ValuesOnPaper(*before), (Grid{{255, 254, 0}, {127, 255, 248}}));
  ExpectLevelsFollow(*before);

  ASSERT_TRUE(list.replaceMask(0, std::make_unique<CMaskData>(0), old));
  // An imageless record and index 4 are refused.
  EXPECT_FALSE(list.invertMaskEx(0, old)) << "no image";
  EXPECT_FALSE(list.invertMaskEx(4, old));
}

TEST(MaskInvert, MaskLeftOfThePaperIsExtendedFirst) {
  TPaper paper;
  paper.m_paperSize = {100, 80};
  CMaskMngr list(&paper, 4);
  // A paper-sized mask moved 10 pixels to the left, with a 255 block at
  // paper (20, 20) .. (40, 30).
  auto m = std::make_unique<CMaskData>(0, 100, 80);
  // viewPos {10, 0} puts the 100 x 80 mask on paper (-10, 0)..(90, 80), leaving paper x 90..100
  // uncovered.
  m->viewPos = {10, 0};
  for (int32_t y = 20; y < 30; ++y)
    for (int32_t x = 20; x < 40; ++x)
      m->Image()->setPixel(x + 10, y, 255);
  m->Image()->setPixel(0, 0, 33);  // paper (-10, 0), outside
  m->updateMipmap();
  m->SetCaption("L");
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  CMaskData* before = list.getMask(0);
  // The extended, inverted mask is a new record, and old receives the previous one.
  ASSERT_TRUE(list.invertMaskEx(0, old));
  EXPECT_EQ(old.get(), before);
  const CMaskData& r = *list.getMask(0);
  // The result spans the union of the mask and the paper.
  ExpectRect(RectOf(r), -10, 0, 100, 80);
  EXPECT_EQ(r.Caption(), "L");
  // The 10-pixel strip at the paper's right edge was not covered: selected.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 90; x < 100; ++x)
      ASSERT_EQ(r.getMaskValue(x, y), 255) << x << "," << y;
  EXPECT_EQ(r.getMaskValue(25, 25), 0);
  EXPECT_EQ(r.getMaskValue(50, 50), 255);
  // The pixel outside the paper is inverted too: 255 - 33 = 222.
  EXPECT_EQ(r.getMaskValue(-10, 0), 222);
  EXPECT_EQ(r.getMaskValue(-10, 1), 255);
  ExpectLevelsFollow(r);
  // The old mask is unchanged.
  EXPECT_EQ(before->getMaskValue(25, 25), 255);
  // The old record never covered paper x 95, so it reads -1.
  EXPECT_EQ(before->getMaskValue(95, 5), -1);
}

TEST(MaskInvert, FailedExtensionWarnsAndKeepsTheMask) {
  TPaper paper;
  paper.m_paperSize = {100, 80};
  CMaskMngr list(&paper, 4);
  auto m = std::make_unique<CMaskData>(0, 100, 80);
  m->viewPos = {10, 0};
  m->Image()->setPixel(50, 50, 255);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  CMaskData* before = list.getMask(0);
  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    // Extending needs new tile memory; with that refused, the call fails before inverting.
    EXPECT_FALSE(list.invertMaskEx(0, old));
  }
  EXPECT_EQ(list.getMask(0), before);
  // Mask (50, 50) is paper (40, 50) and still holds 255, so nothing was inverted.
  EXPECT_EQ(before->getMaskValue(40, 50), 255);
  ASSERT_FALSE(warnings.messages().empty());
  // The last warning is the one raised by the extension step.
  EXPECT_EQ(warnings.messages().back(), "makeExtendMask: exception!");
}

// ---------------------------------------------------------------------------
// Binding

TEST(MaskBind, ByAddTypeAndDestination) {
  TPaper paper;
  paper.m_paperSize = {6, 4};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  list.getMask(0)->SetCaption("dst");
  // src is 2 x 1 at viewPos {-1, -1}, covering paper (1, 1)..(3, 2), at index 1.
  ASSERT_TRUE(list.insertMask(1, MaskOf({{200, 100}}, {-1, -1})) == 1);
  list.getMask(1)->SetCaption("src");

  // dst has no image, so subtracting or intersecting fails and old stays null.
  EXPECT_FALSE(list.bindMask(0, 1, old, matSub)) << "nothing to subtract from";
  EXPECT_FALSE(list.bindMask(0, 1, old, matAnd));
  EXPECT_FALSE(list.getMask(0)->hasMask());
  EXPECT_EQ(old, nullptr);

  ASSERT_TRUE(list.bindMask(0, 1, old, matAdd)) << "adding into nothing copies";
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(list.getMask(0)->Caption(), "dst");
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{200, 100}}));
  // The copy keeps src's position.
  ExpectRect(RectOf(*list.getMask(0)), 1, 1, 3, 2);

  // Subtracting src from its own copy: min (m, 255 - m).
  ASSERT_TRUE(list.bindMask(0, 1, old, matSub));
  // 200 gives min (200, 55) = 55, and 100 gives min (100, 155) = 100.
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{55, 100}}));
  EXPECT_EQ(list.getMask(0)->Caption(), "dst");

  // Adding a shifted source: the union, with the maximum.
  list.getMask(1)->viewPos = {-2, -1};
  // {-2, -1} moves src to paper (2, 1)..(4, 2). Paper 2 becomes max (100, 200) = 200, and paper 3
  // takes 100 from src alone.
  ASSERT_TRUE(list.bindMask(0, 1, old, matAdd));
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{55, 200, 100}}));

  // Add type 7, destination 5 and source 2 are each refused, the indices being past the end.
  EXPECT_FALSE(list.bindMask(0, 1, old, eMaskAddType(7)));
  EXPECT_FALSE(list.bindMask(5, 1, old, matNew));
  EXPECT_FALSE(list.bindMask(1, 2, old, matNew));
  // matNew replaces dst's values with src's but keeps dst's caption.
  ASSERT_TRUE(list.bindMask(0, 1, old, matNew));
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{200, 100}}));
  EXPECT_EQ(list.getMask(0)->Caption(), "dst");
}

// ---------------------------------------------------------------------------
// Rescaling

TEST(MaskResize, SizeAndViewPosRounding) {
  const struct {
    sSize paper, newPaper;
    int32_t w, h;
    TPoint viewPos;
    int32_t expW, expH;
    TPoint expViewPos;
  } cases[] = {
      // Half the resolution: offsets halve, rounding towards minus infinity.
      {{100, 80}, {50, 40}, 21, 13, {-10, -6}, 10, 6, {-5, -3}},
      {{100, 80}, {50, 40}, 21, 13, {-5, -3}, 10, 6, {-3, -2}},
      {{100, 80}, {50, 40}, 21, 13, {5, 3}, 10, 6, {2, 1}},
      // rx = round (2 / 3 * 65536) = 43691, ry = round (1 / 3 * 65536) = 21845:
      // 7 * 43691 >> 16 = 4, 6 * 21845 >> 16 = 1, -7 -> -5, -3 -> -1.
      {{3, 3}, {2, 1}, 7, 6, {-7, -3}, 4, 1, {-5, -1}},
      // Double.
      {{10, 10}, {20, 20}, 3, 5, {-1, 2}, 6, 10, {-2, 4}},
      // 65537 / 131072 * 65536 = 32768.5 exactly rounds to the even 32768:
      // 65536 * 32768 >> 16 = 32768 (not 32769); -3 * 32768 >> 16 = -2.
      {{131072, 1}, {65537, 1}, 65536, 1, {-3, 0}, 32768, 1, {-2, 0}},
  };
  for (const auto& c : cases) {
    // Methods 1 and 2 must give the same size and position in each case.
    for (int32_t method : {1, 2}) {
      TPaper paper;
      paper.m_paperSize = c.paper;
      CMaskMngr list(&paper, 4);
      std::unique_ptr<CMaskData> old;
      auto m = std::make_unique<CMaskData>(0, c.w, c.h);
      m->viewPos = c.viewPos;
      ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
      list.getMask(0)->SetCaption("R");
      // makeResizeMask scales from the list's paper size c.paper to c.newPaper.
      auto r = list.makeResizeMask(0, c.newPaper, method);
      ASSERT_NE(r, nullptr);
      ASSERT_TRUE(r->hasMask());
      EXPECT_EQ(r->Image()->Width(), c.expW) << c.w << " method " << method;
      EXPECT_EQ(r->Image()->Height(), c.expH) << c.h << " method " << method;
      EXPECT_EQ(r->viewPos.x, c.expViewPos.x) << c.viewPos.x << " method " << method;
      EXPECT_EQ(r->viewPos.y, c.expViewPos.y) << c.viewPos.y << " method " << method;
      EXPECT_EQ(r->Caption(), "R");
    }
  }
}

TEST(MaskResize, ValuesBothMethodsAndRefusals) {
  TPaper paper;
  paper.m_paperSize = {4, 2};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  // Scaling the 4 x 2 mask to 2 x 1 maps each output pixel to a 2 x 2 block.
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{0, 255, 255, 255}, {255, 0, 255, 255}}, {0, 0}), old));
  for (int32_t method : {1, 2}) {
    auto r = list.makeResizeMask(0, sSize{2, 1}, method);
    ASSERT_NE(r, nullptr);
    // Each value averages its 2 x 2 block: 510 / 4 truncated, and 255.
    EXPECT_EQ(ValuesOnPaper(*r), (Grid{{127, 255}})) << "method " << method;
    ExpectLevelsFollow(*r);
  }
  // Methods 0 and 3 are unknown, index 1 does not exist and a zero width is refused; each gives
  // null.
  EXPECT_EQ(list.makeResizeMask(0, sSize{2, 1}, 0), nullptr);
  EXPECT_EQ(list.makeResizeMask(0, sSize{2, 1}, 3), nullptr);
  EXPECT_EQ(list.makeResizeMask(1, sSize{2, 1}, 1), nullptr);
  EXPECT_EQ(list.makeResizeMask(0, sSize{0, 1}, 1), nullptr);
  // A list with a null paper has no size to scale from.
  CMaskMngr ownerless(nullptr, 4);
  EXPECT_EQ(ownerless.makeResizeMask(0, sSize{2, 1}, 1), nullptr) << "no paper to scale from";

  // A mask that scales to nothing selects nothing; an empty one stays empty.
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{255}}, {0, 0}), old));
  list.getMask(0)->SetCaption("tiny");
  // A 1 x 1 mask on a 4 x 2 paper scaled to 1 x 1: width 1 * 1/4 truncates to 0, so the result has
  // no image but keeps the caption.
  auto tiny = list.makeResizeMask(0, sSize{1, 1}, 2);
  ASSERT_NE(tiny, nullptr);
  EXPECT_FALSE(tiny->hasMask());
  EXPECT_EQ(tiny->Caption(), "tiny");
}

TEST(MaskResize, ChangeResolutionAndZoomedList) {
  // Tile-aligned sizes, so that a uniform result is released whole.
  TPaper paper;
  paper.m_paperSize = {128, 128};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  auto a = std::make_unique<CMaskData>(0, 128, 128);
  sBox all{0, 0, 128, 128};
  // Filling whole 64-pixel tiles with 255 keeps the source uniform, so the halved result can stay
  // uncommitted as checked below.
  a->Image()->fillArea(all, 255);
  // viewPos {-10, -6} halves to {-5, -3}.
  a->viewPos = {-10, -6};
  ASSERT_TRUE(list.replaceMask(0, std::move(a), old));
  list.getMask(0)->SetCaption("A");
  ASSERT_EQ(list.insertMask(1), 1);
  // Current index 1 must carry over to the zoomed list.
  list.setCurIndex(1);
  CMaskData* first = list.getMask(0);

  // makeZoomMaskHQ builds a separate list for a 64 x 64 paper, with the same owner, captions and
  // current index.
  auto zoomed = list.makeZoomMaskHQ(sSize{64, 64});
  ASSERT_NE(zoomed, nullptr);
  EXPECT_EQ(list.getMask(0), first) << "the list itself is untouched";
  EXPECT_EQ(first->viewPos.x, -10);
  ASSERT_EQ(zoomed->getMaskCount(), 2);
  EXPECT_EQ(zoomed->getCurIndex(), 1);
  EXPECT_EQ(zoomed->getOwnerObj(), &paper);
  EXPECT_EQ(zoomed->getMask(0)->Caption(), "A");
  EXPECT_EQ(zoomed->getMask(0)->viewPos.x, -5);
  EXPECT_EQ(zoomed->getMask(0)->viewPos.y, -3);
  // viewPos {-5, -3} and 64 x 64 cover paper (5, 3)..(69, 67), so (40, 30) is inside.
  EXPECT_EQ(zoomed->getMask(0)->getMaskValue(40, 30), 255);
  EXPECT_EQ(zoomed->getMask(0)->calcMemSize(), 0u) << "uniform tiles stay uncommitted";
  EXPECT_FALSE(zoomed->getMask(1)->hasMask());
  EXPECT_EQ(zoomed->getMask(1)->Caption(), "マスク2");

  auto zoomedOld = list.makeZoomMaskOld(sSize{64, 64});
  ASSERT_NE(zoomedOld, nullptr);
  EXPECT_EQ(zoomedOld->getMask(0)->getMaskValue(40, 30), 255);

  {
    std::vector<std::string> debug;
    platform::SetDebugSink([&](std::string_view t) { debug.emplace_back(t); });
    gCursorCalls.clear();
    // The stock hook records the cursor id and returns handle 5; the restore hook records it
    // negated as -5.
    platform::SetStockCursorHook([](int32_t id) -> platform::CursorHandle {
      gCursorCalls.push_back(id);
      return 5;
    });
    platform::SetRestoreCursorHook(
        [](platform::CursorHandle c) { gCursorCalls.push_back(-int32_t(c)); });
    // A zero width makes the zoom fail. The exception is caught and reported on the debug sink,
    // and null is returned.
    EXPECT_EQ(list.makeZoomMaskHQ(sSize{0, 64}), nullptr);
    // The hooks are cleared right after the call, so later tests run without them.
    platform::SetDebugSink({});
    platform::SetStockCursorHook(nullptr);
    platform::SetRestoreCursorHook(nullptr);
    EXPECT_EQ(debug, std::vector<std::string>{"makeZoomMask: Exception!"});
    // The wait cursor is shown meanwhile and the previous one restored.
    EXPECT_EQ(gCursorCalls, (std::vector<int32_t>{platform::kStockCursorWait, -5}));
  }

  // changeResolutionHQ replaces the list's records with rescaled ones and remakes each thumbnail
  // for the new square 64 x 64 paper.
  ASSERT_TRUE(list.changeResolutionHQ(sSize{64, 64}));
  EXPECT_NE(list.getMask(0), first);
  EXPECT_EQ(list.getMask(0)->viewPos.x, -5);
  EXPECT_EQ(list.getMask(0)->Image()->Width(), 64);
  EXPECT_EQ(list.getMask(0)->Preview().Width(), kMaskListPreviewMax);
  EXPECT_EQ(list.getMask(0)->Preview().Height(), kMaskListPreviewMax);
}

TEST(MaskResize, ScalerDoesNotCommitTheSource) {
  CBlockVCH src(128, 64);
  sBox left{0, 0, 64, 64};
  src.fillArea(left, 200);
  src.setPixel(100, 10, 50);
  // The flag is recorded after filling, so the check below shows that reading during scaling does
  // not change it.
  const bool committedBefore = src.seekBlockBP(0, 0)->commit;
  CBlockVCH dst(64, 32);
  ASSERT_TRUE(scaleMaskImage(src, dst));
  EXPECT_EQ(src.seekBlockBP(0, 0)->commit, committedBefore);
  // dst (10, 10) averages src (20..21, 20..21), which are all 200 in the filled tile.
  EXPECT_EQ(dst.getColor(10, 10), 200u);
  // (50 + 0 + 0 + 0) / 4 = 12.5, truncated.
  EXPECT_EQ(dst.getColor(50, 5), 12u);
}

// ---------------------------------------------------------------------------
// Mirroring a mask area

TEST(MaskFlip, AreaMirrorsAboutItsOwnCentre) {
  // Non-zero area paper (1, 1) .. (5, 3) of a mask placed at paper (-2, 0).
  auto src = MaskOf({{0, 0, 0, 0, 0, 0, 0, 0},
                     {0, 0, 0, 10, 20, 30, 40, 0},
                     {0, 0, 0, 50, 60, 70, 80, 0},
                     {0, 0, 0, 0, 0, 0, 0, 0}},
                    {2, 0});
  // viewPos {2, 0} shifts mask column 3 to paper 1, so the non-zero block is paper (1, 1)..(5, 3).
  sRect s;
  ASSERT_TRUE(src->getMaskEnbRect(s));
  ExpectRect(s, 1, 1, 5, 3);
  // band is a work buffer at least as wide as the area and at least 64 high; its 99s must not
  // reach the result.
  TChannel band(4, 64);
  band.PixelFill(99);

  CMaskData lr(0, 8, 4);
  lr.viewPos = src->viewPos;
  // Each row of the area is mirrored about the area's centre: 10 20 30 40 becomes 40 30 20 10 in
  // the same columns.
  ASSERT_TRUE(flipMaskAreaLR(lr, *src, band, s));
  EXPECT_EQ(ValuesOnPaper(lr), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 40, 30, 20, 10, 0},
                                     {0, 0, 0, 80, 70, 60, 50, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));

  // For the vertical flip the buffer is at least 64 wide and as high as the area.
  TChannel column(64, 2);
  CMaskData tb(0, 8, 4);
  tb.viewPos = src->viewPos;
  ASSERT_TRUE(flipMaskAreaTB(tb, *src, column, s));
  EXPECT_EQ(ValuesOnPaper(tb), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 50, 60, 70, 80, 0},
                                     {0, 0, 0, 10, 20, 30, 40, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));

  // Width 3 is below the area's width of 4 and height 63 is below 64, so both are refused, as is a
  // destination with no image.
  TChannel narrow(3, 64);
  EXPECT_FALSE(flipMaskAreaLR(lr, *src, narrow, s)) << "band narrower than the area";
  TChannel low(4, 63);
  EXPECT_FALSE(flipMaskAreaLR(lr, *src, low, s)) << "band lower than a tile";
  CMaskData empty(0);
  EXPECT_FALSE(flipMaskAreaLR(empty, *src, band, s));
}

TEST(MaskFlip, AcrossTileRowsAndColumns) {
  // A diagonal of values over mask (60..70, 60..70): it spans two tile rows
  // and two tile columns.
  CMaskData src(0, 100, 100);
  // The values 1 to 10 on the diagonal cross the tile boundary at 64 in both directions.
  for (int32_t i = 0; i < 10; ++i)
    src.Image()->setPixel(60 + i, 60 + i, Cardinal(i + 1));
  sRect s;
  ASSERT_TRUE(src.getMaskEnbRect(s));
  ExpectRect(s, 60, 60, 70, 70);

  CMaskData lr(0, 100, 100);
  // band is exactly as wide as the area and as high as a tile.
  TChannel band(10, 64);
  ASSERT_TRUE(flipMaskAreaLR(lr, src, band, s));
  CMaskData tb(0, 100, 100);
  TChannel column(64, 10);
  ASSERT_TRUE(flipMaskAreaTB(tb, src, column, s));
  for (int32_t y = 55; y < 75; ++y)
    for (int32_t x = 55; x < 75; ++x) {
      // The area spans 60..69, so x mirrors to 129 - x, and likewise for y.
      const int32_t mirroredX = 60 + 69 - x;
      const int32_t mirroredY = 60 + 69 - y;
      const int32_t lrExpected = (x >= 60 && x < 70) ? src.getMaskValue(mirroredX, y) : 0;
      const int32_t tbExpected = (y >= 60 && y < 70) ? src.getMaskValue(x, mirroredY) : 0;
      ASSERT_EQ(lr.getMaskValue(x, y), lrExpected) << x << "," << y;
      ASSERT_EQ(tb.getMaskValue(x, y), tbExpected) << x << "," << y;
    }
  // Value 1 at (60, 60) moves to (69, 60) left-right and to (60, 69) top-bottom.
  EXPECT_EQ(lr.getMaskValue(69, 60), 1);
  EXPECT_EQ(tb.getMaskValue(60, 69), 1);
  // The mirrored pixels of rows 60..63 land at x 66..69, in tile (1, 0), so tile (0, 0) gets no
  // non-zero value and stays uncommitted.
  EXPECT_FALSE(lr.Image()->seekBlockBP(0, 0)->commit);
}

// ---------------------------------------------------------------------------
// Copies and building from layer images

TEST(MaskData, DeepCopyAndLayerConversions) {
  // Index 7 and the caption must carry over to the copy; the unique ID must not.
  auto m = MaskOf({{1, 2, 3}, {4, 5, 6}}, {-1, 2}, 7);
  m->SetCaption("orig");
  // A thumbnail is made first, so the copy's preview size can be compared.
  ASSERT_TRUE(m->makePreview(10, 5));
  CMaskData copy(*m);
  EXPECT_EQ(copy.getIndex(), 7);
  EXPECT_EQ(copy.Caption(), "orig");
  EXPECT_EQ(copy.viewPos.x, -1);
  EXPECT_EQ(copy.viewPos.y, 2);
  EXPECT_NE(copy.getUniqueID(), m->getUniqueID());
  EXPECT_EQ(ValuesOnPaper(copy), ValuesOnPaper(*m));
  EXPECT_EQ(copy.Preview().Width(), m->Preview().Width());
  EXPECT_EQ(copy.Preview().Height(), m->Preview().Height());
  ExpectLevelsFollow(copy);
  // Writing to the copy leaves the original's pixel at 1, so the two do not share tile memory.
  copy.Image()->setPixel(0, 0, 200);
  EXPECT_EQ(m->Image()->getColor(0, 0), 1u);

  // From a layer's alpha and from its brightness.
  CBlockVMTC layer(3, 1);
  layer.setPixel(0, 0, 0x80FFFFFFu);
  layer.setPixel(1, 0, 0xFF000000u);
  layer.setPixel(2, 0, 0x00FFFFFFu);
  CMaskData fromAlpha(0);
  // createMaskFromLayerMask takes the alpha byte: 0x80, 0xFF and 0x00 give 128, 255 and 0.
  ASSERT_TRUE(fromAlpha.createMaskFromLayerMask(layer));
  EXPECT_EQ(ValuesOnPaper(fromAlpha), (Grid{{128, 255, 0}}));
  CMaskData fromValue(0);
  ASSERT_TRUE(fromValue.createMaskFromValue(layer, true));
  // Inverted brightness times alpha: 0, 255, 0.
  EXPECT_EQ(ValuesOnPaper(fromValue), (Grid{{0, 255, 0}}));

  // The plain-image forms; the old form places the image inside a mask of
  // its own size.
  TMTC text(2, 2);
  text.PixelFill(0xFF000000u);
  CMaskData fromText(0);
  ASSERT_TRUE(fromText.createMaskFromLayerMask(text));
  EXPECT_EQ(ValuesOnPaper(fromText), (Grid{{255, 255}, {255, 255}}));
  CMaskData placed(0);
  // The 2 x 2 image placed at {1, 1} in a mask of its own size keeps only its pixel (0, 0), which
  // lands at (1, 1).
  ASSERT_TRUE(placed.createMaskFromLayerMaskBefore5507(text, TPoint{1, 1}));
  EXPECT_EQ(ValuesOnPaper(placed), (Grid{{0, 0}, {0, 255}}));
  CMaskData placedValue(0);
  // At {-1, 0}, image column 1 lands on mask column 0, and mask column 1 stays empty.
  ASSERT_TRUE(placedValue.createMaskFromValueBefore5507(text, TPoint{-1, 0}, true));
  EXPECT_EQ(ValuesOnPaper(placedValue), (Grid{{255, 0}, {255, 0}}));
}
