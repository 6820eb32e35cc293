/*
 * Exercises TGradientEditModel, a list of gradient stops bounded by two fixed end stops. Stops can
 * be added, split, joined in pairs, dragged, flipped and edited, and pixel positions are
 * hit-tested against the markers. The Bar fixture gives the model a 213 by 24 area and counts
 * OnChange calls, so the tests can check how many edits were reported. The marker images come from
 * the toolkit, which must be started before anything is drawn. The tests also check the rendered
 * bar and marker pictures pixel by pixel.
 */
#include "main/ui/gradientStops.h"

#include <gtest/gtest.h>

#include "main/ui/appearance.h"
#include "main/ui/toolkitImages.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The markers are the toolkit's shared images, made at program start.
void StartMarkers() {
  // The toolkit is started at most once across the tests, and its result is ignored.
  if (!ToolkitImagesStarted()) (void)StartToolkitImages(nullptr);
}

// Collects the stop positions in index order, end stops included.
std::vector<float> Positions(const TGradientEditModel& m) {
  std::vector<float> out;
  for (int32_t i = 0; i < m.GetCount(); ++i)
    out.push_back(m.GetStop(i)->FPosition);
  return out;
}

// A 213-pixel bar: markers scale by 198, so x = 7 + 198 p lies over p.
struct Bar {
  TGradientEditModel m;
  int changes = 0;
  Bar() {
    // 213 less the 15-pixel marker width leaves the 198 used for positions, and half the marker
    // width, 7, is the left offset.
    m.Resize(213, 24);
    // Counts every change the model reports; tests reset the count after setup when only later
    // edits matter.
    m.OnChange = [this] { ++changes; };
  }
  // Rounds to the nearest pixel, e.g. X(0.8) = 7 + int(158.4 + 0.5) = 165.
  [[nodiscard]] static int32_t X(float p) { return 7 + int32_t(198.0f * p + 0.5f); }
  // Inner stops at the given positions, added through the editor.
  void Add(std::initializer_list<float> ps) {
    // AddStop returns the new index, at least 1, or -1 when refused. A failing ASSERT here returns
    // only from Add, not from the test.
    for (float p : ps)
      ASSERT_GE(m.AddStop(p), 1);
  }
};

// A fresh model holds black at 0 and white at 1. Both are opaque custom stops that can be neither
// moved, joined nor removed.
TEST(GradientStops, NewEditorHasTwoCustomEndStops) {
  TGradientEditModel m;
  ASSERT_EQ(m.GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    TGradientEditPosType kind = gepForeground;
    float opaque = 0, pos = -1;
    TColorPickerValue c;
    ASSERT_TRUE(m.GetType(kind, i));
    ASSERT_TRUE(m.GetOpaque(opaque, i));
    ASSERT_TRUE(m.GetPosition(pos, i));
    ASSERT_TRUE(m.GetColor(c, i));
    EXPECT_EQ(kind, gepCustom);
    EXPECT_EQ(opaque, 1.0f);
    EXPECT_EQ(pos, float(i));
    EXPECT_EQ(PickerColorToColor32(c, 255), i == 0 ? Color32Black : Color32White);
    EXPECT_EQ(m.GetUnion(i), geuNone);
    EXPECT_FALSE(m.CanUnionRight(i));
    EXPECT_FALSE(m.CanMove(i));
  }
  // End stops keep their positions, so this is refused.
  EXPECT_FALSE(m.SetPosition(1, 0.5f));
  EXPECT_FALSE(m.RemoveStop(0));
  EXPECT_EQ(m.GetCount(), 2);
}

