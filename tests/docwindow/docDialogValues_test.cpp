/*
 * Checks the plain value functions behind the document dialogs with case tables and round trips;
 * each result is a number or a text worked out from the inputs alone. The last test covers the
 * dialog hooks: every entry answers cancelled until SetDocDialogHooks installs a handler for it.
 * The set it returns is put back at the end, so the defaults hold again afterwards.
 */
#include "main/docwindow/docDialogValues.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace docDialogValues_test {
namespace {

TEST(DocDialogValues, PercentsAndBytes) {
  // 50 % is 127.5 and rounds up to 128, 1 % is 2.55 and becomes 3, and 99.9 % is about 254.7 and
  // becomes 255. Values below 0 or above 100 end at 0 and 255.
  const struct {
    double percent;
    int32_t byte;
  } cases[] = {{0, 0}, {50, 128}, {100, 255}, {1, 3}, {99.9, 255}, {-5, 0}, {120, 255}};
  for (const auto& c : cases)
    EXPECT_EQ(PercentToByte(c.percent), c.byte) << c.percent;
  // Every byte shown as its percentage comes back as itself.
  for (int32_t b = 0; b <= 255; ++b)
    EXPECT_EQ(PercentToByte(ByteToPercent(b)), b) << b;
}

TEST(DocDialogValues, NewLayerColoursAndNeutralEntries) {
  // In order, the calls give zero, opaque black, opaque white, and 0x7F7F7F with a zero top byte.
  EXPECT_EQ(NewLayerColor(1, true), 0u);
  EXPECT_EQ(NewLayerColor(1, false), 0xFF000000u);
  EXPECT_EQ(NewLayerColor(0, false), 0xFFFFFFFFu);
  EXPECT_EQ(NewLayerColor(2, true), 0x7F7F7Fu);
  // The modes' own records: a mode without a neutral colour has no entry;
  // white, black and another grey pick their entries.
  int found[3] = {0, 0, 0};
  for (uint32_t m = 0; m < LM_MAX_NUM; ++m) {
    const SLayerParam& p = GetLayerParam(m);
    const int32_t e = NeutralColorEntry(p);
    if ((p.flags & mtfNeutral) == 0) {
      EXPECT_EQ(e, -1) << p.name;
      continue;
    }
    // Alpha is masked off, so only the RGB of the mode's bg colour picks the entry.
    const uint32_t rgb = p.bg.all & 0xFFFFFF;
    EXPECT_EQ(e, rgb == 0xFFFFFF ? 0 : rgb == 0 ? 1 : 2) << p.name;
    ++found[e];
  }
  EXPECT_GT(found[0] + found[1] + found[2], 0);
  EXPECT_EQ(NeutralColorText("白"), "白( 中性色 )");
}

TEST(DocDialogValues, PositionRangesAndRounding) {
  const struct {
    int32_t value, side, lo, hi;
  } cases[] = {
      {0, 3000, -3000, 3000},     {0, 8000, -2000, 2000}, {2500, 8000, -2000, 2500},
      {-4000, 8000, -4000, 2000}, {0, 5000, -5000, 5000}, {0, 12000, 2000, -2000},
  };
  for (const auto& c : cases) {
    const auto r = LayerPositionRange(c.value, c.side);
    // A row's ends are compared only when side is no more than kLayerPositionSpan. Rows past it,
    // such as the 12000 one, need only contain the value.
    if (c.side <= kLayerPositionSpan) {
      EXPECT_EQ(r.first, c.lo) << c.side;
      EXPECT_EQ(r.second, c.hi) << c.side;
    }
    EXPECT_LE(r.first, c.value);
    EXPECT_GE(r.second, c.value);
  }
  // Halves round away from zero, 2.5 to 3 and -2.5 to -3, while -2.4 and 0.49 round toward zero.
  EXPECT_EQ(RoundHalfAway(2.5), 3);
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
  EXPECT_EQ(RoundHalfAway(-2.4), -2);
  EXPECT_EQ(RoundHalfAway(0.49), 0);
  EXPECT_TRUE(LayerCanCrop(sSize{101, 50}, sSize{100, 100}));
  EXPECT_TRUE(LayerCanCrop(sSize{50, 101}, sSize{100, 100}));
  EXPECT_FALSE(LayerCanCrop(sSize{100, 100}, sSize{100, 100}));
}

TEST(DocDialogValues, PreviewFitsAndCentresThePicture) {
  // 1000 x 10 fits 108 wide, at least one pixel high, centred.
  TLayerPreviewPlace p = LayerPreviewPlace(sSize{1000, 10}, sSize{500, 10}, 250, 0, 112);
  // 108 of the 112 pixels leave a margin of 2 on each side; 10 x 108 / 1000 is 1.08, kept at one
  // pixel high.
  EXPECT_EQ(p.Image.x0, 2);
  EXPECT_EQ(p.Image.x1, 110);
  EXPECT_EQ(p.Image.y1 - p.Image.y0, 1);
  // The paper's 500 pixels at offset 250 scale by 108 / 1000 to 54 wide, starting 27 into the
  // image.
  EXPECT_EQ(p.Paper.x0, 2 + 27);
  EXPECT_EQ(p.Paper.x1 - p.Paper.x0, 54);
  // No picture: the paper's proportions make the frame.
  p = LayerPreviewPlace(sSize{0, 0}, sSize{200, 100}, 0, 0, 112);
  EXPECT_EQ(p.Image.x1 - p.Image.x0, 108);
  EXPECT_EQ(p.Image.y1 - p.Image.y0, 54);
  // 200 x 100 becomes 108 x 54, centred at (112 - 54) / 2 = 29.
  EXPECT_EQ(p.Image.y0, 29);
}

TEST(DocDialogValues, JpegStepsWarpAndCurrentValue) {
  const TJpegQualitySteps steps = {100, 90, 75, 50};
  // A quality goes to the nearest step, with a tie going to the higher one: 95 lies halfway
  // between 100 and 90 and gets step 0. 82.5 and 62.5 split the later steps.
  const struct {
    int32_t quality, step;
  } cases[] = {{95, 0}, {100, 0}, {94, 1}, {83, 1}, {82, 2}, {75, 2}, {63, 2}, {62, 3}, {10, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(JpegQualityStep(steps, c.quality), c.step) << c.quality;
  EXPECT_EQ(JpegStepQuality(steps, 3), 50);
  // Steps outside 0..3 give 90, step 1's quality.
  EXPECT_EQ(JpegStepQuality(steps, 4), 90);
  EXPECT_EQ(JpegStepQuality(steps, -1), 90);
  // 75 is at the middle of the slider; the ends stay; there and back.
  EXPECT_DOUBLE_EQ(JpegTrackFromLinear((75.0 - 10) / 90), 0.5);
  EXPECT_DOUBLE_EQ(JpegTrackFromLinear(0), 0);
  EXPECT_DOUBLE_EQ(JpegTrackFromLinear(1), 1);
  // Interior values survive the warp and its inverse to within 1e-12.
  for (double v : {0.1, 0.3, 0.77})
    EXPECT_NEAR(JpegLinearFromTrack(JpegTrackFromLinear(v)), v, 1e-12);
  // The start: a step from the preferences takes its quality; type 4 keeps
  // the quality and finds its step.
  EXPECT_EQ(JpegStartValues(steps, 2, 33).Quality, 75);
  EXPECT_EQ(JpegStartValues(steps, 4, 80).Step, 2);
  EXPECT_EQ(JpegStartValues(steps, 4, 80).Quality, 80);
  // 80 typed: no step's quality, type 4; 90 with step 1 is that step.
  TJpegSaveOption v = JpegCurrentValue(steps, 2, 79.6, 20.4, true, false);
  // 79.6 rounds to 80 and 20.4 to 20 before the quality is matched against the steps.
  EXPECT_EQ(v.QualityType, kJpegQualityOther);
  EXPECT_EQ(v.Quality, 80);
  EXPECT_EQ(v.Smooth, 20);
  EXPECT_TRUE(v.Grayscale);
  EXPECT_EQ(JpegCurrentValue(steps, 1, 90, 0, false, true).QualityType, 1);
}

TEST(DocDialogValues, EventReportTexts) {
  // 3723045 ms is 1 h, 2 min, 3 s and 45 ms. Milliseconds always take three digits, and with hours
  // present but zero minutes, the minutes are left out.
  const struct {
    uint32_t ms;
    const char* text;
  } cases[] = {
      {3723045, "1 時間 2 分 3 秒 045"}, {45, "0 秒 045"},  {60000, "1 分 0 秒 000"},
      {3600000, "1 時間 0 秒 000"},      {999, "0 秒 999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EventReportTimeText(c.ms), c.text) << c.ms;
  EXPECT_EQ(EventReportStepText(1234), "1234 ステップ");
  EXPECT_EQ(EventReportFileLine("a.qv5", true), "a.qv5 : 追記可");
  EXPECT_EQ(EventReportFileLine("a.qv5", false), "a.qv5 : 追記不可");
  EXPECT_EQ(EventReportStateText(rrEnd), "イベントの再生が終了しました");
  EXPECT_EQ(EventReportStateText(rrStop), "イベントの再生を中断しました");
  EXPECT_EQ(EventReportStateText(rrError), "エラーによりイベントの再生を中止しました");
  // Places are measured from a 4-pixel margin; index 7 with a 97 x 50 picture lies 204 right of it
  // and 125 below it.
  EXPECT_EQ(EventReportThumbPlace(0, sSize{97, 97}).x, 4);
  EXPECT_EQ(EventReportThumbPlace(7, sSize{97, 50}).x, 4 + 204);
  EXPECT_EQ(EventReportThumbPlace(7, sSize{97, 50}).y, 4 + 102 + 23);
}

// Without the shell every dialog answers cancelled; installed hooks are
// reached and the previous set comes back.
TEST(DocDialogValues, HooksAnswerCancelledUntilInstalled) {
  TNewLayerValue n;
  TLayerOptionValue l;
  TMaskOptionValue m;
  TJpegSaveOption j;
  int32_t amount = 3;
  IPaperCommandHost host;
  ILayerDialogs dialogs;
  IEventPlayHost play;
  // With no hooks installed, each dialog answers false and amount keeps its 3.
  EXPECT_FALSE(dialogs.ExecuteNewLayerDialog(n));
  EXPECT_FALSE(dialogs.ExecuteLayerOptionDialog(l, nullptr, sSize{1, 1}));
  EXPECT_FALSE(host.ExecuteSelectExpandDialog(amount));
  EXPECT_FALSE(host.ExecuteSelectContractDialog(amount));
  EXPECT_FALSE(host.ExecuteMaskOptionDialog(m, nullptr, sSize{1, 1}));
  EXPECT_FALSE(ExecuteJpegOptionDialog(j));
  play.ShowEventReport(TEventReportParam{});
  EXPECT_EQ(amount, 3);

  std::vector<int> expands;
  int reports = 0;
  TDocDialogHooks hooks;
  // One SelectAmount handler serves both the expand and the contract dialog, which it tells apart
  // by the flag.
  hooks.SelectAmount = [&](int32_t& a, bool expand) {
    expands.push_back(expand ? 1 : 0);
    a = 7;
    return true;
  };
  hooks.EventReport = [&](const TEventReportParam&) { ++reports; };
  const TDocDialogHooks old = SetDocDialogHooks(std::move(hooks));
  EXPECT_TRUE(host.ExecuteSelectExpandDialog(amount));
  EXPECT_TRUE(host.ExecuteSelectContractDialog(amount));
  // The new-layer dialog has no handler installed, so it stays cancelled.
  EXPECT_FALSE(dialogs.ExecuteNewLayerDialog(n));
  play.ShowEventReport(TEventReportParam{});
  (void)SetDocDialogHooks(old);
  EXPECT_EQ(expands, (std::vector<int>{1, 0}));
  EXPECT_EQ(amount, 7);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(host.ExecuteSelectExpandDialog(amount));
}

}  // namespace
}  // namespace docDialogValues_test
