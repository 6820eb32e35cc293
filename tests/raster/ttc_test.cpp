/*
 * Tests a bottom-up 32-bit image that can carry a device context, by installing a factory that
 * hands out a recording context. The recording context logs every stretch, frame, triangle and
 * text call, so tests can check what reaches the window system and with which geometry. TTCWithDC
 * points the shared log at its own DCLog and restores the previous factory afterwards. TTCHeadless
 * installs no factory, so every window operation must fail. Further tests cover row order,
 * resizing and refused sizes, copy with raster operations from an image control, colour
 * conversion, and nearest-pixel StretchPixels between row orders.
 */
#include "main/raster/ttc.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/imageRows.h"

namespace {

using testsupport::Dump;
using testsupport::Load;
using testsupport::Pixels;

// ---------------------------------------------------------------------------
// A device context that records what it is asked to do, and the factory that
// hands it to display images.

struct DCLog {
  // Counts of contexts the factory handed out and of RecordingDC destructors run; tests compare
  // them to tell whether a resize reused or rebuilt the context.
  int made = 0;
  int destroyed = 0;
  // Destination box of each stretchImage call, in call order; FlipGeometry clears it before each
  // case.
  std::vector<sBox> stretches;
  std::vector<sRect> frames;
  // Format flags exactly as drawText received them, so tests can see which bits the image passed
  // on.
  std::vector<uint32_t> textFormats;
  int triangles = 0;
};

// stretchImage, frameRect, fillTriangle and drawText dereference this unchecked, so it must point
// at a live DCLog whenever they can run; only the destructor checks it for null.
DCLog* g_log = nullptr;
// While true, MakeRecordingDC returns null, as a window system that refuses a context would.
bool g_factoryFails = false;

// Keeps a copy of the pixel descriptor it was made for, so its destructor can read the first pixel
// byte and expose a context that outlives its pixels.
class RecordingDC final : public TDisplayDC {
 public:
  RecordingDC(const TCDataStruct& pixels, sSize size) : pixels_(pixels), size_(size) {}
  ~RecordingDC() override {
    // The pixels must still be there while their context goes: a context
    // deleted after its pixels would read freed memory here.
    if (pixels_.m_pBuffer != nullptr) lastByte_ = pixels_.m_pBuffer[0];
    if (g_log) ++g_log->destroyed;
  }
  sSize getSize() const override { return size_; }
  // Returns the source height, which bltDIB reports as its row count; seen_ keeps the descriptor
  // so tests can check which buffer and row table were passed.
  int32_t stretchImage(const sBox& dst, const TCDataStruct& pixels) override {
    g_log->stretches.push_back(dst);
    seen_ = pixels;
    return pixels.m_dwHeight;
  }
  bool frameRect(const sRect& r, COLORREF) override {
    g_log->frames.push_back(r);
    return true;
  }
  bool fillTriangle(const std::array<TPoint, 3>&, COLORREF) override {
    ++g_log->triangles;
    return true;
  }
  bool drawText(const TDisplayFont&, const sRect&, std::u16string_view, uint32_t format) override {
    g_log->textFormats.push_back(format);
    return true;
  }
  // Returns the previous colour, starting from 0, which DrawingReachesTheContext checks.
  COLORREF setTextColor(COLORREF col) override {
    const COLORREF old = text_;
    text_ = col;
    return old;
  }
  COLORREF getTextColor() const override { return text_; }

  TCDataStruct seen_{};

 private:
  TCDataStruct pixels_;
  sSize size_;
  COLORREF text_ = 0;
  // volatile so the destructor's read is not optimised away and the sanitizer sees it.
  volatile uint8_t lastByte_ = 0;
};

// Returns null while g_factoryFails is set, without counting it; otherwise the context is counted
// in the log if one is installed.
std::unique_ptr<TDisplayDC> MakeRecordingDC(const TCDataStruct& pixels) {
  if (g_factoryFails) return nullptr;
  if (g_log) ++g_log->made;
  return std::make_unique<RecordingDC>(pixels, sSize{0, 0});
}

// Installs the recording factory for one test and takes it away afterwards.
class TTCWithDC : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log_;
    g_factoryFails = false;
    // Keeps the previously installed factory so TearDown can put it back, leaving later tests
    // unaffected.
    previous_ = SetDisplayDCFactory(MakeRecordingDC);
  }
  void TearDown() override {
    SetDisplayDCFactory(previous_);
    // Cleared so that no later test writes into this fixture's destroyed log.
    g_log = nullptr;
    g_factoryFails = false;
  }
  DCLog log_;
  fptrMakeDisplayDC previous_ = nullptr;
};

