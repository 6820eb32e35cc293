/*
 * Checks TNumMngr, a number model shared by bound controls. It clamps the value into a range and
 * can wrap it within an inner wrap range. It maps the value to a position linearly or around a
 * centre, steps it by amounts, and reads typed text with the locale's decimal separator. Each
 * change fires OnChange and calls UpdateValues on the bound INumAssociate controls. Probe records
 * those calls, and a table runs single actions against fresh models. Further tests cover the
 * nesting of the bounds, binding order, unbinding during a refresh, warnings for bad text, and the
 * free parsing and formatting helpers.
 */
#include "main/ui/numMngr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/warning.h"

namespace num_mngr_test {
namespace {

// A bound control that counts its refreshes and writes them to a shared log.
class Probe final : public INumAssociate {
 public:
  Probe(std::string name, std::string* log = nullptr) : name_(std::move(name)), log_(log) {}
  // Each refresh is counted and appends the name and a space to the log if one was given. It then
  // runs the optional hook, which lets a test change the bindings in the middle of a refresh walk.
  void UpdateValues() override {
    ++refreshes;
    if (log_ != nullptr) *log_ += name_ + " ";
    if (onUpdate) onUpdate();
  }
  // Set only when the model is destroyed while this probe is still bound.
  void NumMngrDestroyed(TNumMngr& model) override {
    (void)model;
    detached = true;
  }

  int refreshes = 0;
  bool detached = false;
  std::function<void()> onUpdate;

 private:
  std::string name_;
  std::string* log_;
};

// The separator typed and shown, for one test.
class ScopedSeparator {
 public:
  // OverrideDecimalSeparator answers the previous override, which the destructor puts back so that
  // later tests see the old separator.
  explicit ScopedSeparator(char32_t sep) : previous_(OverrideDecimalSeparator(sep)) {}
  ~ScopedSeparator() { (void)OverrideDecimalSeparator(previous_); }

 private:
  char32_t previous_;
};

// The value range is wider than the wrap range 0..360, so wrapping rather than clamping decides
// the stored value.
void Hue(TNumMngr& m) {
  m.SetValueMin(-999);
  m.SetValueMax(999);
  ASSERT_TRUE(m.SetWraps(nullptr, true, 0, 360));
  m.SetValue(100);
}

// Position 0.5 maps to the centre 100, with 0..100 below it and 100..1000 above; the low step is 1
// and the high step 10.
void Centred(TNumMngr& m) {
  m.SetValueMax(1000);
  m.SetUseCenter(true);
  m.SetValueCenter(100);
  m.SetAmountLow(1);
  m.SetAmountHigh(10);
  m.SetValue(100);
}

// A negative minimum lets typed text keep a leading minus, as the text cases show.
void Signed(TNumMngr& m) {
  m.SetValueMin(-100);
  m.SetValue(7);
}

void At(TNumMngr& m, float v) { m.SetValue(v); }

// After act, value, changes, refreshedA and refreshedB are the expected value, the OnChange count
// and each probe's refresh count.
struct ModelCase {
  const char* name;
  std::function<void(TNumMngr&)> setup;
  // The probes a and b are bound in this order before the action.
  std::function<void(TNumMngr&, Probe& a)> act;
  float value;
  int changes;
  int refreshedA;
  int refreshedB;
};

// Worked: hue -30 wraps to 330, and 725 to 725 - 720 = 5. With Centred, position 0.75 is halfway
// up 100..1000, so 100 + 0.5 * 900 = 550. Shift multiplies a step by ten: 30 - 10 = 20, and 100 +
// 10 * 10 = 200. Writing the current value fires nothing, but a clamp that lands on it fires once.
// SetNumber skips the sending control; Increment, Decrement, SetString and Reset refresh it as
// well.
const ModelCase kModelCases[] = {
    {"current value does nothing", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) { m.SetValue(10); }, 10, 0, 0, 0},
    {"past the maximum at the maximum still tells", [](TNumMngr& m) { At(m, 255); },
     [](TNumMngr& m, Probe&) { m.SetValue(300); }, 255, 1, 1, 1},
    {"below the minimum clamps", [](TNumMngr& m) { At(m, 5); },
     [](TNumMngr& m, Probe&) { m.SetValue(-4); }, 0, 1, 1, 1},
    {"the sender is not refreshed", [](TNumMngr&) {},
     [](TNumMngr& m, Probe& a) { (void)m.SetNumber(&a, 20); }, 20, 1, 0, 1},
    {"increment refreshes the sender", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe& a) { (void)m.Increment(&a, false); }, 11, 1, 1, 1},
    {"decrement with shift", [](TNumMngr& m) { At(m, 30); },
     [](TNumMngr& m, Probe& a) { (void)m.Decrement(&a, true); }, 20, 1, 1, 1},
    {"text refreshes the sender", [](TNumMngr&) {},
     [](TNumMngr& m, Probe& a) { (void)m.SetString(&a, "12"); }, 12, 1, 1, 1},
    {"reset refreshes the sender",
     [](TNumMngr& m) {
       // The default is set before the value so that Reset has somewhere to move.
       m.SetValueDefault(40);
       At(m, 3);
     },
     [](TNumMngr& m, Probe& a) { (void)m.Reset(&a); }, 40, 1, 1, 1},