TEST(GradientStops, ClickInTheMiddleAddsAnInterpolatedStopAndSelectsIt) {
  Bar b;
  // x 106 lies over position (106 - 7) / 198 = 0.5.
  const int32_t x = 213 / 2;
  EXPECT_EQ(b.m.GetCommandType(x), gecAdd);
  b.m.MouseDownLeft(x);
  ASSERT_EQ(b.m.GetCount(), 3);
  EXPECT_EQ(b.m.GetSelectIndex(), 1);
  EXPECT_EQ(b.changes, 1);
  const TGradientEditPos& p = *b.m.GetStop(1);
  EXPECT_FLOAT_EQ(p.FPosition, float(x - 7) / 198.0f);
  EXPECT_EQ(p.FType, gepCustom);
  EXPECT_EQ(p.FOpaque, 1.0f);
  // Between black and white the interpolated colour has every channel equal to the position.
  for (float c : p.FColor.rgb)
    EXPECT_FLOAT_EQ(c, p.FPosition);
  EXPECT_TRUE(b.m.GetDragging());
  // A second press on the new marker selects instead of adding.
  b.m.MouseUpLeft(true);
  EXPECT_EQ(b.m.GetCommandType(x), gecSelect);
  // Three pixels off the marker's centre is still within it, so the press only selects.
  b.m.MouseDownLeft(x + 3);
  EXPECT_EQ(b.m.GetCount(), 3);
  EXPECT_EQ(b.m.GetSelectIndex(), 1);
}

// Both neighbours share the foreground kind, so the new stop takes it and the Foreground colour.
// Its opacity is lerped from 1 to 0 at 0.25, giving 0.75.
TEST(GradientStops, AddedStopTakesTheKindItsNeighboursShare) {
  Bar b;
  ASSERT_TRUE(b.m.SetType(gepForeground, 0));
  ASSERT_TRUE(b.m.SetType(gepForeground, 1));
  b.m.Foreground = RGBToPickerColor(1.0f, 0.0f, 0.0f);
  ASSERT_TRUE(b.m.SetOpaque(1, 0.0f));
  ASSERT_EQ(b.m.AddStop(0.25f), 1);
  const TGradientEditPos& p = *b.m.GetStop(1);
  EXPECT_EQ(p.FType, gepForeground);
  EXPECT_EQ(PickerColorToColor32(p.FColor, 255), Color32Red);
  EXPECT_FLOAT_EQ(p.FOpaque, 0.75f);
  // Positions outside the bar add nothing.
  EXPECT_EQ(b.m.AddStop(-0.01f), -1);
  EXPECT_EQ(b.m.AddStop(1.5f), -1);
  EXPECT_EQ(b.m.GetCount(), 3);
}