// Headless: whatever another test did, no GUI layer is installed.
class TTCHeadless : public ::testing::Test {
 protected:
  // A null factory means TTC gets no context, so Handle() stays null.
  void SetUp() override { previous_ = SetDisplayDCFactory(nullptr); }
  void TearDown() override { SetDisplayDCFactory(previous_); }
  fptrMakeDisplayDC previous_ = nullptr;
};

// The state of an image with no memory: disabled, 0 x 0, and every pointer null.
void ExpectEmpty(const TTC& t) {
  EXPECT_FALSE(t.isEnable());
  EXPECT_EQ(t.Width(), 0);
  EXPECT_EQ(t.Height(), 0);
  EXPECT_EQ(t.Buffer(), nullptr);
  EXPECT_EQ(t.YTable(), nullptr);
  EXPECT_EQ(t.Bitmap(), nullptr);
  EXPECT_EQ(t.Handle(), nullptr);
}

// ---------------------------------------------------------------------------
// Storage and row order

TEST_F(TTCHeadless, CreateSizes) {
  struct Case {
    int32_t x, y;
    int32_t w, h;
    bool enabled;
  };
  // Zero and negative sizes are raised to 1 in that direction, e.g. -3 x 5 gives 1 x 5 and
  // INT32_MIN squared gives 1 x 1; only 0 x 0 leaves the image disabled.
  const Case cases[] = {
      {0, 0, 0, 0, false},  // the initial 0 x 0: Resize answers at once
      {0, 1, 1, 1, true},   // any other size gives at least 1 x 1
      {-3, 5, 1, 5, true}, {4, -1, 4, 1, true}, {INT32_MIN, INT32_MIN, 1, 1, true},
      {2, 2, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
    TTC t(c.x, c.y, true);
    EXPECT_EQ(t.Width(), c.w);
    EXPECT_EQ(t.Height(), c.h);
    EXPECT_EQ(t.isEnable(), c.enabled);
    EXPECT_EQ(t.Bitmap() != nullptr, c.enabled);
    EXPECT_EQ(t.Handle(), nullptr);  // no GUI layer
  }
}

TEST_F(TTCHeadless, RowsAreBottomUp) {
  TTC t(2, 2);
  ASSERT_TRUE(t.isEnable());
  // The skip size is minus the width in pixels, negative because rows go bottom-up; YTable holds
  // byte offsets, so row 0 of a 2-wide image starts at 2 * 4 = 8 and row 1 at 0.
  EXPECT_EQ(t.getSkipLineSize(), -2);
  EXPECT_FALSE(t.isTopDown());
  EXPECT_EQ(t.YTable()[0], 8);
  EXPECT_EQ(t.YTable()[1], 0);
  EXPECT_EQ(t.Buffer(), t.Bitmap());
  // Pixel (0, 0) is byte 8 of the pixel memory: the top row is stored last.
  EXPECT_EQ(t.seek(0, 0), t.Buffer() + 8);
  EXPECT_EQ(t.seek(1, 0), t.Buffer() + 12);
  EXPECT_EQ(t.seek(0, 1), t.Buffer());

  // The operations of the 32-bit image go through the row table.
  Load(t, {{0xFF000001, 0xFF000002}, {0xFF000003, 0xFF000004}});
  // Each pixel is stored as its four bytes, low byte first: pixel 0xFF000003 of the bottom row
  // becomes 3, 0, 0, 0xFF at offset 0.
  const uint8_t expected[16] = {3, 0, 0, 0xFF, 4, 0, 0, 0xFF, 1, 0, 0, 0xFF, 2, 0, 0, 0xFF};
  EXPECT_EQ(std::memcmp(t.Buffer(), expected, 16), 0);
  // The box at (0, 0), 2 wide and 1 high, is the top row only, so its bytes land at offset 8.
  EXPECT_TRUE(t.fillBox(0, 0, 2, 1, 0x11223344));
  EXPECT_EQ(Dump(t), (Pixels{{0x11223344, 0x11223344}, {0xFF000003, 0xFF000004}}));
  const uint8_t top[4] = {0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(std::memcmp(t.Buffer() + 8, top, 4), 0);
}

// Resizing to the current size returns true with the same section and context; log_.made staying
// at 1 shows the factory was not called again.
TEST_F(TTCWithDC, ResizeToSameSizeKeepsPixelsAndContext) {
  TTC t(3, 2);
  ASSERT_TRUE(t.isEnable());
  ASSERT_NE(t.Handle(), nullptr);
  Load(t, {{1, 2, 3}, {4, 5, 6}});
  const void* section = t.Bitmap();
  const HDC dc = t.Handle();
  EXPECT_TRUE(t.Resize(3, 2));
  EXPECT_EQ(t.Bitmap(), section);
  EXPECT_EQ(t.Handle(), dc);
  EXPECT_EQ(log_.made, 1);
  EXPECT_EQ(Dump(t), (Pixels{{1, 2, 3}, {4, 5, 6}}));

  // Any other size discards both and makes them again.
  EXPECT_TRUE(t.Resize(2, 3));
  EXPECT_EQ(log_.made, 2);
  // The old context is destroyed once when the new one replaces it.
  EXPECT_EQ(log_.destroyed, 1);
  EXPECT_EQ(t.Width(), 2);
  EXPECT_EQ(t.Height(), 3);
  // For 2 x 3, row 0 starts at (3 - 1) * 2 * 4 = 16 bytes and the last row at 0.
  EXPECT_EQ(t.YTable()[0], 16);
  EXPECT_EQ(t.YTable()[2], 0);
  EXPECT_NE(t.Handle(), nullptr);
}

// An image is never left with a size over missing pixels: a size whose pixels
// cannot be had is refused, and the image stays empty.
TEST_F(TTCWithDC, RefusedSizeLeavesEmptyImage) {
  // Each size needs at least 2^31 bytes at 4 bytes per pixel: 23171 squared times 4 is just over,
  // and 1 x 536870912 is exactly 2^31.
  const sSize sizes[] = {{65536, 65536}, {INT32_MAX, INT32_MAX}, {1, 536870912}, {23171, 23171}};
  for (const sSize& s : sizes) {
    SCOPED_TRACE(std::to_string(s.x) + " x " + std::to_string(s.y));
    TTC t(4, 4);
    ASSERT_TRUE(t.isEnable());
    EXPECT_FALSE(t.Resize(s.x, s.y));
    ExpectEmpty(t);
    // makeDC refuses the same sizes when starting from the empty state.
    EXPECT_FALSE(t.makeDC(s.x, s.y));
    ExpectEmpty(t);
    // The image is usable afterwards.
    EXPECT_TRUE(t.Resize(3, 3));
    EXPECT_TRUE(t.isEnable());
    EXPECT_NE(t.Handle(), nullptr);
  }
  // The constructor refuses the size just as Resize does, and no context is made.
  TTC big(65536, 65536);
  ExpectEmpty(big);
  EXPECT_EQ(log_.made, 8);  // one per image of 4 x 4 or 3 x 3 above, none for the refused sizes
}

// A context made for the pixels must go while they are alive; the destroyed counts show that both
// scope exit and freeImage release it.
TEST_F(TTCWithDC, ContextGoesBeforeItsPixels) {
  {
    TTC t(5, 5);
    ASSERT_NE(t.Handle(), nullptr);
    t.PixelFill(0x12345678);
  }  // RecordingDC's destructor reads the pixels (checked by the address sanitizer)
  EXPECT_EQ(log_.destroyed, 1);
  TTC u(2, 2);
  // freeImage drops context and memory together and leaves an image equal to one never sized.
  u.freeImage();
  ExpectEmpty(u);
  EXPECT_EQ(log_.destroyed, 2);
}

TEST_F(TTCWithDC, ContextOnlyWhenAskedFor) {
  // Third argument false: pixels are allocated, but the factory is never asked for a context.
  TTC noDC(4, 4, false);
  EXPECT_TRUE(noDC.isEnable());
  EXPECT_EQ(noDC.Handle(), nullptr);
  TTC later(false);
  EXPECT_TRUE(later.Resize(2, 2));
  EXPECT_EQ(later.Handle(), nullptr);
  EXPECT_EQ(log_.made, 0);

  // makeDC makes the image again with a context.
  EXPECT_TRUE(noDC.makeDC(4, 4));
  EXPECT_NE(noDC.Handle(), nullptr);
  EXPECT_EQ(log_.made, 1);
  // With memory, the flag and the size, it answers at once.
  const void* section = noDC.Bitmap();
  EXPECT_TRUE(noDC.makeDC(4, 4));
  EXPECT_EQ(noDC.Bitmap(), section);
  EXPECT_EQ(log_.made, 1);
  // Any other size rebuilds memory and context, so the factory count rises to 2.
  EXPECT_TRUE(noDC.makeDC(6, 2));
  EXPECT_EQ(noDC.Width(), 6);
  EXPECT_EQ(log_.made, 2);
  // makeDC (0, 0) leaves no memory, like Create (0, 0).
  EXPECT_TRUE(noDC.makeDC(0, 0));
  ExpectEmpty(noDC);

  // A context the window system refuses does not fail the image.
  g_factoryFails = true;
  TTC refused(3, 3);
  EXPECT_TRUE(refused.isEnable());
  EXPECT_EQ(refused.Handle(), nullptr);
  // The target's descriptor shares refused's pixels, but Flip2HDC still fails because refused has
  // no context of its own, and no stretch is logged.
  RecordingDC target(*refused.TCDS(), sSize{3, 3});
  EXPECT_FALSE(refused.Flip2HDC(target, 0, 0));
  EXPECT_TRUE(log_.stretches.empty());
}

// ---------------------------------------------------------------------------
// Without a GUI layer

TEST_F(TTCHeadless, WindowOperationsFailWithoutContext) {
  // TTCHeadless does not set g_log, yet RecordingDC's methods write to it, so this test points it
  // at a local log and clears it before the log goes out of scope.
  DCLog log;
  g_log = &log;
  TTC t(4, 3);
  ASSERT_TRUE(t.isEnable());
  ASSERT_EQ(t.Handle(), nullptr);
  t.PixelFill(0xFFA0B0C0);
  RecordingDC target(*t.TCDS(), sSize{4, 3});
  // Each window and drawing operation needs the image's own context, which headless mode never
  // makes, so every one returns false.
  EXPECT_FALSE(t.Flip2HWND(target, 0, 0, true));
  EXPECT_FALSE(t.Flip2PAINTBOX(target, 1, 1, false));
  EXPECT_FALSE(t.Flip2HDC(target, 0, 0));
  EXPECT_FALSE(t.Flip2Canvas(target, 0, 0));
  EXPECT_FALSE(t.drawFrame(sBox{0, 0, 4, 3}, 0x0000FF));
  EXPECT_FALSE(t.drawFrame(sRect{{0, 0, 4, 3}}, 0x0000FF));
  EXPECT_FALSE(t.fillTriangle({TPoint{0, 0}, TPoint{3, 0}, TPoint{0, 2}}, 0x00FF00));
  EXPECT_FALSE(t.drawText(TDisplayFont{u"IPAGothic", 12}, sBox{0, 0, 4, 3}, u"乗算", 0));
  EXPECT_TRUE(log.stretches.empty());
  EXPECT_TRUE(log.frames.empty());
  EXPECT_TRUE(log.textFormats.empty());
  EXPECT_EQ(log.triangles, 0);
  // The failed operations must leave every pixel at the fill colour.
  for (const auto& row : Dump(t))
    for (Cardinal p : row)
      EXPECT_EQ(p, 0xFFA0B0C0u);
  g_log = nullptr;
}

// ---------------------------------------------------------------------------
// Copies to the window system

TEST_F(TTCWithDC, FlipGeometry) {
  enum Op { kHWND, kPaintBox, kHDC, kCanvas };
  struct Case {
    const char* name;
    Op op;
    int32_t x, y;
    bool autosize;
    sSize target;
    sBox expected;
  };
  // With autosize, the image is stretched over the whole target client area and the x, y given are
  // ignored; without it, the image's own 4 x 3 is drawn at x, y, negatives included. Flip2HDC and
  // Flip2Canvas place at the point in these cases.
  const Case cases[] = {
      {"window, autosize, same size", kHWND, 7, 9, true, {4, 3}, {0, 0, 4, 3}},
      {"window, autosize, larger", kHWND, 7, 9, true, {10, 5}, {0, 0, 10, 5}},
      {"window, autosize, smaller", kHWND, 7, 9, true, {2, 6}, {0, 0, 2, 6}},
      {"window, at a point", kHWND, 7, -9, false, {10, 5}, {7, -9, 4, 3}},
      {"paint box, autosize, same size", kPaintBox, 1, 1, true, {4, 3}, {0, 0, 4, 3}},
      {"paint box, autosize, other size", kPaintBox, 1, 1, true, {8, 6}, {0, 0, 8, 6}},
      {"paint box, at a point", kPaintBox, 1, 1, false, {8, 6}, {1, 1, 4, 3}},
      {"device context", kHDC, -2, 5, false, {1, 1}, {-2, 5, 4, 3}},
      {"canvas", kCanvas, 3, 0, false, {1, 1}, {3, 0, 4, 3}},
  };
  TTC t(4, 3);
  ASSERT_NE(t.Handle(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.stretches.clear();
    // A fresh target for each case, with the client size the case gives.
    RecordingDC target(*t.TCDS(), c.target);
    bool ok = false;
    switch (c.op) {
      case kHWND:
        ok = t.Flip2HWND(target, c.x, c.y, c.autosize);
        break;
      case kPaintBox:
        ok = t.Flip2PAINTBOX(target, c.x, c.y, c.autosize);
        break;
      case kHDC:
        ok = t.Flip2HDC(target, c.x, c.y);
        break;
      case kCanvas:
        ok = t.Flip2Canvas(target, c.x, c.y);
        break;
    }
    EXPECT_TRUE(ok);
    ASSERT_EQ(log_.stretches.size(), 1u);
    const sBox& d = log_.stretches[0];
    EXPECT_EQ(d.x, c.expected.x);
    EXPECT_EQ(d.y, c.expected.y);
    EXPECT_EQ(d.w, c.expected.w);
    EXPECT_EQ(d.h, c.expected.h);
    // The whole image, read through its own row table.
    EXPECT_EQ(target.seen_.m_pBuffer, t.Buffer());
    EXPECT_EQ(target.seen_.m_pTable, t.YTable());
  }
  // A window without client area shows nothing.
  RecordingDC empty(*t.TCDS(), sSize{0, 5});
  log_.stretches.clear();
  // A client width of 0 leaves nothing to stretch to, so the call fails before any stretch.
  EXPECT_FALSE(t.Flip2HWND(empty, 0, 0, true));
  EXPECT_TRUE(log_.stretches.empty());
}

// bltDIB draws any 32-bit image, whatever its row order, at its own size at x, y and returns the
// row count from stretchImage; an empty image returns 0 and reaches no context, so only two
// stretches are logged.
TEST_F(TTCWithDC, BltDIBShowsAnyImageAtItsSize) {
  TMTC topDown(3, 2);
  TTC bottomUp(3, 2);
  TMTC none;
  RecordingDC target(*bottomUp.TCDS(), sSize{10, 10});
  EXPECT_EQ(bltDIB(topDown, target, 4, 5), 2);
  EXPECT_EQ(target.seen_.m_pTable, topDown.YTable());
  EXPECT_EQ(bltDIB(bottomUp, target, -1, 0), 2);
  EXPECT_EQ(bltDIB(none, target, 0, 0), 0);
  ASSERT_EQ(log_.stretches.size(), 2u);
  EXPECT_EQ(log_.stretches[0].x, 4);
  EXPECT_EQ(log_.stretches[0].y, 5);
  EXPECT_EQ(log_.stretches[0].w, 3);
  EXPECT_EQ(log_.stretches[0].h, 2);
  EXPECT_EQ(log_.stretches[1].x, -1);
}

// ---------------------------------------------------------------------------
// Drawing through the memory context

TEST_F(TTCWithDC, DrawingReachesTheContext) {
  TTC t(8, 8);
  ASSERT_NE(t.Handle(), nullptr);
  EXPECT_TRUE(t.drawFrame(sBox{1, 2, 3, 4}, 0x0000FF));
  EXPECT_TRUE(t.drawFrame(sRect{{5, 5, 6, 6}}, 0x0000FF));
  // Nothing to frame: refused before the context sees it.
  EXPECT_FALSE(t.drawFrame(sBox{1, 1, 0, 4}, 0));
  // sRect is given as corners: x1 equal to x0, or x1 below x0, has no width.
  EXPECT_FALSE(t.drawFrame(sRect{{3, 3, 3, 9}}, 0));
  EXPECT_FALSE(t.drawFrame(sRect{{4, 4, 2, 6}}, 0));
  ASSERT_EQ(log_.frames.size(), 2u);
  EXPECT_EQ(log_.frames[0].x0, 1);
  EXPECT_EQ(log_.frames[0].y0, 2);
  // The box {1, 2, 3, 4} arrives as corners 1..4 by 2..6, end exclusive.
  EXPECT_EQ(log_.frames[0].x1, 4);
  EXPECT_EQ(log_.frames[0].y1, 6);

  EXPECT_TRUE(t.fillTriangle({TPoint{0, 0}, TPoint{3, 0}, TPoint{0, 2}}, 0x00FF00));
  EXPECT_EQ(log_.triangles, 1);

  const TDisplayFont font{u"IPAGothic", 12};
  struct TextCase {
    uint32_t frmt;
    sBox box;
    bool ok;
    uint32_t passed;
  };
  // The third case passes unchanged, since DT_CENTER, DT_NOPREFIX and DT_NOCLIP add up to 0x0901,
  // and DT_LEFT is 0, so only DT_WORDBREAK remains in the second; refused cases never reach the
  // context.
  const TextCase texts[] = {
      {0, {0, 0, 8, 8}, true, 0x8026},  // 0 is one right-aligned, centred line with ellipsis
      {DT_LEFT | DT_WORDBREAK, {0, 0, 8, 8}, true, DT_WORDBREAK},
      {DT_CENTER | DT_NOPREFIX | DT_NOCLIP, {0, 0, 8, 8}, true, 0x0901},
      {0x0400, {0, 0, 8, 8}, false, 0},  // computing the rectangle is not drawing
      {DT_SINGLELINE | 0x00010000, {0, 0, 8, 8}, false, 0},
      {0, {0, 0, 0, 8}, false, 0},  // an empty box
      {0, {0, 0, 8, -1}, false, 0},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.frmt);
    log_.textFormats.clear();
    EXPECT_EQ(t.drawText(font, c.box, u"乗算", c.frmt), c.ok);
    if (c.ok) {
      ASSERT_EQ(log_.textFormats.size(), 1u);
      EXPECT_EQ(log_.textFormats[0], c.passed);
    } else {
      EXPECT_TRUE(log_.textFormats.empty());
    }
  }
  log_.textFormats.clear();
  // A font height of 0 is refused before the context is called.
  EXPECT_FALSE(t.drawText(TDisplayFont{u"IPAGothic", 0}, sBox{0, 0, 8, 8}, u"a", 0));
  EXPECT_TRUE(log_.textFormats.empty());

  // The text colour is the context's state.
  EXPECT_EQ(t.Handle()->setTextColor(0x00112233), 0u);
  EXPECT_EQ(t.Handle()->getTextColor(), 0x00112233u);
}

// COLORREF keeps red in its low byte, while the pixel puts red in bits 16..23 and alpha 0xFF on
// top, e.g. 0x02123456 gives 0xFF563412.
TEST(TTCColor, ColorRefToPixel) {
  EXPECT_EQ(ColorRefToBGRA(0x000000FF), 0xFFFF0000u);  // red
  EXPECT_EQ(ColorRefToBGRA(0x0000FF00), 0xFF00FF00u);
  EXPECT_EQ(ColorRefToBGRA(0x00FF0000), 0xFF0000FFu);  // blue
  EXPECT_EQ(ColorRefToBGRA(0x02123456), 0xFF563412u);  // the high byte is ignored
}

// ---------------------------------------------------------------------------
// copy: an image control's picture combined into the image

class FakeImageControl final : public TDisplayImageControl {
 public:
  // Reports the control size separately from the picture size, so copy's clipping to both can be
  // tested; getPicture fails on an empty picture or when dst cannot be resized.
  FakeImageControl(sSize control, Pixels picture)
      : control_(control), picture_(std::move(picture)) {}
  int32_t Width() const override { return control_.x; }
  int32_t Height() const override { return control_.y; }
  bool getPicture(TMTC& dst) const override {
    if (picture_.empty()) return false;
    // dst is sized to the picture, not the control.
    if (!dst.Resize(int32_t(picture_[0].size()), int32_t(picture_.size()))) return false;
    Load(dst, picture_);
    return true;
  }

 private:
  sSize control_;
  Pixels picture_;
};

TEST_F(TTCHeadless, CopyRasterOperations) {
  // s = $FF00AA55 over d = $F0F0CC33, every byte combined.
  struct Case {
    const char* name;
    Cardinal rop;
    Cardinal expected;
  };
  // Per-byte examples: SRCPAINT ORs, 0x55 | 0x33 = 0x77; SRCAND ANDs, 0xAA & 0xCC = 0x88; SRCERASE
  // is s AND NOT d, 0xAA & ~0x33 = 0x88 & 0xAA... byte by byte giving 0x0F, 0x00, 0x22, 0x44.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, 0xFF00AA55},         {"SRCPAINT", SRCPAINT, 0xFFF0EE77},
      {"SRCAND", SRCAND, 0xF0008811},           {"SRCINVERT", SRCINVERT, 0x0FF06666},
      {"SRCERASE", SRCERASE, 0x0F002244},       {"NOTSRCCOPY", NOTSRCCOPY, 0x00FF55AA},
      {"NOTSRCERASE", NOTSRCERASE, 0x000F1188}, {"MERGEPAINT", MERGEPAINT, 0xF0FFDDBB},
      {"DSTINVERT", DSTINVERT, 0x0F0F33CC},     {"BLACKNESS", BLACKNESS, 0x00000000},
      {"WHITENESS", WHITENESS, 0xFFFFFFFF},
  };
  const FakeImageControl img({1, 1}, {{0xFF00AA55}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTC t(2, 1);
    t.PixelFill(0xF0F0CC33);
    // The 1 x 1 picture goes to column 1, so column 0 keeps the destination.
    EXPECT_TRUE(t.copy(img, TPoint{1, 0}, c.rop));
    EXPECT_EQ(Dump(t), (Pixels{{0xF0F0CC33, c.expected}}));
  }
}

TEST_F(TTCHeadless, CopyRefusals) {
  TTC t(2, 2);
  t.PixelFill(7);
  const FakeImageControl img({2, 2}, {{1, 2}, {3, 4}});
  const FakeImageControl blank({2, 2}, {});
  const FakeImageControl noSize({0, 2}, {{1, 2}, {3, 4}});
  EXPECT_FALSE(t.copy(img, 0, 0, PATCOPY));     // the pattern takes part
  EXPECT_FALSE(t.copy(img, 0, 0, 0x005A0049));  // PATINVERT
  EXPECT_FALSE(t.copy(blank, 0, 0, SRCCOPY));
  EXPECT_FALSE(t.copy(noSize, 0, 0, SRCCOPY));
  // Positions where the 2 x 2 picture falls wholly outside are refused, including INT32_MAX, where
  // adding the size would overflow int32.
  EXPECT_FALSE(t.copy(img, 2, 0, SRCCOPY));
  EXPECT_FALSE(t.copy(img, -2, 0, SRCCOPY));
  EXPECT_FALSE(t.copy(img, INT32_MAX, INT32_MAX, SRCCOPY));
  // Every refusal leaves the pixels untouched.
  EXPECT_EQ(Dump(t), (Pixels{{7, 7}, {7, 7}}));
  TTC none;
  EXPECT_FALSE(none.copy(img, 0, 0, SRCCOPY));
}

TEST_F(TTCHeadless, CopyClipsToControlPictureAndImage) {
  const Pixels picture{{0x01, 0x02, 0x03}, {0x11, 0x12, 0x13}, {0x21, 0x22, 0x23}};
  struct Case {
    const char* name;
    sSize control;
    TPoint pos;
    Pixels expected;
  };
  // The area copied is the smaller of control and picture, clipped to the image: control 2 x 1 at
  // (1, 1) copies only 0x01 and 0x02, and at (-1, -2) picture pixel (1, 2) lands at (0, 0).
  const Case cases[] = {
      {"control larger than picture",
       {5, 5},
       {0, 0},
       {{0x01, 0x02, 0x03}, {0x11, 0x12, 0x13}, {0x21, 0x22, 0x23}}},
      {"control smaller than picture", {2, 1}, {1, 1}, {{0, 0, 0}, {0, 0x01, 0x02}, {0, 0, 0}}},
      {"left and top outside", {3, 3}, {-1, -2}, {{0x22, 0x23, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"right and bottom outside", {3, 3}, {2, 1}, {{0, 0, 0}, {0, 0, 0x01}, {0, 0, 0x11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTC t(3, 3);
    t.PixelFill(0);
    EXPECT_TRUE(t.copy(FakeImageControl(c.control, picture), c.pos, SRCCOPY));
    EXPECT_EQ(Dump(t), c.expected);
  }
}

// ---------------------------------------------------------------------------
// StretchPixels: nearest-pixel scaling between any row orders

TEST(TTCStretchPixels, NearestPixelTable) {
  // Non-zero source values, so the 0 fill marks destination pixels that were never written.
  constexpr Cardinal A = 0xA, B = 0xB, C = 0xC, D = 0xD;
  struct Case {
    const char* name;
    Pixels src;
    sSize dstSize;
    sBox box;
    Pixels expected;  // 0 = untouched
    int32_t rows;
  };
  // Destination offset i in the box reads source index (2i + 1) * srcSize div (2 * boxSize), the
  // pixel centre mapped back; rows counts destination rows written, e.g. 3 to 2 rows gives 1 * 3
  // div 4 = 0 and 3 * 3 div 4 = 2, so A and C.
  const Case cases[] = {
      {"same size", {{A, B}, {C, D}}, {2, 2}, {0, 0, 2, 2}, {{A, B}, {C, D}}, 2},
      {"doubled", {{A, B}}, {4, 2}, {0, 0, 4, 2}, {{A, A, B, B}, {A, A, B, B}}, 2},
      // (2i + 1) * 4 div 4 picks columns 1 and 3.
      {"halved", {{A, B, C, D}}, {2, 1}, {0, 0, 2, 1}, {{B, D}}, 1},
      // (2i + 1) * 3 div 10 = 0, 0, 1, 2, 2.
      {"3 to 5", {{A, B, C}}, {5, 1}, {0, 0, 5, 1}, {{A, A, B, C, C}}, 1},
      {"3 to 2 rows", {{A}, {B}, {C}}, {1, 2}, {0, 0, 1, 2}, {{A}, {C}}, 2},
      // Offsets 1, 2, 3 of a box 4 wide: (2i + 1) * 2 div 8 = 0, 1, 1.
      {"clipped left", {{A, B}}, {3, 1}, {-1, 0, 4, 1}, {{A, B, B}}, 1},
      {"clipped right and bottom",
       {{A, B}, {C, D}},
       {3, 3},
       {2, 1, 2, 2},
       {{0, 0, 0}, {0, 0, A}, {0, 0, C}},
       2},
      {"outside", {{A}}, {2, 2}, {2, 0, 1, 1}, {{0, 0}, {0, 0}}, 0},
      {"empty box", {{A}}, {2, 2}, {0, 0, 0, 2}, {{0, 0}, {0, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMTC src(int32_t(c.src[0].size()), int32_t(c.src.size()));
    Load(src, c.src);
    TTC dst(c.dstSize.x, c.dstSize.y, false);
    dst.PixelFill(0);
    // dst has no context; StretchPixels works on the descriptors alone.
    EXPECT_EQ(StretchPixels(*dst.TCDS(), c.box, *src.TCDS()), c.rows);
    EXPECT_EQ(Dump(dst), c.expected);
  }
}

// Offsets 1 and 2 read source 0 and 1, giving A, A, B; writing left to right before reading would
// have copied the new A again and given A, A, A.
TEST(TTCStretchPixels, OntoItselfReadsBeforeWriting) {
  TTC t(3, 1, false);
  Load(t, {{0xA, 0xB, 0xC}});
  EXPECT_EQ(StretchPixels(*t.TCDS(), sBox{1, 0, 3, 1}, *t.TCDS()), 1);
  EXPECT_EQ(Dump(t), (Pixels{{0xA, 0xA, 0xB}}));
  // All four bytes, alpha included, between bottom-up and top-down rows.
  TMTC top(2, 2);
  Load(top, {{0x00112233, 0x80445566}, {0x01020304, 0xFFFFFFFF}});
  TTC bottom(2, 2, false);
  // Top-down into bottom-up at the same size must reproduce every pixel, including alpha bytes
  // such as 0x80 and 0x00.
  EXPECT_EQ(StretchPixels(*bottom.TCDS(), sBox{0, 0, 2, 2}, *top.TCDS()), 2);
  EXPECT_EQ(Dump(bottom), Dump(top));
}

}  // namespace