    {"hue -30", Hue, [](TNumMngr& m, Probe&) { m.SetValue(-30); }, 330, 1, 1, 1},
    {"hue 390", Hue, [](TNumMngr& m, Probe&) { m.SetValue(390); }, 30, 1, 1, 1},
    {"hue 360", Hue, [](TNumMngr& m, Probe&) { m.SetValue(360); }, 0, 1, 1, 1},
    {"hue -360", Hue, [](TNumMngr& m, Probe&) { m.SetValue(-360); }, 0, 1, 1, 1},
    {"hue 725", Hue, [](TNumMngr& m, Probe&) { m.SetValue(725); }, 5, 1, 1, 1},
    // 3.28e18f is 3279999866062766080 exactly, 40 past a multiple of 360.
    {"hue far above folds exactly", Hue, [](TNumMngr& m, Probe&) { m.SetValue(3.28e18f); }, 40, 1,
     1, 1},
    {"hue far below folds exactly", Hue, [](TNumMngr& m, Probe&) { m.SetValue(-3.28e18f); }, 320, 1,
     1, 1},

    {"centre position 0.25", Centred, [](TNumMngr& m, Probe&) { m.SetPosition(0.25f); }, 50, 1,
     1, 1},
    {"centre position 0.75", Centred, [](TNumMngr& m, Probe&) { m.SetPosition(0.75f); }, 550, 1,
     1, 1},
    {"centre position 0.5", [](TNumMngr& m) {
       // Moving off the centre first makes position 0.5 a real change back to 100.
       Centred(m);
       At(m, 7);
     },
     [](TNumMngr& m, Probe&) { m.SetPosition(0.5f); }, 100, 1, 1, 1},
    {"increment at the centre takes the high step", Centred,
     [](TNumMngr& m, Probe&) { (void)m.Increment(nullptr, false); }, 110, 1, 1, 1},
    {"decrement at the centre takes the low step", Centred,
     [](TNumMngr& m, Probe&) { (void)m.Decrement(nullptr, false); }, 99, 1, 1, 1},
    {"shift increment at the centre", Centred,
     [](TNumMngr& m, Probe&) { (void)m.Increment(nullptr, true); }, 200, 1, 1, 1},
    {"shift decrement at the centre", Centred,
     [](TNumMngr& m, Probe&) { (void)m.Decrement(nullptr, true); }, 90, 1, 1, 1},