// Four parts of the 0.2..0.6 segment add three stops at 0.3, 0.4 and 0.5, which shifts the
// selected 0.6 stop from index 2 to 5.
TEST(GradientStops, SplitInsertsEvenlySpacedStops) {
  Bar b;
  b.Add({0.2f, 0.6f});
  ASSERT_TRUE(b.m.CanSplit(1, 4));
  b.m.SetSelectIndex(2);
  ASSERT_TRUE(b.m.Split(1, 4));
  const std::vector<float> pos = Positions(b.m);
  const std::vector<float> want = {0.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1.0f};
  ASSERT_EQ(pos.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(pos[i], want[i], 1e-6f) << i;
  // The selected stop stays selected.
  EXPECT_NEAR(b.m.GetStop(b.m.GetSelectIndex())->FPosition, 0.6f, 1e-6f);
}

// With capacity 5 and two stops, three parts fit but four do not. Zero parts, or a split that
// would start at the last stop, are refused too, and nothing is reported.
TEST(GradientStops, SplitIsRefusedBeyondTheCapacityAndForTheLastStop) {
  Bar b;
  b.m.SetCapacity(5);
  EXPECT_TRUE(b.m.CanSplit(0, 3));
  EXPECT_FALSE(b.m.CanSplit(0, 4));
  EXPECT_FALSE(b.m.CanSplit(1, 2));  // the last stop has no segment
  EXPECT_FALSE(b.m.CanSplit(0, 0));
  EXPECT_FALSE(b.m.Split(0, 4));
  EXPECT_EQ(b.m.GetCount(), 2);
  EXPECT_EQ(b.changes, 0);
}

// Stops at 0, 0.25, 0.5, 0.75 and 1. UnionRight(1) moves stop 1 onto stop 2 at 0.5, and the pair
// marks itself geuRight on the left partner and geuLeft on the right one.
TEST(GradientStops, UnionRightAndItsReaders) {
  Bar b;
  b.Add({0.25f, 0.5f, 0.75f});
  b.m.SetSelectIndex(3);
  b.changes = 0;
  ASSERT_TRUE(b.m.CanUnionRight(1));
  ASSERT_TRUE(b.m.UnionRight(1));
  EXPECT_EQ(b.changes, 1);
  EXPECT_EQ(b.m.GetSelectIndex(), 3);
  EXPECT_FLOAT_EQ(b.m.GetStop(1)->FPosition, 0.5f);
  EXPECT_EQ(b.m.GetUnion(1), geuRight);
  EXPECT_EQ(b.m.GetUnion(2), geuLeft);
  EXPECT_EQ(b.m.GetUnion(3), geuNone);
  // A partner already in a pair cannot join again. Stop 3 cannot join either, since its right
  // neighbour is an end stop and its left one is already paired.
  EXPECT_FALSE(b.m.CanUnionRight(2));
  EXPECT_FALSE(b.m.CanUnionRight(3));
  EXPECT_FALSE(b.m.CanUnionLeft(3));
  EXPECT_FALSE(b.m.UnionRight(2));

  // Both partners report the same outer siblings, 0 and 3, and each names the other.
  int32_t left = 0, right = 0, partner = 0;
  ASSERT_TRUE(b.m.GetSibling(left, right, 1, partner));
  EXPECT_EQ((std::vector<int32_t>{left, right, partner}), (std::vector<int32_t>{0, 3, 2}));
  ASSERT_TRUE(b.m.GetSibling(left, right, 2, partner));
  EXPECT_EQ((std::vector<int32_t>{left, right, partner}), (std::vector<int32_t>{0, 3, 1}));
  float lo = 0, hi = 0;
  // A partner's range runs between its siblings; for end stop 0 it ends at the next stop's
  // position, 0.5.
  ASSERT_TRUE(b.m.GetRange(lo, hi, 2));
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 0.75f);
  ASSERT_TRUE(b.m.GetRange(lo, hi, 0));
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 0.5f);

  // Selecting a right partner selects its left one.
  b.m.SetSelectIndex(2);
  EXPECT_EQ(b.m.GetSelectIndex(), 1);
  // Splitting from the left partner cuts the segment past the pair.
  ASSERT_TRUE(b.m.Split(1, 2));
  EXPECT_NEAR(b.m.GetStop(3)->FPosition, 0.625f, 1e-6f);
  EXPECT_EQ(b.m.GetUnion(2), geuLeft);

  // Separating through the right partner clears both flags; a second call finds no pair.
  ASSERT_TRUE(b.m.DisUnion(2));
  EXPECT_EQ(b.m.GetUnion(1), geuNone);
  EXPECT_FALSE(b.m.DisUnion(2));
}

// Stops at 0, 0.25, 0.5 and 1. UnionLeft(2) moves stop 2 onto stop 1 at 0.25, and the selection
// follows to the left partner.
TEST(GradientStops, UnionLeftMovesTheSelectionToTheLeftPartner) {
  Bar b;
  b.Add({0.25f, 0.5f});
  b.m.SetSelectIndex(2);
  EXPECT_FALSE(b.m.CanUnionLeft(1));  // its left neighbour is an end stop
  ASSERT_TRUE(b.m.UnionLeft(2));
  EXPECT_EQ(b.m.GetSelectIndex(), 1);
  EXPECT_FLOAT_EQ(b.m.GetStop(2)->FPosition, 0.25f);
  EXPECT_EQ(b.m.GetUnion(1), geuRight);
}

// Stops at 0, 0.2, 0.4, 0.8 and 1. UnionRight(2) moves the 0.4 stop onto 0.8, and a press there
// picks the left partner, index 2.
TEST(GradientStops, DraggingAJoinedPairMovesBothWithinTheirSiblings) {
  Bar b;
  b.Add({0.2f, 0.4f, 0.8f});
  ASSERT_TRUE(b.m.UnionRight(2));
  // Stops 2 and 3 now form a pair at 0.8; stop 1 at 0.2 is their left sibling.
  b.m.MouseDownLeft(Bar::X(0.8f));
  ASSERT_EQ(b.m.GetSelectIndex(), 2);
  // X(0.5) is 106, so the pair lands at 0.5 within a pixel's error.
  b.m.MouseMove(Bar::X(0.5f), true);
  EXPECT_NEAR(b.m.GetStop(2)->FPosition, 0.5f, 0.01f);
  EXPECT_EQ(b.m.GetStop(2)->FPosition, b.m.GetStop(3)->FPosition);
  // Past the left sibling: clamped onto it.
  b.m.MouseMove(Bar::X(0.1f), true);
  EXPECT_FLOAT_EQ(b.m.GetStop(2)->FPosition, 0.2f);
  EXPECT_FLOAT_EQ(b.m.GetStop(3)->FPosition, 0.2f);
  b.m.MouseUpLeft(true);
  EXPECT_EQ(b.m.GetCount(), 5);
  EXPECT_FALSE(b.m.GetDragging());
}

