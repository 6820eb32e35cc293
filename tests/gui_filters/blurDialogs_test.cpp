// The blur, sharpen, noise and stylize dialogs: the record each control state
// gives, when a change recomputes the previews, what the show function gives
// on OK and on Cancel, what the repeat fills in and what a dialog reopens
// with.
#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/filters/colorHalftone4Dialog.h"
#include "gui/filters/difuse4Dialog.h"
#include "gui/filters/emboss4Dialog.h"
#include "gui/filters/gaussianBlur4Dialog.h"
#include "gui/filters/median4Dialog.h"
#include "gui/filters/motionBlur4Dialog.h"
#include "gui/filters/noise4Dialog.h"
#include "gui/filters/sharpenCustom4Dialog.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/blurFilters.h"
#include "main/filters/filterCore.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/motionBlur.h"
#include "main/filters/neighbourFilters.h"
#include "main/filters/noiseFilters.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/blocks.h"
#include "main/raster/tmtc.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "tests/gui_filters/filterDialogFixture.h"

namespace blur_dialogs_test {

// Every tile of the layer: committed or not, and the committed bytes.
std::vector<uint8_t> TileBytes(const CBlockImage& AImage) {
  // Walks the tile grid row by row and, for each tile, pushes one flag byte (1 committed, 0 not)
  // and, when committed, all of its pixel bytes, so two results differ when either a pixel or a
  // tile's commit state changed. For example, a 2 x 1 grid whose first tile is committed at 4 x 4
  // with 4 bytes per pixel and whose second is not gives 1 + 64 + 1 = 66 bytes.
  std::vector<uint8_t> d;
  for (int32_t r = 0; r < AImage.RepeatSize().y; ++r)
    for (int32_t c = 0; c < AImage.RepeatSize().x; ++c) {
      const SBlockPack* bp = AImage.seekBlockBP(c, r);
      d.push_back(bp->commit ? 1 : 0);
      if (bp->commit) {
        // The byte count is width times height times bytes per pixel, computed in unsigned 32-bit
        // arithmetic; an uncommitted tile is never read, so only committed tiles need a valid
        // vAddr.
        const uint32_t n = uint32_t(bp->size.x) * uint32_t(bp->size.y) * AImage.PixelBytes();
        d.insert(d.end(), bp->vAddr, bp->vAddr + n);
      }
    }
  return d;
}

// Flattens a record into its raw 32-bit words so that one EXPECT_EQ compares the whole record and
// prints every word on failure.
std::vector<int32_t> Words(const sFltObj2& r) {
  return {r.data0.all, r.data1.all};
}
std::vector<int32_t> Words(const sFltObj4& r) {
  return {r.data0.all, r.data1.all, r.data2.all, r.data3.all};
}
// Gives the int32 whose bits are the float, written through the LDATA union, so a float field can
// be compared bit for bit alongside plain integer words.
int32_t FloatWord(float f) {
  LDATA d{};
  d._float = f;
  return d.all;
}
// Packs four bytes into one word through the union's b0..b3 members; the zero-initialised union
// keeps any bits they don't cover at zero.
int32_t Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  LDATA d{};
  d.b0 = b0;
  d.b1 = b1;
  d.b2 = b2;
  d.b3 = b3;
  return d.all;
}
// Builds the first motion-blur word: distance in b0, a fixed 2 in b1 and the signed angle in s1;
// note the argument order is distance first, then angle, the reverse of how the tests set the
// rows.
int32_t MotionWord(uint8_t distance, int16_t angle) {
  LDATA d{};
  d.b0 = distance;
  d.b1 = 2;
  d.s1 = angle;
  return d.all;
}

// The manual clock starts here, and the noise and diffuse dialogs take their seeds from it, so
// every expected seed below is kStartMs plus the advances made so far.
constexpr uint32_t kStartMs = 5000;

// A recorded document of 64 x 48 whose active layer holds varied pixels; the
// millisecond clock stands still until a test moves it.
class BlurDialogs : public filterdialogtest::FilterDialogTest {
 protected:
  // Each dialog's remembered values are reset before the document is built, so one test's
  // confirmed values never decide what another test's dialog reopens with; ASSERT_NO_FATAL_FAILURE
  // ends SetUp when either helper fails.
  void SetUp() override {
    testsupport::EnsureQtApp();
    GaussianBlur4Last() = SGaussianBlur4Last{};
    MotionBlur4Last() = SMotionBlur4Last{};
    Median4Last() = SMedian4Last{};
    SharpenCustom4Last() = SSharpenCustom4Last{};
    Noise4Last() = SNoise4Last{};
    Difuse4Last() = SDifuse4Last{};
    Emboss4Last() = SEmboss4Last{};
    ColorHalftone4Last() = SColorHalftone4Last{};
    ASSERT_NO_FATAL_FAILURE(MakeDocument());
    ASSERT_NO_FATAL_FAILURE(PasteVariedPixels());
  }
  // The active layer's data; tests flip its transparency lock to see it copied into the records.
  CLayerData& layer() { return *paper().getActiveLayerData(); }
  std::vector<uint8_t> LayerBytes() { return TileBytes(*layer().Image()); }
  // The core is kept in core_ so the returned reference lives for the whole test; calling Core
  // again replaces the unique_ptr and destroys the previous core, leaving earlier references
  // dangling.
  CFlt4Core& Core(fptrFilter4 AFilter) {
    core_ = FilterDialogTest::Core(AFilter);
    return *core_;
  }
  // A dialog attached to the core and shown (its first preview computed),
  // outside any modal loop.
  template <class TForm>
  std::unique_ptr<TForm> Open(CFlt4Core& ACore) {
    // The form has no parent; Attach must succeed before FormShow, which computes the first
    // preview, so every opened form starts with its previews matching its record.
    std::unique_ptr<TForm> form = MakeForm<TForm>(nullptr);
    EXPECT_TRUE(form->Attach(ACore));
    form->FormShow();
    return form;
  }
  // The show function with AStep playing the user; the record is what the
  // caller gets (left as it was unless confirmed).
  template <class TForm, class TRecord>
  bool Show(bool (*AShow)(TRecord&, CFlt4Core&), CFlt4Core& ACore, std::function<int(TForm&)> AStep,
            TRecord& ARecord) {
    // The runner takes over the modal loop: the queued step gets the dialog being shown and its
    // return value becomes the modal result; the static_cast holds only when AShow shows a TForm.
    // The show function itself decides whether ARecord is written.
    testsupport::ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) { return AStep(static_cast<TForm&>(d)); });
    return AShow(ARecord, ACore);
  }
  // Clicking the real OK button runs the dialog's own OK handling before mrOk is handed back as
  // the modal result.
  template <class TForm>
  static int Ok(TForm& AForm) {
    AForm.ButtonOK->click();
    return int(mrOk);
  }

  // Advance moves this clock forward by milliseconds; nothing else changes it during a test.
  TManualClock clock_{kStartMs};
  std::unique_ptr<CFlt4Core> core_;
};