    {"minimum raised past the value moves it", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) { m.SetValueMin(50); }, 50, 1, 2, 2},
    {"minimum raised past the maximum moves both", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) { m.SetValueMin(300); }, 300, 1, 2, 2},
    {"maximum lowered past the value moves it", [](TNumMngr& m) { At(m, 200); },
     [](TNumMngr& m, Probe&) { m.SetValueMax(100); }, 100, 1, 2, 2},
    {"default refreshes without a change", [](TNumMngr&) {},
     [](TNumMngr& m, Probe&) { m.SetValueDefault(9); }, 0, 0, 1, 1},
    {"values with the same value only fire", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) { EXPECT_TRUE(m.SetValues(10, 0, 20)); }, 10, 1, 0, 0},
    {"values clamp into the new bounds", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) { EXPECT_TRUE(m.SetValues(500, 0, 50)); }, 50, 1, 1, 1},
    {"values refused with min above max", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) { EXPECT_FALSE(m.SetValues(5, 20, 10)); }, 10, 0, 0, 0},
    {"values refused with an infinite bound", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) {
       // An infinite bound refuses the whole call, so value and bounds stay untouched.
       EXPECT_FALSE(m.SetValues(5, 0, INFINITY));
       EXPECT_FALSE(m.SetValues(5, -INFINITY, 10));
     },
     10, 0, 0, 0},
    {"infinite maximum ignored, an infinite value clamps", [](TNumMngr& m) { At(m, 10); },
     [](TNumMngr& m, Probe&) {
       // The infinite maximum is dropped, so the infinite value clamps to the old maximum of 255.
       m.SetValueMax(INFINITY);
       m.SetValue(INFINITY);
     },
     255, 1, 1, 1},
    {"infinite minimum ignored", Signed,
     [](TNumMngr& m, Probe&) {
       // Likewise the minimum stays -100 and catches the infinite value.
       m.SetValueMin(-INFINITY);
       m.SetValue(-INFINITY);
     },
     -100, 1, 1, 1},

    {"text 12.5.3", [](TNumMngr&) {}, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "12.5.3"); },
     12.53f, 1, 1, 1},
    {"text --5 signed", Signed, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "--5"); }, -5,
     1, 1, 1},
    {"text 5- signed", Signed, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "5-"); }, 5, 1,
     1, 1},
    {"text lone minus", Signed, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "-"); }, 7, 0,
     0, 0},
    {"text lone separator", Signed, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "."); }, 7,
     0, 0, 0},
    {"text empty", Signed, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, ""); }, 7, 0, 0, 0},
    {"text letters only", Signed, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "abc"); }, 7,
     0, 0, 0},
    {"text -5 unsigned", [](TNumMngr&) {},
     [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "-5"); }, 5, 1, 1, 1},
    {"text a1b2", [](TNumMngr&) {}, [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "a1b2"); },
     12, 1, 1, 1},
    {"text overflow at the maximum still tells", [](TNumMngr& m) { At(m, 255); },
     [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, std::string(60, '9')); }, 255, 1, 1, 1},
    {"text negative overflow goes to the minimum", Signed,
     [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "-" + std::string(60, '9')); }, -100, 1,
     1, 1},
    {"text too small reads as 0", [](TNumMngr& m) { At(m, 3); },
     [](TNumMngr& m, Probe&) { (void)m.SetString(nullptr, "0." + std::string(400, '0') + "1"); },
     0, 1, 1, 1},

    {"zero-width wrap range keeps the value",
     [](TNumMngr& m) {
       At(m, 20);
       ASSERT_TRUE(m.SetWraps(nullptr, true, 50, 50));
     },
     [](TNumMngr& m, Probe&) { m.SetValue(70); }, 20, 0, 0, 0},
    {"empty value range", [](TNumMngr& m) { EXPECT_TRUE(m.SetValues(5, 5, 5)); },
     [](TNumMngr& m, Probe&) { m.SetPosition(0.7f); }, 5, 0, 0, 0},
    {"position that is no number keeps the value", [](TNumMngr& m) { At(m, 9); },
     [](TNumMngr& m, Probe&) { m.SetPosition(std::nanf("")); }, 9, 0, 0, 0},
    {"a number that is no number keeps the value", [](TNumMngr& m) { At(m, 9); },
     [](TNumMngr& m, Probe&) { m.SetValue(std::nanf("")); }, 9, 0, 0, 0},
};

// Each case builds a fresh model and binds a, then b. OnChange is hooked only after setup, so
// setup writes are not counted. Both probes are unbound before they go out of scope.
TEST(NumMngr, WritesTable) {
  for (const ModelCase& c : kModelCases) {
    SCOPED_TRACE(c.name);
    TNumMngr m;
    c.setup(m);
    Probe a("a"), b("b");
    m.Add(&a);
    m.Add(&b);
    int changes = 0;
    m.OnChange = [&changes](TNumMngr&) { ++changes; };
    // Text keeps only characters that can form a number. "12.5.3" keeps its first separator and
    // reads 12.53, "a1b2" reads 12, and a minus counts only at the front of a signed value, so
    // "5-" reads 5.
    c.act(m, a);
    EXPECT_FLOAT_EQ(m.GetValue(), c.value);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(a.refreshes, c.refreshedA);
    EXPECT_EQ(b.refreshes, c.refreshedB);
    // The position must stay a number in every case, including the NaN and empty-range ones.
    EXPECT_FALSE(std::isnan(m.GetPosition()));
    m.Remove(&a);
    m.Remove(&b);
  }
}