// Both ways of removing a pair are checked: by index through the right partner, and by dragging
// with the in-bar flag false. The drag marks the model invalid until the release, which removes
// the pair.
TEST(GradientStops, DraggingEitherPartnerOffTheBarRemovesBoth) {
  for (int32_t grab : {2, 3}) {
    SCOPED_TRACE(grab);
    Bar b;
    b.Add({0.2f, 0.5f, 0.8f});
    ASSERT_TRUE(b.m.UnionRight(2));
    // Removing through the right partner's index goes to the left one too.
    if (grab == 3) {
      ASSERT_TRUE(b.m.RemoveStop(3));
    } else {
      b.m.MouseDownLeft(Bar::X(0.8f));
      b.m.MouseMove(Bar::X(0.6f), false);
      EXPECT_TRUE(b.m.GetInvalid());
      b.m.MouseUpLeft(false);
      EXPECT_FALSE(b.m.GetInvalid());
    }
    // Of 0, 0.2, 0.8, 0.8 and 1, only the pair at 0.8 goes, and the selection falls back to stop
    // 1.
    EXPECT_EQ(Positions(b.m), (std::vector<float>{0.0f, 0.2f, 1.0f}));
    EXPECT_EQ(b.m.GetSelectIndex(), 1);
    EXPECT_EQ(b.m.GetUnion(1), geuNone);
  }
}

// An end stop ignores a drag with the in-bar flag false: the drag is not marked invalid and the
// release removes nothing.
TEST(GradientStops, AnEndStopDraggedOffTheBarStays) {
  Bar b;
  b.m.MouseDownLeft(Bar::X(1.0f));
  ASSERT_EQ(b.m.GetSelectIndex(), 1);
  b.m.MouseMove(Bar::X(0.5f), false);
  EXPECT_FALSE(b.m.GetInvalid());
  b.m.MouseUpLeft(false);
  EXPECT_EQ(Positions(b.m), (std::vector<float>{0.0f, 1.0f}));
}

// Stops at 0, 0.1, 0.3, 0.35, 0.9 and 1, with the 0.3 stop joined onto 0.35. Kinds, one opacity
// and the selection are set so that the flip has more than positions to carry.
TEST(GradientStops, FlipTwiceRestoresPositionsKindsAndJoins) {
  Bar b;
  b.Add({0.1f, 0.3f, 0.35f, 0.9f});
  ASSERT_TRUE(b.m.SetType(gepBackground, 1));
  ASSERT_TRUE(b.m.SetOpaque(4, 0.5f));
  ASSERT_TRUE(b.m.SetType(gepForeground, 5));
  ASSERT_TRUE(b.m.UnionRight(2));
  b.m.SetSelectIndex(4);
  struct Snap {
    float pos;
    TGradientEditPosType kind;
    float opaque;
    bool joined;
  };
  auto snap = [&] {
    std::vector<Snap> s;
    for (int32_t i = 0; i < b.m.GetCount(); ++i) {
      const TGradientEditPos& p = *b.m.GetStop(i);
      s.push_back({p.FPosition, p.FType, p.FOpaque, p.FUnionRight});
    }
    return s;
  };
  const std::vector<Snap> before = snap();

  b.m.FlipPosition();
  const std::vector<Snap> once = snap();
  ASSERT_EQ(once.size(), before.size());
  const size_t n = before.size();
  for (size_t i = 0; i < n; ++i) {
    // Stop i takes 1 minus the position of stop n-1-i, so the pair at indexes 2 and 3 stays at
    // those indexes.
    EXPECT_NEAR(once[i].pos, 1.0f - before[n - 1 - i].pos, 1e-6f) << i;
    EXPECT_EQ(once[i].kind, before[n - 1 - i].kind) << i;
  }
  // The pair at 0.35 (stops 2 and 3) lies at 0.65, still joined from 2.
  EXPECT_NEAR(b.m.GetStop(2)->FPosition, 0.65f, 1e-6f);
  EXPECT_EQ(b.m.GetUnion(2), geuRight);
  EXPECT_EQ(b.m.GetUnion(3), geuLeft);
  // The selection mirrors too: index 4 of six becomes 5 - 4 = 1.
  EXPECT_EQ(b.m.GetSelectIndex(), 1);

  b.m.FlipPosition();
  const std::vector<Snap> twice = snap();
  for (size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(twice[i].pos, before[i].pos, 1e-6f) << i;
    EXPECT_EQ(twice[i].kind, before[i].kind) << i;
    EXPECT_EQ(twice[i].opaque, before[i].opaque) << i;
    EXPECT_EQ(twice[i].joined, before[i].joined) << i;
  }
  EXPECT_EQ(b.m.GetSelectIndex(), 4);
}