// ---- The record each control state gives

template <class TForm>
struct SRecordCase {
  // name labels a failure, set drives the form's controls, and words is the whole record expected
  // once set has run.
  const char* name;
  std::function<void(TForm&)> set;
  std::vector<int32_t> words;
};

// The cases run in order on one form and build on each other: each starts from the control state
// the previous case left, so, for example, the noise "grayscale" case still carries the clamped
// amount 512 from "above".
template <class TForm>
void CheckRecords(TForm& AForm, const std::vector<SRecordCase<TForm>>& ACases) {
  for (const auto& c : ACases) {
    c.set(AForm);
    EXPECT_EQ(Words(AForm.FCurParam), c.words) << c.name;
  }
}

TEST_F(BlurDialogs, GaussianBlurRecordIsTheAmountUnrounded) {
  auto form = Open<TFormGaussianBlur4>(Core(&FilterGaussianBlur4));
  CheckRecords<TFormGaussianBlur4>(
      *form, {
                 {"opened", [](auto&) {}, {FloatWord(1.0f), 0}},
                 {"2.5", [](auto& f) { SetFilterNumRow(f.A, 2.5f); }, {FloatWord(2.5f), 0}},
                 {"2.345", [](auto& f) { SetFilterNumRow(f.A, 2.345f); }, {FloatWord(2.345f), 0}},
                 {"below", [](auto& f) { SetFilterNumRow(f.A, 0.05f); }, {FloatWord(0.1f), 0}},
                 {"above", [](auto& f) { SetFilterNumRow(f.A, 12); }, {FloatWord(10), 0}},
                 {"trackbar", [](auto& f) { f.A.Track->SetPosition(0); }, {FloatWord(0.1f), 0}},
             });
}

TEST_F(BlurDialogs, MotionBlurRecordFoldsTheAngleAndRoundsHalvesAway) {
  auto form = Open<TFormMotionBlur4>(Core(&FilterMotionBlur4));
  // Sets the angle row first and the distance row second, each change rebuilding the record.
  auto both = [](float angle, float distance) {
    return [=](TFormMotionBlur4& f) {
      SetFilterNumRow(f.A, angle);
      SetFilterNumRow(f.M, distance);
    };
  };
  // The angle is folded into -180..180 and halves round away from zero: 45.5 gives 46 and -45.5
  // gives -46, 190 becomes -170, -999 + 3 x 360 gives 81, 540 - 360 gives 180, and both ends, 180
  // and -180, are kept as given; the distance is rounded the same way and clamped to 1..100, so
  // 2.5 gives 3, 0 gives 1 and 150 gives 100.
  CheckRecords<TFormMotionBlur4>(*form,
                                 {
                                     {"opened", [](auto&) {}, {MotionWord(1, 0), 0}},
                                     {"halves", both(45.5f, 2.5f), {MotionWord(3, 46), 0}},
                                     {"negative half", both(-45.5f, 1), {MotionWord(1, -46), 0}},
                                     {"190", both(190, 100), {MotionWord(100, -170), 0}},
                                     {"-999", both(-999, 150), {MotionWord(100, 81), 0}},
                                     {"540", both(540, 0), {MotionWord(1, 180), 0}},
                                     {"-180", both(-180, 7), {MotionWord(7, -180), 0}},
                                 });
  // The dial's ends are -180 and 180, its middle 0.
  form->A.Track->SetPosition(0.75f);
  // Position 0.75 on a -180..180 dial is -180 + 0.75 x 360 = 90.
  EXPECT_EQ(form->FCurParam.data0.s1, 90);
}

TEST_F(BlurDialogs, MedianRecordTruncatesAfterAddingAHalfAndCarriesTheLock) {
  auto form = Open<TFormMedian4>(Core(&FilterMedian4));
  CheckRecords<TFormMedian4>(
      *form, {
                 {"opened", [](auto&) {}, {Bytes(8, 0, 0, 0), 0}},
                 {"2.5", [](auto& f) { SetFilterNumRow(f.L, 2.5f); }, {Bytes(3, 0, 0, 0), 0}},
                 {"2.49", [](auto& f) { SetFilterNumRow(f.L, 2.49f); }, {Bytes(2, 0, 0, 0), 0}},
                 {"above", [](auto& f) { SetFilterNumRow(f.L, 150); }, {Bytes(100, 0, 0, 0), 0}},
                 {"below", [](auto& f) { SetFilterNumRow(f.L, 0); }, {Bytes(1, 0, 0, 0), 0}},
             });
  // Locking the layer alone is not checked; the row change that follows rebuilds the record, which
  // then carries the lock in b1 beside the new radius 5.
  layer().SetLockTransparent(true);
  SetFilterNumRow(form->L, 5);
  EXPECT_EQ(Words(form->FCurParam), (std::vector<int32_t>{Bytes(5, 1, 0, 0), 0}));
}