// By default the range and the wrap range are both 0..255 with a step of 1, so the value 0 sits at
// the minimum.
TEST(NumMngr, CreatedWithItsDefaults) {
  TNumMngr m;
  EXPECT_EQ(m.GetValue(), 0);
  EXPECT_EQ(m.ValueMin(), 0);
  EXPECT_EQ(m.ValueMax(), 255);
  EXPECT_EQ(m.WrapMin(), 0);
  EXPECT_EQ(m.WrapMax(), 255);
  EXPECT_EQ(m.Amount(), 1);
  EXPECT_FALSE(m.WrapAround());
  EXPECT_FALSE(m.UseCenter());
  EXPECT_FALSE(m.IsSigned());
  EXPECT_TRUE(m.IsAtMinimum());
  EXPECT_FALSE(m.IsAtMaximum());
}

TEST(NumMngr, PositionsOfLinearCentredAndDegenerateRanges) {
  TNumMngr m;
  Centred(m);
  EXPECT_EQ(m.GetPosition(), 0.5f);  // exactly, at the centre
  // 50 is halfway through the lower half 0..100, giving 0.25; 550 is halfway through 100..1000,
  // giving 0.75.
  m.SetValue(50);
  EXPECT_FLOAT_EQ(m.GetPosition(), 0.25f);
  m.SetValue(550);
  EXPECT_FLOAT_EQ(m.GetPosition(), 0.75f);

  TNumMngr linear;
  // Linear: 51 / 255 = 0.2.
  linear.SetValue(51);
  EXPECT_FLOAT_EQ(linear.GetPosition(), 0.2f);

  TNumMngr empty;
  ASSERT_TRUE(empty.SetValues(5, 5, 5));
  // A range of zero width gives position 0.
  EXPECT_EQ(empty.GetPosition(), 0);

  // A value left outside the wrap range from before wrap-around was on, with
  // the centre on the end of the half it lies beyond.
  TNumMngr below;
  below.SetValueMin(-999);
  below.SetValueMax(999);
  below.SetValue(-10);
  below.SetUseCenter(true);
  ASSERT_TRUE(below.SetWraps(nullptr, true, 0, 360));
  EXPECT_EQ(below.GetPosition(), 0);
  TNumMngr above;
  above.SetValueMin(-999);
  above.SetValueMax(999);
  above.SetValue(400);
  above.SetUseCenter(true);
  above.SetValueCenter(360);
  ASSERT_TRUE(above.SetWraps(nullptr, true, 0, 360));
  EXPECT_EQ(above.GetPosition(), 1);
}