// Setters that would change nothing return false and report no change. So do a colour on a
// non-custom stop, an index past the list, -1, or moving an end stop to the centre, which leaves
// one reported change.
TEST(GradientStops, EditsRefuseWhatTheyMayNotChange) {
  Bar b;
  b.Add({0.5f});
  b.changes = 0;
  EXPECT_FALSE(b.m.SetType(gepCustom, 1));  // equal kind
  EXPECT_FALSE(b.m.SetOpaque(1, 1.0f));     // equal opacity
  ASSERT_TRUE(b.m.SetType(gepBackground, 1));
  EXPECT_FALSE(b.m.SetColor(RGBToPickerColor(1, 0, 0), 1));  // not custom
  EXPECT_FALSE(b.m.CopyColor(1, 7));
  EXPECT_FALSE(b.m.ExchangeColor(-1, 0));
  EXPECT_FALSE(b.m.MoveCenter(0));
  EXPECT_EQ(b.changes, 1);
  // Out-of-range and NaN values are held to the bar.
  ASSERT_TRUE(b.m.SetOpaque(1, std::nanf("")));
  EXPECT_EQ(b.m.GetStop(1)->FOpaque, 0.0f);
  ASSERT_TRUE(b.m.SetOpaque(1, 7.0f));
  EXPECT_EQ(b.m.GetStop(1)->FOpaque, 1.0f);
  ASSERT_TRUE(b.m.SetPosition(1, std::nanf("")));
  EXPECT_EQ(b.m.GetStop(1)->FPosition, 0.0f);
  ASSERT_TRUE(b.m.SetPosition(1, 0.5f));
  b.changes = 1;
  // A stored background stop keeps the colour it copied.
  EXPECT_EQ(PickerColorToColor32(b.m.GetStop(1)->FColor, 255), Color32White);
  // Exchanging colours swaps the kinds along with them.
  ASSERT_TRUE(b.m.ExchangeColor(0, 1));
  EXPECT_EQ(b.m.GetStop(0)->FType, gepBackground);
  EXPECT_EQ(b.m.GetStop(1)->FType, gepCustom);
  // An index outside the stops means the selected one.
  b.m.SetSelectIndex(1);
  ASSERT_TRUE(b.m.SetPosition(99, 0.75f));
  EXPECT_FLOAT_EQ(b.m.GetStop(1)->FPosition, 0.75f);
  // The selected stop goes to the centre of its neighbours 0 and 1, i.e. 0.5.
  ASSERT_TRUE(b.m.MoveCenter(-5));
  EXPECT_FLOAT_EQ(b.m.GetStop(1)->FPosition, 0.5f);
}