// As with the Gaussian amount, the float is stored unrounded, here clamped to 0..1 and opening at
// 0.3.
TEST_F(BlurDialogs, SharpenCustomRecordIsTheAmountUnrounded) {
  auto form = Open<TFormSharpenCustom4>(Core(&FilterSharpenCustom4));
  CheckRecords<TFormSharpenCustom4>(
      *form, {
                 {"opened", [](auto&) {}, {FloatWord(0.3f), 0}},
                 {"0.55", [](auto& f) { SetFilterNumRow(f.A, 0.55f); }, {FloatWord(0.55f), 0}},
                 {"above", [](auto& f) { SetFilterNumRow(f.A, 1.5f); }, {FloatWord(1), 0}},
                 {"below", [](auto& f) { SetFilterNumRow(f.A, -0.2f); }, {FloatWord(0), 0}},
             });
}

// data0 is the rounded amount clamped to 0..512 (3.5 gives 4, 600 gives 512, -2.5 gives 0), data1
// the grayscale check as 0 or 1, and data2 the seed drawn when the dialog opened, which no case
// here changes.
TEST_F(BlurDialogs, NoiseRecordHoldsAmountGrayscaleAndTheSeedOfTheOpening) {
  auto form = Open<TFormNoise4>(Core(&FilterNoise4));
  // The clock has not moved since SetUp, so the opening's seed is the start time itself.
  const int32_t seed = int32_t(kStartMs);
  CheckRecords<TFormNoise4>(
      *form, {
                 {"opened", [](auto&) {}, {1, 0, seed, 0}},
                 {"3.5", [](auto& f) { SetFilterNumRow(f.A, 3.5f); }, {4, 0, seed, 0}},
                 {"above", [](auto& f) { SetFilterNumRow(f.A, 600); }, {512, 0, seed, 0}},
                 {"grayscale", [](auto& f) { f.ChkG->click(); }, {512, 1, seed, 0}},
                 {"below", [](auto& f) { SetFilterNumRow(f.A, -2.5f); }, {0, 1, seed, 0}},
                 {"colour", [](auto& f) { f.ChkG->click(); }, {0, 0, seed, 0}},
             });
}

// data0 is the range rounded and clamped to 1..255, data1 the index of the clicked mode button,
// data2 the opening's seed, and data3 packs the radial check in b0 and the layer's lock in b2.
TEST_F(BlurDialogs, DiffuseRecordHoldsRangeModeSeedRadialAndTheLock) {
  auto form = Open<TFormDifuse4>(Core(&FilterDiffuse4));
  const int32_t seed = int32_t(kStartMs);
  CheckRecords<TFormDifuse4>(
      *form,
      {
          {"opened", [](auto&) {}, {1, 0, seed, Bytes(0, 0, 0, 0)}},
          {"2.5", [](auto& f) { SetFilterNumRow(f.R, 2.5f); }, {3, 0, seed, Bytes(0, 0, 0, 0)}},
          {"above", [](auto& f) { SetFilterNumRow(f.R, 300); }, {255, 0, seed, Bytes(0, 0, 0, 0)}},
          {"lighter", [](auto& f) { f.RadMItems[2]->click(); }, {255, 2, seed, Bytes(0, 0, 0, 0)}},
          {"darker", [](auto& f) { f.RadMItems[1]->click(); }, {255, 1, seed, Bytes(0, 0, 0, 0)}},
          {"radial", [](auto& f) { f.ChkS->click(); }, {255, 1, seed, Bytes(1, 0, 0, 0)}},
          {"below", [](auto& f) { SetFilterNumRow(f.R, 0); }, {1, 1, seed, Bytes(1, 0, 0, 0)}},
      });
  // The lock shows up in b2 only after the mode click rebuilds the record; the range is still 1,
  // left by the "below" case, and radial is still on.
  layer().SetLockTransparent(true);
  form->RadMItems[0]->click();
  EXPECT_EQ(Words(form->FCurParam), (std::vector<int32_t>{1, 0, seed, Bytes(1, 0, 1, 0)}));
}

// data0 holds the shown angle negated after folding and rounding: 45 gives -45, -45.5 rounds to
// -46 and then gives 46, 200 folds to -160 and gives 160, and the opening 120 gives -120; the
// height float is clamped to 0.1..100 and the amount rounded and clamped to 1..500 (250.5 gives
// 251, 0 gives 1, 600 gives 500).
TEST_F(BlurDialogs, EmbossRecordNegatesTheShownAngle) {
  auto form = Open<TFormEmboss4>(Core(&FilterEmboss4));
  auto all = [](float angle, float height, float amount) {
    return [=](TFormEmboss4& f) {
      SetFilterNumRow(f.A, angle);
      SetFilterNumRow(f.H, height);
      SetFilterNumRow(f.M, amount);
    };
  };
  CheckRecords<TFormEmboss4>(*form,
                             {
                                 {"opened", [](auto&) {}, {-120, FloatWord(3), 100, 0}},
                                 {"45", all(45, 2.5f, 250.5f), {-45, FloatWord(2.5f), 251, 0}},
                                 {"-45.5", all(-45.5f, 0, 0), {46, FloatWord(0.1f), 1, 0}},
                                 {"200", all(200, 150, 600), {160, FloatWord(100), 500, 0}},
                             });
  // The amount's slider has 100 at its middle.
  form->M.Track->SetPosition(0.5f);
  EXPECT_EQ(form->FCurParam.data2.all, 100);
}

// The four words are the diameter, clamped to 3..255, then the R, G and B angles folded into
// -180..180 with halves rounded away from zero: 370 gives 10, -181 gives 179, 180 and -180 stay,
// 2.5 gives 3 and -2.5 gives -3.
TEST_F(BlurDialogs, ColorHalftoneRecordHoldsDiameterAndFoldedAngles) {
  auto form = Open<TFormColorHalftone4>(Core(&FilterColorHalftone4));
  auto all = [](float d, float r, float g, float b) {
    return [=](TFormColorHalftone4& f) {
      SetFilterNumRow(f.D, d);
      SetFilterNumRow(f.R, r);
      SetFilterNumRow(f.G, g);
      SetFilterNumRow(f.B, b);
    };
  };
  CheckRecords<TFormColorHalftone4>(*form,
                                    {
                                        {"opened", [](auto&) {}, {8, 18, 72, 0}},
                                        {"folded", all(2, 370, -181, 180), {3, 10, 179, 180}},
                                        {"halves", all(300, 2.5f, -2.5f, -180), {255, 3, -3, -180}},
                                    });
}