// The bounds stay ordered valueMin ≤ wrapMin ≤ wrapMax ≤ valueMax. A write that would break the
// order drags the bounds beyond it along, as raising the minimum to 300 lifts both wrap ends and
// the maximum of 255 to 300.
TEST(NumMngr, BoundWritersKeepTheRangesNested) {
  struct Case {
    const char* name;
    std::function<void(TNumMngr&)> act;
    float valueMin, wrapMin, wrapMax, valueMax;
  };
  // SetWraps cuts ends that overhang the value range, turning -10..900 into 0..255, but refuses a
  // range lying wholly outside it, reversed or infinite. SetValues here cuts only the wrap maximum
  // and leaves the centre 200 and the default 0 outside 2..100.
  const Case cases[] = {
      {"minimum past both wrap ends", [](TNumMngr& m) { m.SetValueMin(300); }, 300, 300, 300, 300},
      {"maximum below both wrap ends", [](TNumMngr& m) { m.SetValueMax(-5); }, -5, -5, -5, -5},
      {"wrap minimum below the minimum", [](TNumMngr& m) { m.SetWrapMin(-20); }, -20, -20, 255, 255},
      {"wrap minimum past the maximum", [](TNumMngr& m) { m.SetWrapMin(400); }, 0, 400, 400, 400},
      {"wrap maximum past the maximum", [](TNumMngr& m) { m.SetWrapMax(400); }, 0, 0, 400, 400},
      {"wrap maximum below the minimum", [](TNumMngr& m) { m.SetWrapMax(-7); }, -7, -7, -7, 255},
      {"wraps cut to the value range", [](TNumMngr& m) { EXPECT_TRUE(m.SetWraps(nullptr, true, -10, 900)); },
       0, 0, 255, 255},
      {"wraps outside the value range refused",
       [](TNumMngr& m) { EXPECT_FALSE(m.SetWraps(nullptr, true, 300, 400)); }, 0, 0, 255, 255},
      {"values leave the wrap range, centre and default",
       [](TNumMngr& m) {
         m.SetValueCenter(200);
         EXPECT_TRUE(m.SetValues(5, 2, 100));
         EXPECT_EQ(m.ValueCenter(), 200);
         EXPECT_EQ(m.ValueDefault(), 0);
       },
       2, 0, 255, 100},
      {"bounds that are not finite ignored",
       [](TNumMngr& m) {
         // Each infinite bound is ignored on its own, so the defaults remain.
         m.SetValueMin(-INFINITY);
         m.SetValueMax(INFINITY);
         m.SetWrapMin(-INFINITY);
         m.SetWrapMax(INFINITY);
         m.SetWrapMin(INFINITY);
         EXPECT_FALSE(m.SetWraps(nullptr, true, -INFINITY, 100));
         EXPECT_FALSE(m.SetWraps(nullptr, true, 0, INFINITY));
       },
       0, 0, 255, 255},
      {"wraps reversed refused", [](TNumMngr& m) { EXPECT_FALSE(m.SetWraps(nullptr, true, 9, 8)); },
       0, 0, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNumMngr m;
    c.act(m);
    EXPECT_EQ(m.ValueMin(), c.valueMin);
    EXPECT_EQ(m.WrapMin(), c.wrapMin);
    EXPECT_EQ(m.WrapMax(), c.wrapMax);
    EXPECT_EQ(m.ValueMax(), c.valueMax);
  }
}

TEST(NumMngr, CentreAndDefaultAreClampedIntoTheRange) {
  TNumMngr m;
  int changes = 0;
  m.OnChange = [&changes](TNumMngr&) { ++changes; };
  Probe p("p");
  m.Add(&p);
  // The centre 900 clamps to 255 and refreshes no control. The default -3 clamps to 0 and
  // refreshes once, and so does turning wrap-around on. None of these counts as a value change.
  m.SetValueCenter(900);
  EXPECT_EQ(m.ValueCenter(), 255);
  EXPECT_EQ(p.refreshes, 0);
  m.SetValueDefault(-3);
  EXPECT_EQ(m.ValueDefault(), 0);
  EXPECT_EQ(p.refreshes, 1);
  m.SetWrapAround(true);
  EXPECT_EQ(p.refreshes, 2);
  EXPECT_EQ(changes, 0);
  m.Remove(&p);
}

TEST(NumMngr, BindingMovesToTheEndAndDestroyingDetaches) {
  std::string log;
  Probe a("a", &log), b("b", &log), c("c", &log);
  auto m = std::make_unique<TNumMngr>();
  // Add answers the probe's index; binding a bound probe again moves it to the end, so refreshes
  // run b, c, a; null answers -1.
  EXPECT_EQ(m->Add(&a), 0);
  EXPECT_EQ(m->Add(&b), 1);
  EXPECT_EQ(m->Add(&c), 2);
  EXPECT_EQ(m->Add(&a), 2);  // again: to the end
  EXPECT_EQ(m->Add(nullptr), -1);
  EXPECT_EQ(m->AssociateCount(), 3);
  m->SetValue(1);
  EXPECT_EQ(log, "b c a ");

  // Remove answers the index the probe had, 1 in [b, c, a], and -1 when it is absent or null.
  EXPECT_EQ(m->Remove(&c), 1);
  EXPECT_EQ(m->Remove(&c), -1);
  EXPECT_EQ(m->Remove(nullptr), -1);
  // Destroying the model tells only the probes still bound; c was removed, so it is not told.
  m.reset();
  EXPECT_TRUE(a.detached);
  EXPECT_TRUE(b.detached);
  EXPECT_FALSE(c.detached);
}

TEST(NumMngr, AControlUnboundByAnotherRefreshIsSkipped) {
  std::string log;
  TNumMngr m;
  Probe a("a", &log), b("b", &log), c("c", &log);
  m.Add(&a);
  m.Add(&b);
  m.Add(&c);
  // The first refresh unbinds b while the walk is under way; b is skipped and c is still
  // refreshed.
  a.onUpdate = [&] { m.Remove(&b); };
  m.SetValue(4);
  EXPECT_EQ(log, "a c ");
  EXPECT_EQ(m.AssociateCount(), 2);
  EXPECT_EQ(m.Add(&c), 1);  // the gap was closed after the walk
  m.Remove(&a);
  m.Remove(&c);
}

TEST(NumMngr, TextThatIsNoNumberWarnsAndKeepsTheValue) {
  WarningCollector warnings;
  TNumMngr m;
  Signed(m);
  int changes = 0;
  m.OnChange = [&changes](TNumMngr&) { ++changes; };
  // "x-.y" filters to "-.", which does not convert. SetString answers the kept value 7, fires no
  // change, and raises one warning naming the filtered text.
  EXPECT_EQ(m.SetString(nullptr, "x-.y"), 7);
  EXPECT_EQ(changes, 0);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "EConvertError:'-.' is not a valid floating point value");
}