// Markers sit at x 7, 106 and 205 and select within 7 pixels of their centre, so 98 is one pixel
// too far. The nearest stop switches at the midpoints 56.5 and 155.5.
TEST(GradientStops, NearestIndexAndCommandFollowTheMarkers) {
  Bar b;
  b.Add({0.5f});
  struct Case {
    int32_t x;
    int32_t nearest;
    TGradientEditCommand command;
  };
  const Case cases[] = {
      {0, 0, gecSelect},   {7, 0, gecSelect}, {14, 0, gecSelect},  {15, 0, gecAdd},
      {50, 0, gecAdd},     {57, 1, gecAdd},   {106, 1, gecSelect}, {98, 1, gecAdd},
      {120, 1, gecAdd},    {155, 1, gecAdd},  {156, 2, gecAdd},    {205, 2, gecSelect},
      {212, 2, gecSelect}, {400, 2, gecAdd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b.m.GetNearestIndex(c.x), c.nearest) << c.x;
    EXPECT_EQ(b.m.GetCommandType(c.x), c.command) << c.x;
  }
}

// The end stop at 1 is made fully transparent, so the right end of the bar shows the board beneath
// it.
TEST(GradientStops, BarShowsTheGradientOverTheCheckerboardAndMarkersBelow) {
  StartMarkers();
  Bar b;
  ASSERT_TRUE(b.m.SetOpaque(1, 0.0f));
  const TMemoryGraphic& work = b.m.GetWork();
  // 200 pixels wide: a 198-pixel gradient inside a one-pixel frame, which starts at (0, 0).
  ASSERT_EQ(work.Width(), 200);
  EXPECT_EQ(*work.Seek(0, 0), SysColor32WindowFrame);
  // Left end: opaque black over the board.
  EXPECT_EQ(work.Seek(1, 1)->r, 0);
  // Right end: transparent white shows the board's cells as they are.
  const TColor32 c1 = *work.Seek(work.Width() - 2, 1);
  const TColor32 c2 = *work.Seek(work.Width() - 2, 5);
  // Rows 1 and 5 fall on board cells of different shade.
  EXPECT_NE(c1.r, c2.r);
  // The picture: the bar at x 6, the selected marker's centre over stop 0.
  const TMemoryGraphic& img = b.m.GetImage();
  EXPECT_EQ(*img.Seek(6, 0), SysColor32WindowFrame);
  // The 15-pixel marker is centred in the 24-pixel height and one row lower, giving top 5; its
  // centre at row 12 carries the highlight.
  const int32_t top = (24 - 15) / 2 + 1;
  EXPECT_EQ(*img.Seek(7, top + 7), SysColor32Highlight);
  EXPECT_EQ(*img.Seek(7, top), SysColor32WindowFrame);
}

// Draws the marker as text, one character per pixel: clear, frame, highlight text, highlight, or
// anything else.
TEST(GradientStops, SelectedJoinedMarkerIsADiamondWithItsCentreColumn) {
  StartMarkers();
  const TMemoryGraphic& m = TGradientEditModel::MarkerImage(true, true);
  ASSERT_EQ(m.Width(), 15);
  ASSERT_EQ(m.Height(), 15);
  std::string art;
  for (int32_t y = 0; y < 15; ++y) {
    for (int32_t x = 0; x < 15; ++x) {
      const TColor32 c = *m.Seek(x, y);
      art += c.a == 0                       ? '.'
             : c == SysColor32WindowFrame   ? 'o'
             : c == SysColor32HighlightText ? 'r'
             : c == SysColor32Highlight     ? '#'
                                            : '?';
    }
    art += '\n';
  }
  EXPECT_EQ(art,
            ".......o.......\n"
            "......ooo......\n"
            ".....ororo.....\n"
            "....orrorro....\n"
            "...orr#o#rro...\n"
            "..orr##o##rro..\n"
            ".orr###o###rro.\n"
            "orr####o####rro\n"
            ".orr###o###rro.\n"
            "..orr##o##rro..\n"
            "...orr#o#rro...\n"
            "....orrorro....\n"
            ".....ororo.....\n"
            "......ooo......\n"
            ".......o.......\n");
  // The unselected marker is see-through.
  EXPECT_EQ(TGradientEditModel::MarkerImage(false, false).Seek(7, 7)->a, 170);
  // Both the centre and the tip of the unselected marker have alpha 170.
  EXPECT_EQ(TGradientEditModel::MarkerImage(false, false).Seek(7, 0)->a, 170);
}

}  // namespace