// ---- When a change recomputes the previews

class BlurDialogModes : public BlurDialogs {
 public:
  // Returns the base form type so that cases for different dialogs fit one table.
  template <class TForm>
  std::unique_ptr<TFormFilter> OpenAs(fptrFilter4 AFilter) {
    return Open<TForm>(Core(AFilter));
  }
  TManualClock& clock() { return clock_; }
};

// mode is the expected kind of update: kFilterUpdateNow means the change recomputes the previews
// before it returns, kFilterUpdateLater means it only starts the update timer.
struct SModeCase {
  const char* name;
  std::function<std::unique_ptr<TFormFilter>(BlurDialogModes&)> open;
  std::function<void(TFormFilter&)> change;
  int32_t mode;
};

// Adapts a lambda written for one form type to the base form; the case's open must build that same
// type for the static_cast to hold.
template <class TForm>
std::function<void(TFormFilter&)> Change(std::function<void(TForm&)> AChange) {
  return [AChange](TFormFilter& f) { AChange(static_cast<TForm&>(f)); };
}

// True when the current record's bytes equal those the previews were last computed from, that is,
// when no recompute is pending.
bool PreviewedCurrent(TFormFilter& AForm) {
  return std::memcmp(AForm.CurParamPtr(), AForm.PreParamPtr(), size_t(AForm.ParamSize())) == 0;
}

TEST_F(BlurDialogModes, NumbersWaitForThePauseButtonsAndChecksRecomputeAtOnce) {
  const std::vector<SModeCase> cases = {
      {"gaussian edit",
       [](auto& t) { return t.template OpenAs<TFormGaussianBlur4>(&FilterGaussianBlur4); },
       Change<TFormGaussianBlur4>([](auto& f) { SetFilterNumRow(f.A, 3); }), kFilterUpdateLater},
      {"gaussian slider",
       [](auto& t) { return t.template OpenAs<TFormGaussianBlur4>(&FilterGaussianBlur4); },
       Change<TFormGaussianBlur4>([](auto& f) { f.A.Track->SetPosition(0.9f); }),
       kFilterUpdateLater},
      {"motion angle dial",
       [](auto& t) { return t.template OpenAs<TFormMotionBlur4>(&FilterMotionBlur4); },
       Change<TFormMotionBlur4>([](auto& f) { f.A.Track->SetPosition(0.25f); }),
       kFilterUpdateLater},
      {"motion distance",
       [](auto& t) { return t.template OpenAs<TFormMotionBlur4>(&FilterMotionBlur4); },
       Change<TFormMotionBlur4>([](auto& f) { SetFilterNumRow(f.M, 9); }), kFilterUpdateLater},
      {"median", [](auto& t) { return t.template OpenAs<TFormMedian4>(&FilterMedian4); },
       Change<TFormMedian4>([](auto& f) { SetFilterNumRow(f.L, 2); }), kFilterUpdateLater},
      {"sharpen",
       [](auto& t) { return t.template OpenAs<TFormSharpenCustom4>(&FilterSharpenCustom4); },
       Change<TFormSharpenCustom4>([](auto& f) { f.A.Track->SetPosition(1); }), kFilterUpdateLater},
      {"noise amount", [](auto& t) { return t.template OpenAs<TFormNoise4>(&FilterNoise4); },
       Change<TFormNoise4>([](auto& f) { SetFilterNumRow(f.A, 40); }), kFilterUpdateLater},
      {"noise grayscale", [](auto& t) { return t.template OpenAs<TFormNoise4>(&FilterNoise4); },
       Change<TFormNoise4>([](auto& f) { f.ChkG->click(); }), kFilterUpdateNow},
      {"noise new pattern", [](auto& t) { return t.template OpenAs<TFormNoise4>(&FilterNoise4); },
       Change<TFormNoise4>([](auto& f) { f.ButtonR->click(); }), kFilterUpdateNow},
      {"diffuse range", [](auto& t) { return t.template OpenAs<TFormDifuse4>(&FilterDiffuse4); },
       Change<TFormDifuse4>([](auto& f) { SetFilterNumRow(f.R, 4); }), kFilterUpdateLater},
      {"diffuse mode", [](auto& t) { return t.template OpenAs<TFormDifuse4>(&FilterDiffuse4); },
       Change<TFormDifuse4>([](auto& f) { f.RadMItems[1]->click(); }), kFilterUpdateNow},
      {"diffuse radial", [](auto& t) { return t.template OpenAs<TFormDifuse4>(&FilterDiffuse4); },
       Change<TFormDifuse4>([](auto& f) { f.ChkS->click(); }), kFilterUpdateNow},
      {"diffuse new pattern",
       [](auto& t) { return t.template OpenAs<TFormDifuse4>(&FilterDiffuse4); },
       Change<TFormDifuse4>([](auto& f) { f.ButtonR->click(); }), kFilterUpdateNow},
      {"emboss angle", [](auto& t) { return t.template OpenAs<TFormEmboss4>(&FilterEmboss4); },
       Change<TFormEmboss4>([](auto& f) { SetFilterNumRow(f.A, 30); }), kFilterUpdateLater},
      {"emboss height", [](auto& t) { return t.template OpenAs<TFormEmboss4>(&FilterEmboss4); },
       Change<TFormEmboss4>([](auto& f) { SetFilterNumRow(f.H, 5); }), kFilterUpdateLater},
      {"emboss amount slider",
       [](auto& t) { return t.template OpenAs<TFormEmboss4>(&FilterEmboss4); },
       Change<TFormEmboss4>([](auto& f) { f.M.Track->SetPosition(0.8f); }), kFilterUpdateLater},
      {"halftone diameter",
       [](auto& t) { return t.template OpenAs<TFormColorHalftone4>(&FilterColorHalftone4); },
       Change<TFormColorHalftone4>([](auto& f) { SetFilterNumRow(f.D, 20); }), kFilterUpdateLater},
      {"halftone blue dial",
       [](auto& t) { return t.template OpenAs<TFormColorHalftone4>(&FilterColorHalftone4); },
       Change<TFormColorHalftone4>([](auto& f) { f.B.Track->SetPosition(0.1f); }),
       kFilterUpdateLater},
  };
  // Each case gets a fresh form, created after the clock moves on from earlier cases.
  for (const SModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TFormFilter> form = c.open(*this);
    ASSERT_TRUE(PreviewedCurrent(*form));
    // A new pattern needs a later millisecond than the opening's.
    clock().Advance(7);
    c.change(*form);
    if (c.mode == kFilterUpdateNow) {
      EXPECT_TRUE(PreviewedCurrent(*form));
      EXPECT_FALSE(form->TimerUpdate->isActive());
      continue;
    }
    // A numeric or slider change leaves the previews behind the record and starts the timer.
    EXPECT_FALSE(PreviewedCurrent(*form));
    EXPECT_TRUE(form->TimerUpdate->isActive());
    // The timer handler is called directly; 99 ms after the change it still declines to recompute,
    // while at 100 ms it does and stops the timer.
    clock().Advance(99);
    form->TimerUpdateTimer();
    EXPECT_FALSE(PreviewedCurrent(*form));
    clock().Advance(1);
    form->TimerUpdateTimer();
    EXPECT_TRUE(PreviewedCurrent(*form));
    EXPECT_FALSE(form->TimerUpdate->isActive());
  }
}