TEST(NumberText, FiltersByTheLocaleSeparator) {
  ScopedSeparator comma(U',');
  EXPECT_EQ(DecimalSeparator(), U',');
  // The second flag admits the minus and the third the separator. With ',' as separator, '.' is
  // refused even with both flags, and digits need neither flag.
  EXPECT_TRUE(IsNumberChar(U',', false, true));
  EXPECT_FALSE(IsNumberChar(U',', true, false));
  EXPECT_FALSE(IsNumberChar(U'.', true, true));
  EXPECT_TRUE(IsNumberChar(U'-', true, false));
  EXPECT_FALSE(IsNumberChar(U'-', false, true));
  EXPECT_TRUE(IsNumberChar(U'7', false, false));

  // Under ',' dots are no separator and are dropped, as is each comma after the first: "1.2,5,3"
  // filters to "12,53", which reads 12.53.
  const TNumText t = ParseNumberText("1.2,5,3", false);
  EXPECT_EQ(t.Kind, TNumTextKind::Number);
  EXPECT_EQ(t.Filtered, "12,53");
  EXPECT_FLOAT_EQ(t.Number, 12.53f);
  // A lone separator is unusable, but a minus with a separator goes to conversion and fails; a
  // separator at either end still reads.
  EXPECT_EQ(ParseNumberText(",", true).Kind, TNumTextKind::Unusable);
  EXPECT_EQ(ParseNumberText("-,", true).Kind, TNumTextKind::ConvertError);
  EXPECT_FLOAT_EQ(ParseNumberText(",5", false).Number, 0.5f);
  EXPECT_FLOAT_EQ(ParseNumberText("5,", false).Number, 5);

  // A separator outside ASCII, and broken UTF-8 that is dropped.
  ScopedSeparator arabic(U'\u066B');
  // The invalid bytes after the 5 are dropped, and FormatNumber writes U+066B in place of the
  // point.
  EXPECT_FLOAT_EQ(ParseNumberText("3\u066B5\xFF\xC3", false).Number, 3.5f);
  EXPECT_EQ(FormatNumber("%1.1f", 3.5f), "3\u066B5");
}

TEST(NumberText, TheLocalesSeparatorWithoutAnOverride) {
  // Zero clears the override, so DecimalSeparator falls back to the locale; the old override is
  // put back afterwards.
  const char32_t previous = OverrideDecimalSeparator(0);
  EXPECT_EQ(DecimalSeparator(), U'.');  // the tests run in the C locale
  (void)OverrideDecimalSeparator(previous);
}

TEST(NumberText, FormatsOneFloatingConversion) {
  ScopedSeparator comma(U',');
  const struct {
    const char* format;
    float value;
    const char* text;
  } cases[] = {
      {"%1.0f", 254.6f, "255"},
      {"%1.0f", -3, "-3"},
      {"%1.2f", 0.5f, "0,50"},
      {"%5.1f%%", 12.25f, " 12,2%"},
      {"x=%g px", 1.5f, "x=1,5 px"},
      {"%d", 7, "7"},           // not a floating conversion
      {"%f %f", 7, "7"},        // two of them
      {"%s", 7, "7"},           // no float
      {"%1.300f", 7, "7"},      // too long
      {"no conversion", 7, "7"},
  };
  // FormatNumber fills in one float conversion and writes the separator in place of the point. A
  // format with no float conversion, with two of them, or with too long a precision gives plain
  // "7" for the value 7 here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatNumber(c.format, c.value), c.text);
  }
}

}  // namespace
}  // namespace num_mngr_test
