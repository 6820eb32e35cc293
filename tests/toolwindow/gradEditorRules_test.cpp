#include "main/toolwindow/gradEditorRules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

#include "main/toolwindow/colorManager.h"
#include "main/toolwindow/valueDialogs.h"

namespace gradEditorRules_test {
namespace {

// A bar with inner stops at the given positions, the given stop selected.
struct Bar {
  TGradientEditModel m;
  explicit Bar(std::initializer_list<float> inner, int32_t select = 0) {
    m.Resize(213, 24);
    for (float p : inner)
      EXPECT_GE(m.AddStop(p), 1);
    m.SetSelectIndex(select);
  }
};

TColorPickerValue Grey(float v) {
  return RGBToPickerColor(v, v, v);
}

// The end stops do not move: their position field is disabled and its range
// is their own position; an inner stop ranges between its siblings, past a
// joined partner.
TEST(GradEditorPanel, PositionRangeByStop) {
  Bar b({0.2f, 0.5f, 0.8f});
  ASSERT_TRUE(b.m.UnionRight(2));  // 0.5 joins 0.8: both at 0.8
  struct Case {
    int32_t select;
    bool enabled;
    float min, value, max;
  };
  const Case cases[] = {
      {0, false, 0, 0, 0},       {4, false, 100, 100, 100}, {1, true, 0, 20, 80},
      {2, true, 20, 80, 100},  // the pair's first stop ranges past its partner
      {3, true, 20, 80, 100},  // the second stop selects the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    b.m.SetSelectIndex(c.select);
    const TGradEditPanel p = GradEditPanelState(b.m);
    EXPECT_TRUE(p.Valid);
    EXPECT_EQ(p.IsEnd, !c.enabled);
    EXPECT_EQ(p.PositionEnabled, c.enabled);
    EXPECT_FLOAT_EQ(p.PositionMin, c.min);
    EXPECT_FLOAT_EQ(p.PositionValue, c.value);
    EXPECT_FLOAT_EQ(p.PositionMax, c.max);
  }
}

// The joined panel shows the stop after the selection only while the
// selection is joined; otherwise it keeps what it showed and is disabled.
TEST(GradEditorPanel, JoinedPanelFollowsThePair) {
  Bar b({0.3f, 0.6f}, 1);
  ASSERT_TRUE(b.m.SetType(gepBackground, 2));
  ASSERT_TRUE(b.m.SetOpaque(2, 0.25f));
  ASSERT_TRUE(b.m.SetColor(Grey(0.5f), 1));
  ASSERT_TRUE(b.m.SetOpaque(1, 0.75f));

  TGradEditPanel p = GradEditPanelState(b.m);
  EXPECT_FALSE(p.Joined);
  EXPECT_FALSE(p.RightCellEnabled);
  EXPECT_EQ(p.Stop, 1);
  EXPECT_TRUE(p.LeftEnabled);
  EXPECT_TRUE(p.LeftCellEnabled);
  EXPECT_EQ(p.LeftSource, gepCustom);
  EXPECT_FLOAT_EQ(p.LeftOpaque, 75.0f);
  EXPECT_EQ(IsEqualPickerColor(p.LeftColor, Grey(0.5f)), 0);
  EXPECT_TRUE(p.UnionREnabled);
  EXPECT_FALSE(p.UnionLEnabled) << "the stop before is an end stop";

  ASSERT_TRUE(b.m.UnionRight(1));
  p = GradEditPanelState(b.m, p);
  EXPECT_TRUE(p.Joined);
  EXPECT_EQ(p.Partner, 2);
  EXPECT_EQ(p.RightSource, gepBackground);
  EXPECT_FALSE(p.RightCellEnabled) << "a background stop takes no colour";
  EXPECT_FLOAT_EQ(p.RightOpaque, 25.0f);
  EXPECT_FALSE(p.UnionREnabled);

  const TGradEditPanel joined = p;
  ASSERT_TRUE(b.m.DisUnion(1));
  p = GradEditPanelState(b.m, joined);
  EXPECT_FALSE(p.Joined);
  EXPECT_EQ(p.RightSource, gepBackground);
  EXPECT_FLOAT_EQ(p.RightOpaque, 25.0f);
}

// Splitting a segment from 0.2 to 0.8 into 3 adds stops at 0.4 and 0.6;
// the split menu disables counts that would pass the 256 stops, and the
// custom split offers the free capacity.
TEST(GradEditorSplit, SplitsAndStopLimit) {
  Bar b({0.2f, 0.8f}, 1);
  ASSERT_TRUE(GradSplitEnabled(b.m, 3));
  ASSERT_TRUE(b.m.Split(b.m.GetSelectIndex(), 3));
  ASSERT_EQ(b.m.GetCount(), 6);
  EXPECT_NEAR(b.m.GetStop(2)->FPosition, 0.4f, 1e-6f);
  EXPECT_NEAR(b.m.GetStop(3)->FPosition, 0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(b.m.GetStop(4)->FPosition, 0.8f);

  b.m.SetSelectIndex(b.m.GetCount() - 1);
  EXPECT_FALSE(GradSplitEnabled(b.m, 2)) << "nothing right of the last stop";
  EXPECT_FALSE(GradCustomSplitEnabled(b.m));

  Bar full({});
  for (int32_t i = 1; i <= 248; ++i)
    ASSERT_GE(full.m.AddStop(float(i) / 249.0f), 1);
  ASSERT_EQ(full.m.GetCount(), 250);
  full.m.SetSelectIndex(0);
  struct Case {
    int32_t parts;
    bool enabled;
  };
  for (const Case c : {Case{2, true}, Case{6, true}, Case{7, false}, Case{10, false}}) {
    EXPECT_EQ(GradSplitEnabled(full.m, c.parts), c.enabled) << c.parts;
  }
  EXPECT_TRUE(GradCustomSplitEnabled(full.m));
  EXPECT_EQ(GradSplitLimit(full.m), 6);
  EXPECT_EQ(SplitDialogMaximum(GradSplitLimit(full.m)), 6.0f);
  EXPECT_EQ(SplitDialogMaximum(GradSplitLimit(b.m)), 16.0f);
}

// Copy and exchange: the position menu writes the selection, the pair menu
// the pair's second stop; both read the stops outside the pair.
TEST(GradEditorCopy, PairsByMenuAndSide) {
  Bar b({0.25f, 0.5f, 0.75f}, 2);  // stops 0 .. 4
  struct Case {
    const char* name;
    bool joined;
    int32_t select;
    TGradColorTarget target;
    bool fromRight;
    bool ok;
    int32_t dst, src;
  };
  const Case cases[] = {
      {"single, left", false, 2, TGradColorTarget::Selected, false, true, 2, 1},
      {"single, right", false, 2, TGradColorTarget::Selected, true, true, 2, 3},
      {"first stop, left", false, 0, TGradColorTarget::Selected, false, false, -1, -1},
      {"last stop, right", false, 4, TGradColorTarget::Selected, true, false, -1, -1},
      {"single, partner", false, 2, TGradColorTarget::Partner, false, false, -1, -1},
      {"pair, left", true, 2, TGradColorTarget::Selected, false, true, 2, 1},
      {"pair, right past partner", true, 2, TGradColorTarget::Selected, true, true, 2, 4},
      {"pair second, left", true, 2, TGradColorTarget::Partner, false, true, 3, 1},
      {"pair second, right", true, 2, TGradColorTarget::Partner, true, true, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.joined) {
      if (b.m.GetUnion(2) != geuRight) ASSERT_TRUE(b.m.UnionRight(2));
    } else if (b.m.GetUnion(2) == geuRight) {
      ASSERT_TRUE(b.m.DisUnion(2));
    }
    b.m.SetSelectIndex(c.select);
    TGradColorPair pair;
    EXPECT_EQ(GradColorPair(b.m, c.target, c.fromRight, pair), c.ok);
    EXPECT_EQ(pair.Dst, c.dst);
    EXPECT_EQ(pair.Src, c.src);
  }
}

// The general controls make the attribute record: repeat 2.5 is stored as
// 3, values outside their ranges are held to them.
TEST(GradEditorAttr, ControlsToRecordAndBack) {
  struct Case {
    TGradEditorAttrControls in;
    eGradType type;
    eGradMap map;
    eGradRep rep;
    int32_t count;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{0, false, 1.0f, false, false}, gtLinear, gmNormal, grTimes, 1},
      {{1, true, 2.5f, false, true}, gtRot, gmReturn, grTimes, 3},
      {{2, false, 2.49f, true, false}, gtGrade, gmNormal, grEndless, 2},
      {{3, false, 600.0f, false, false}, gtLinear, gmNormal, grTimes, 500},
      {{-1, false, 0.2f, false, false}, gtLinear, gmNormal, grTimes, 1},
      {{0, false, nan, false, false}, gtLinear, gmNormal, grTimes, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.Repeat);
    const SGradAttr a = GradAttrFromControls(c.in);
    EXPECT_EQ(a.enbAttr, c.in.Unique);
    EXPECT_EQ(a.gradType, c.type);
    EXPECT_EQ(a.gradMap, c.map);
    EXPECT_EQ(a.gradRep, c.rep);
    EXPECT_EQ(a.gradRepCnt, c.count);
    const TGradEditorAttrControls back = GradAttrControls(a);
    EXPECT_EQ(back.TypeIndex, int32_t(c.type));
    EXPECT_EQ(back.Around, c.in.Around);
    EXPECT_EQ(back.Infinity, c.in.Infinity);
    EXPECT_EQ(back.Unique, c.in.Unique);
    EXPECT_EQ(back.Repeat, float(c.count));
  }
  SGradAttr bad{};
  bad.gradType = eGradType(7);
  bad.gradRepCnt = 0;
  EXPECT_EQ(GradAttrControls(bad).TypeIndex, 0);
  EXPECT_EQ(GradAttrControls(bad).Repeat, 1.0f);
}

// A change of the common attributes acts at once and leaves Apply as it
// was; with attributes of its own, or the box itself, Apply is enabled.
TEST(GradEditorAttr, WhichChangesNeedApply) {
  SGradAttr common{};
  SGradAttr own{};
  own.enbAttr = true;
  EXPECT_FALSE(GradAttrChangeNeedsApply(false, common));
  EXPECT_TRUE(GradAttrChangeNeedsApply(false, own));
  EXPECT_TRUE(GradAttrChangeNeedsApply(true, common));
  EXPECT_TRUE(GradAttrChangeNeedsApply(true, own));
}

}  // namespace
}  // namespace gradEditorRules_test