TEST_F(BlurDialogs, NewPatternButtonsTakeTheClockTime) {
  {
    auto form = Open<TFormNoise4>(Core(&FilterNoise4));
    // The opening's seed is the clock's reading at the time.
    EXPECT_EQ(form->FSeed, kStartMs);
    // The same millisecond draws the same seed: nothing to recompute.
    form->ButtonR->click();
    EXPECT_EQ(form->FSeed, kStartMs);
    clock_.Advance(250);
    form->ButtonR->click();
    EXPECT_EQ(form->FSeed, kStartMs + 250);
    EXPECT_EQ(uint32_t(form->FCurParam.data2.all), kStartMs + 250);
    // Other controls leave the seed alone.
    clock_.Advance(250);
    SetFilterNumRow(form->A, 30);
    EXPECT_EQ(uint32_t(form->FCurParam.data2.all), kStartMs + 250);
  }
  {
    // The clock has moved 250 + 250 ms by now, and the diffuse dialog's seed comes from its
    // opening, so it is kStartMs + 500.
    auto form = Open<TFormDifuse4>(Core(&FilterDiffuse4));
    EXPECT_EQ(uint32_t(form->FCurParam.data2.all), kStartMs + 500);
    clock_.Advance(3);
    form->ButtonR->click();
    EXPECT_EQ(uint32_t(form->FCurParam.data2.all), kStartMs + 503);
    // Toggling radial rebuilds the record but keeps the seed from the last new-pattern press.
    form->ChkS->click();
    EXPECT_EQ(uint32_t(form->FCurParam.data2.all), kStartMs + 503);
  }
}

// ---- Show, OK, Cancel, repeat and reopening

TEST_F(BlurDialogs, GaussianBlurConfirmedAt2Point5RepeatsAndReopensAt2Point5) {
  CFlt4Core& core = Core(&FilterGaussianBlur4);
  // A zeroed record for the show function to fill on OK.
  sFltObj2 rec{};
  ASSERT_TRUE(Show<TFormGaussianBlur4>(
      &showGaussianBlur4Dialog, core,
      [](TFormGaussianBlur4& f) {
        // A first opening after SetUp shows the amount 1.0 with the preview on; turning the
        // preview off before OK is remembered too.
        EXPECT_EQ(f.A.Num.GetValue(), 1.0f);
        EXPECT_TRUE(f.GetPreviewChecked());
        SetFilterNumRow(f.A, 2.5f);
        f.SetPreviewChecked(false);
        return Ok(f);
      },
      rec));
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{FloatWord(2.5f), 0}));
  sFltObj2 repeat{};
  // The repeat fills its record from the remembered values alone, without a dialog.
  ASSERT_TRUE(loadLastGaussianBlur4Params(repeat, core));
  EXPECT_EQ(Words(repeat), Words(rec));

  // Cancel keeps the confirmed values; the dialog reopens with them.
  sFltObj2 untouched{};
  // A marker word: after Cancel the caller's record must still hold it, showing the show function
  // wrote nothing.
  untouched.data1.all = 77;
  EXPECT_FALSE(Show<TFormGaussianBlur4>(
      &showGaussianBlur4Dialog, core,
      [](TFormGaussianBlur4& f) {
        // The reopened dialog shows the confirmed 2.5 and the preview state chosen at that OK.
        EXPECT_EQ(f.A.Num.GetValue(), 2.5f);
        EXPECT_FALSE(f.GetPreviewChecked());
        SetFilterNumRow(f.A, 7);
        f.SetPreviewChecked(true);
        return int(mrCancel);
      },
      untouched));
  EXPECT_EQ(untouched.data1.all, 77);
  ASSERT_TRUE(loadLastGaussianBlur4Params(repeat, core));
  EXPECT_EQ(Words(repeat), Words(rec));
  // The preview switched back on before Cancel is not kept; the value remembered at the last OK
  // stays.
  EXPECT_FALSE(GaussianBlur4Last().preview);
}

TEST_F(BlurDialogs, MotionBlurOpensWithThePreviewOffAndRemembersAngleAndDistance) {
  CFlt4Core& core = Core(&FilterMotionBlur4);
  const std::vector<uint8_t> before = LayerBytes();
  sFltObj2 rec{};
  ASSERT_TRUE(Show<TFormMotionBlur4>(
      &showMotionBlur4Dialog, core,
      [&](TFormMotionBlur4& f) {
        // Calling FormShow again inside the modal step confirms that, with the preview off,
        // showing computes nothing onto the layer: the core stays clean and every tile is
        // unchanged.
        f.FormShow();
        EXPECT_FALSE(f.GetPreviewChecked());
        EXPECT_FALSE(core.IsDirty());
        EXPECT_EQ(LayerBytes(), before);
        SetFilterNumRow(f.A, -135);
        SetFilterNumRow(f.M, 12);
        return Ok(f);
      },
      rec));
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{MotionWord(12, -135), 0}));
  sFltObj2 repeat{};
  ASSERT_TRUE(loadLastMotionBlur4Params(repeat, core));
  EXPECT_EQ(Words(repeat), Words(rec));
  // The remembered angle and distance are the shown values as set.
  EXPECT_EQ(MotionBlur4Last().angle, -135);
  EXPECT_EQ(MotionBlur4Last().distance, 12);

  EXPECT_FALSE(Show<TFormMotionBlur4>(
      &showMotionBlur4Dialog, core,
      [](TFormMotionBlur4& f) {
        EXPECT_EQ(f.A.Num.GetValue(), -135.0f);
        EXPECT_EQ(f.M.Num.GetValue(), 12.0f);
        SetFilterNumRow(f.M, 50);
        return int(mrCancel);
      },
      rec));
  ASSERT_TRUE(loadLastMotionBlur4Params(repeat, core));
  // The distance 50 set before Cancel leaves the repeat at the confirmed 12.
  EXPECT_EQ(Words(repeat), (std::vector<int32_t>{MotionWord(12, -135), 0}));
}

TEST_F(BlurDialogs, MedianRemembersTheRadiusAndRepeatTakesTheCurrentLock) {
  CFlt4Core& core = Core(&FilterMedian4);
  sFltObj2 rec{};
  ASSERT_TRUE(Show<TFormMedian4>(
      &showMedian4Dialog, core,
      [](TFormMedian4& f) {
        EXPECT_EQ(f.L.Num.GetValue(), 8.0f);
        SetFilterNumRow(f.L, 4);
        return Ok(f);
      },
      rec));
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{Bytes(4, 0, 0, 0), 0}));
  sFltObj2 repeat{};
  ASSERT_TRUE(loadLastMedian4Params(repeat, core));
  EXPECT_EQ(Words(repeat), Words(rec));
  // The lock is read from the layer when the repeat runs, not at confirmation, so b1 turns to 1
  // though OK was pressed on an unlocked layer.
  layer().SetLockTransparent(true);
  ASSERT_TRUE(loadLastMedian4Params(repeat, core));
  EXPECT_EQ(Words(repeat), (std::vector<int32_t>{Bytes(4, 1, 0, 0), 0}));

  EXPECT_FALSE(Show<TFormMedian4>(
      &showMedian4Dialog, core,
      [](TFormMedian4& f) {
        EXPECT_EQ(f.L.Num.GetValue(), 4.0f);
        SetFilterNumRow(f.L, 60);
        return int(mrCancel);
      },
      rec));
  // Cancel leaves the remembered radius at the confirmed 4, not 60.
  EXPECT_EQ(Median4Last().radius, 4);
}

TEST_F(BlurDialogs, SharpenCustomReopensAtTheFormAmountWhileRepeatUsesTheConfirmedOne) {
  CFlt4Core& core = Core(&FilterSharpenCustom4);
  sFltObj2 rec{};
  ASSERT_TRUE(Show<TFormSharpenCustom4>(
      &showSharpenCustom4Dialog, core,
      [](TFormSharpenCustom4& f) {
        SetFilterNumRow(f.A, 0.8f);
        f.SetPreviewChecked(false);
        return Ok(f);
      },
      rec));
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{FloatWord(0.8f), 0}));
  sFltObj2 repeat{};
  ASSERT_TRUE(loadLastSharpenCustom4Params(repeat, core));
  EXPECT_EQ(Words(repeat), Words(rec));

  EXPECT_FALSE(Show<TFormSharpenCustom4>(
      &showSharpenCustom4Dialog, core,
      [](TFormSharpenCustom4& f) {
        // The second opening shows 0.3 in both the row and the record, while the preview-off
        // choice from the OK is carried over.
        EXPECT_EQ(f.A.Num.GetValue(), 0.3f);
        EXPECT_EQ(f.FCurParam.data0._float, 0.3f);
        EXPECT_FALSE(f.GetPreviewChecked());
        SetFilterNumRow(f.A, 0.1f);
        return int(mrCancel);
      },
      rec));
  ASSERT_TRUE(loadLastSharpenCustom4Params(repeat, core));
  // The repeat still uses the confirmed 0.8, untouched by the reopening or by the 0.1 set before
  // Cancel.
  EXPECT_EQ(Words(repeat), (std::vector<int32_t>{FloatWord(0.8f), 0}));
}

TEST_F(BlurDialogs, NoisePreviewAndConfirmedRunShowOnePatternAndRepeatsDiffer) {
  CFlt4Core& core = Core(&FilterNoise4);
  const std::vector<uint8_t> original = LayerBytes();
  std::vector<uint8_t> previewed;
  sFltObj4 rec{};
  ASSERT_TRUE(Show<TFormNoise4>(
      &showNoise4Dialog, core,
      [&](TFormNoise4& f) {
        EXPECT_TRUE(f.GetPreviewChecked());
        SetFilterNumRow(f.A, 60);
        // The grayscale click recomputes at once, so the layer already holds the preview when its
        // bytes are taken.
        f.ChkG->click();  // at once
        EXPECT_TRUE(core.IsDirty());
        previewed = LayerBytes();
        return Ok(f);
      },
      rec));
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{60, 1, int32_t(kStartMs), 0}));
  // After OK the layer is back to its original bytes; the previewed pixels are not left on it.
  EXPECT_EQ(LayerBytes(), original);
  EXPECT_NE(previewed, original);
  // Applying the confirmed record, which holds the opening's seed, reproduces exactly the
  // previewed pixels.
  ASSERT_TRUE(core.Updates(&rec, int32_t(sizeof rec)));
  EXPECT_EQ(LayerBytes(), previewed);
  (void)core.Revert();
  EXPECT_EQ(Noise4Last().amount, 60);
  EXPECT_TRUE(Noise4Last().grayscale);

  // Each repeat draws its seed from the clock: two repeats, two patterns.
  clock_.Advance(40);
  sFltObj4 first{};
  ASSERT_TRUE(loadLastNoise4Params(first, core));
  // Each repeat takes the clock's reading as its seed: 40 ms on gives kStartMs + 40 and another 40
  // ms gives kStartMs + 80.
  EXPECT_EQ(Words(first), (std::vector<int32_t>{60, 1, int32_t(kStartMs + 40), 0}));
  clock_.Advance(40);
  sFltObj4 second{};
  ASSERT_TRUE(loadLastNoise4Params(second, core));
  EXPECT_EQ(second.data2.all, int32_t(kStartMs + 80));
  ASSERT_TRUE(core.Updates(&first, int32_t(sizeof first)));
  const std::vector<uint8_t> firstPixels = LayerBytes();
  ASSERT_TRUE(core.Updates(&second, int32_t(sizeof second)));
  // The two seeds give different pixels from the same starting layer; Revert is called before each
  // new run's comparison point is reused.
  EXPECT_NE(LayerBytes(), firstPixels);
  (void)core.Revert();

  // Cancel after previews: the layer as it was, the remembered values kept;
  // the reopened dialog draws a new seed.
  EXPECT_FALSE(Show<TFormNoise4>(
      &showNoise4Dialog, core,
      [&](TFormNoise4& f) {
        EXPECT_EQ(f.A.Num.GetValue(), 60.0f);
        EXPECT_TRUE(f.ChkG->isChecked());
        // The reopened dialog keeps amount and grayscale but draws its seed from the clock at the
        // opening, 80 ms past the start.
        EXPECT_EQ(f.FSeed, kStartMs + 80);
        f.FormShow();
        f.ChkG->click();
        EXPECT_TRUE(core.IsDirty());
        return int(mrCancel);
      },
      rec));
  // Cancel after a previewed recompute leaves the layer exactly as it started.
  EXPECT_EQ(LayerBytes(), original);
  EXPECT_TRUE(Noise4Last().grayscale);
}

TEST_F(BlurDialogs, DiffuseRepeatCarriesTheLockOfTheLayerAtTheRepeat) {
  CFlt4Core& core = Core(&FilterDiffuse4);
  sFltObj4 rec{};
  ASSERT_TRUE(Show<TFormDifuse4>(
      &showDifuse4Dialog, core,
      [](TFormDifuse4& f) {
        SetFilterNumRow(f.R, 9);
        f.RadMItems[2]->click();
        f.ChkS->click();
        return Ok(f);
      },
      rec));
  // The confirmed record carries the opening's seed, mode 2 and radial in b0, with the unlocked
  // layer giving 0 in b2.
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{9, 2, int32_t(kStartMs), Bytes(1, 0, 0, 0)}));
  EXPECT_EQ(Difuse4Last().range, 9);
  EXPECT_EQ(Difuse4Last().mode, 2);
  EXPECT_TRUE(Difuse4Last().radial);

  layer().SetLockTransparent(true);
  clock_.Advance(15);
  sFltObj4 repeat{};
  ASSERT_TRUE(loadLastDifuse4Params(repeat, core));
  // The repeat takes a fresh seed, 15 ms on, and the layer's current lock in b2, while range, mode
  // and radial come from the remembered values.
  EXPECT_EQ(Words(repeat), (std::vector<int32_t>{9, 2, int32_t(kStartMs + 15), Bytes(1, 0, 1, 0)}));
  // The filter demands the record's lock to be the layer's: the repeat runs.
  ASSERT_TRUE(core.Updates(&repeat, int32_t(sizeof repeat)));
  (void)core.Revert();

  EXPECT_FALSE(Show<TFormDifuse4>(
      &showDifuse4Dialog, core,
      [](TFormDifuse4& f) {
        EXPECT_EQ(f.R.Num.GetValue(), 9.0f);
        EXPECT_EQ(f.ModeIndex(), 2);
        EXPECT_TRUE(f.ChkS->isChecked());
        // The reopened record takes the lock from the still-locked layer.
        EXPECT_EQ(f.FCurParam.data3.b2, 1);
        f.RadMItems[0]->click();
        return int(mrCancel);
      },
      rec));
  // The mode clicked before Cancel is not remembered.
  EXPECT_EQ(Difuse4Last().mode, 2);
}

TEST_F(BlurDialogs, EmbossConfirmedAt45RecordsMinus45AndReopensShowing45) {
  CFlt4Core& core = Core(&FilterEmboss4);
  sFltObj4 rec{};
  ASSERT_TRUE(Show<TFormEmboss4>(
      &showEmboss4Dialog, core,
      [](TFormEmboss4& f) {
        // The dialog shows 120 while the record holds -120, as the record test showed.
        EXPECT_EQ(f.A.Num.GetValue(), 120.0f);
        EXPECT_EQ(f.H.Num.GetValue(), 3.0f);
        EXPECT_EQ(f.M.Num.GetValue(), 100.0f);
        SetFilterNumRow(f.A, 45);
        SetFilterNumRow(f.H, 1.5f);
        SetFilterNumRow(f.M, 320);
        return Ok(f);
      },
      rec));
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{-45, FloatWord(1.5f), 320, 0}));
  sFltObj4 repeat{};
  ASSERT_TRUE(loadLastEmboss4Params(repeat, core));
  EXPECT_EQ(Words(repeat), Words(rec));

  EXPECT_FALSE(Show<TFormEmboss4>(
      &showEmboss4Dialog, core,
      [](TFormEmboss4& f) {
        // The reopened dialog shows the positive 45 confirmed earlier, not the record's -45.
        EXPECT_EQ(f.A.Num.GetValue(), 45.0f);
        EXPECT_EQ(f.H.Num.GetValue(), 1.5f);
        EXPECT_EQ(f.M.Num.GetValue(), 320.0f);
        SetFilterNumRow(f.A, -10);
        return int(mrCancel);
      },
      rec));
  EXPECT_EQ(Emboss4Last().angle, 45);
}

TEST_F(BlurDialogs, ColorHalftoneAlwaysOpensWithThePreviewOff) {
  CFlt4Core& core = Core(&FilterColorHalftone4);
  const std::vector<uint8_t> before = LayerBytes();
  sFltObj4 rec{};
  ASSERT_TRUE(Show<TFormColorHalftone4>(
      &showColorHalftone4Dialog, core,
      [&](TFormColorHalftone4& f) {
        // Even a second FormShow with the preview off computes nothing onto the layer.
        f.FormShow();
        EXPECT_FALSE(f.GetPreviewChecked());
        EXPECT_FALSE(core.IsDirty());
        EXPECT_EQ(LayerBytes(), before);
        // The pane was handed the record.
        EXPECT_TRUE(PreviewedCurrent(f));
        SetFilterNumRow(f.D, 12);
        SetFilterNumRow(f.G, 45);
        // Checking the preview computes it onto the layer at once, which makes the core dirty.
        f.SetPreviewChecked(true);
        EXPECT_TRUE(core.IsDirty());
        return Ok(f);
      },
      rec));
  EXPECT_EQ(Words(rec), (std::vector<int32_t>{12, 18, 45, 0}));
  // After OK the layer holds its original bytes again.
  EXPECT_EQ(LayerBytes(), before);
  // The preview is remembered as on, yet the next opening shows it off regardless.
  EXPECT_TRUE(ColorHalftone4Last().preview);
  sFltObj4 repeat{};
  ASSERT_TRUE(loadLastColorHalftone4Params(repeat, core));
  EXPECT_EQ(Words(repeat), Words(rec));

  EXPECT_FALSE(Show<TFormColorHalftone4>(
      &showColorHalftone4Dialog, core,
      [](TFormColorHalftone4& f) {
        EXPECT_FALSE(f.GetPreviewChecked());
        EXPECT_EQ(f.D.Num.GetValue(), 12.0f);
        EXPECT_EQ(f.R.Num.GetValue(), 18.0f);
        EXPECT_EQ(f.G.Num.GetValue(), 45.0f);
        // The blue angle was never changed from 0, and the 90 set before Cancel does not reach the
        // repeat.
        EXPECT_EQ(f.B.Num.GetValue(), 0.0f);
        SetFilterNumRow(f.B, 90);
        return int(mrCancel);
      },
      rec));
  ASSERT_TRUE(loadLastColorHalftone4Params(repeat, core));
  EXPECT_EQ(Words(repeat), (std::vector<int32_t>{12, 18, 45, 0}));
}

TEST_F(BlurDialogs, ShowFunctionsOnACoreThatIsNotReadyShowNothing) {
  // A default-constructed core: every show function must return false without starting a modal
  // loop and without writing the caller's record.
  CFlt4Core empty;
  testsupport::ScriptedModalRunner runner;
  sFltObj2 r2{};
  sFltObj4 r4{};
  const std::vector<std::pair<const char*, std::function<bool()>>> shows = {
      {"gaussian", [&] { return showGaussianBlur4Dialog(r2, empty); }},
      {"motion", [&] { return showMotionBlur4Dialog(r2, empty); }},
      {"median", [&] { return showMedian4Dialog(r2, empty); }},
      {"sharpen", [&] { return showSharpenCustom4Dialog(r2, empty); }},
      {"noise", [&] { return showNoise4Dialog(r4, empty); }},
      {"diffuse", [&] { return showDifuse4Dialog(r4, empty); }},
      {"emboss", [&] { return showEmboss4Dialog(r4, empty); }},
      {"halftone", [&] { return showColorHalftone4Dialog(r4, empty); }},
  };
  for (const auto& [name, show] : shows)
    EXPECT_FALSE(show()) << name;
  // No show reached the modal runner, and both records are still all zero.
  EXPECT_EQ(runner.Runs(), 0);
  EXPECT_EQ(Words(r2), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(Words(r4), (std::vector<int32_t>{0, 0, 0, 0}));
}

// ---- The rows' captions and units

std::vector<std::string> RowTexts(std::initializer_list<const TFilterNumRow*> ARows) {
  // Each row becomes its label text and unit text joined by a bar; a row without a unit gives
  // nothing after the bar.
  std::vector<std::string> texts;
  for (const TFilterNumRow* row : ARows)
    texts.push_back(row->Label->text().toStdString() + "|" + row->Unit->text().toStdString());
  return texts;
}

TEST_F(BlurDialogs, RowsShowTheirCaptionsAndUnits) {
  using Texts = std::vector<std::string>;
  const std::vector<std::pair<const char*, std::function<Texts()>>> cases = {
      {"gaussian", [] { return RowTexts({&MakeForm<TFormGaussianBlur4>(nullptr)->A}); }},
      {"motion",
       [] {
         auto f = MakeForm<TFormMotionBlur4>(nullptr);
         return RowTexts({&f->A, &f->M});
       }},
      {"median", [] { return RowTexts({&MakeForm<TFormMedian4>(nullptr)->L}); }},
      {"sharpen", [] { return RowTexts({&MakeForm<TFormSharpenCustom4>(nullptr)->A}); }},
      {"noise", [] { return RowTexts({&MakeForm<TFormNoise4>(nullptr)->A}); }},
      {"diffuse", [] { return RowTexts({&MakeForm<TFormDifuse4>(nullptr)->R}); }},
      {"emboss",
       [] {
         auto f = MakeForm<TFormEmboss4>(nullptr);
         return RowTexts({&f->A, &f->H, &f->M});
       }},
      {"halftone",
       [] {
         auto f = MakeForm<TFormColorHalftone4>(nullptr);
         return RowTexts({&f->D, &f->R, &f->G, &f->B});
       }},
  };
  // Listed in the same order as cases, which the loop pairs by index; the & in a caption marks the
  // row's keyboard accelerator in Qt.
  const std::vector<Texts> expected = {
      {"量(&A)|"},
      {"角度(&A)|°", "量(&D)|px"},
      {"半径(&R)|px"},
      {"量(&A)|"},
      {"量(&A)|"},
      {"範囲(&A)|"},
      {"角度(&A)|°", "高さ(&H)|px", "量(&M)|%"},
      {"直径(&D)|px", "&R|°", "&G|°", "&B|°"},
  };
  // Equal sizes keep the index loop inside both tables.
  ASSERT_EQ(cases.size(), expected.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].second(), expected[i]) << cases[i].first;
}

}  // namespace blur_dialogs_test
