/*
 * Tests the tool window's colour state through a fake host that records every colour, font and
 * picker-kind call the state makes. Most tests build a Fixture, which sizes the tool cell and
 * pulls the host's stroke colours in with ChangeColor(Stroke) before anything else. Each test then
 * drives the state through number edits, cell clicks, space changes, swatch picks or menus, and
 * checks what reached the host and both cells. The palette status is shared by the state and the
 * test, so the last test can hold psColorUpdate itself and watch changes being dropped.
 */
#include "main/toolwindow/toolColorState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/toolwindow/colorPicker.h"
#include "main/toolwindow/swatch.h"

namespace toolColorState_test {

class FakeHost final : public IToolColorHost {
 public:
  Cardinal StrokeDrawColor() const override { return DrawColor; }
  Cardinal StrokeBgColor() const override { return BgColor; }
  void SetStrokeColors(Cardinal AFg, Cardinal ABg) override {
    DrawColor = AFg;
    BgColor = ABg;
    // Records, for each stroke update, whether psColorUpdate was held at that moment; nothing is
    // recorded until a test points Stat at a palette status.
    if (Stat != nullptr) StrokeGuarded.push_back(Stat->Contains(psColorUpdate));
  }
  void SetGradientColors(TColor32 AFg, TColor32 ABg) override {
    GradFg = AFg;
    GradBg = ABg;
  }
  void SetPreferenceColors(TColor32 AFg, TColor32 ABg) override {
    PrefFg = AFg;
    PrefBg = ABg;
  }
  bool CellExchange() const override { return Exchange; }
  bool FontWindowOpen() const override { return FontOpen; }
  void SetFontWindowColor(TColor32 AColor) override {
    FontColor = AColor;
    ++FontCalls;
  }
  void ColorPickerKindChanged(int32_t AKind) override { ShownKind = AKind; }
  void PressColorPickerKindButton(int32_t AKind) override { PressedKind = AKind; }

  Cardinal DrawColor = 0;
  // With DrawColor 0 and this white, a Fixture starts with a black foreground and a white
  // background, which the swap and swatch tests rely on.
  Cardinal BgColor = 0xFFFFFF;
  TColor32 GradFg{}, GradBg{}, PrefFg{}, PrefBg{}, FontColor{};
  bool Exchange = false;
  bool FontOpen = false;
  int32_t FontCalls = 0;
  // -1 marks that no picker-kind call has reached the host yet.
  int32_t ShownKind = -1;
  int32_t PressedKind = -1;
  // The tool window's guards, to see psColorUpdate held while the stroke
  // takes the colours.
  const TPaletteStatus* Stat = nullptr;
  std::vector<bool> StrokeGuarded;
};

// Host and PalStat are declared before State, so both are constructed by the time State takes
// references to them.
struct Fixture {
  FakeHost Host;
  TPaletteStatus PalStat;
  TToolColorState State{PalStat, Host};
  Fixture() {
    // The click at (25, 25) in the background-click test is expected to land on the background
    // part of a cell this size.
    State.FToolCell.SetSize(30, 30);
    State.ChangeColor(TColorSender::Stroke);
  }
};

constexpr TColor32 kRed = MakeColor32(0, 0, 255, 255);
constexpr TColor32 kBlue = MakeColor32(255, 0, 0, 255);

// Fg and Bg force alpha 255 so picker colours compare directly with the TColor32 constants.
TColor32 Fg(const TToolColorState& S) {
  return PickerColorToColor32(S.ForegroundColor(), 255);
}
TColor32 Bg(const TToolColorState& S) {
  return PickerColorToColor32(S.BackgroundColor(), 255);
}

// Alpha is forced to 255 in the cells; the 0xAA top byte of the host's background is dropped, and
// the write-back to the host carries 0x00 in the top byte. FontCalls stays 0 because the font
// window is closed.
TEST(ToolColorState, TheStrokeColoursStartTheCellsAndTheFollowersFollow) {
  FakeHost host;
  host.DrawColor = 0x00102030;
  host.BgColor = 0xAA405060;  // the top byte is no part of a stroke colour
  TPaletteStatus palStat;
  TToolColorState state(palStat, host);
  state.ChangeColor(TColorSender::Stroke);
  EXPECT_EQ(Fg(state), TColor32::FromBGRA(0xFF102030u));
  EXPECT_EQ(Bg(state), TColor32::FromBGRA(0xFF405060u));
  EXPECT_EQ(host.PrefFg, TColor32::FromBGRA(0xFF102030u));
  EXPECT_EQ(host.GradBg, TColor32::FromBGRA(0xFF405060u));
  EXPECT_EQ(host.BgColor, 0x00405060u);
  EXPECT_EQ(PickerColorToColor32(state.FColorCell.GetBackgroundColor(), 255),
            TColor32::FromBGRA(0xFF405060u));
  EXPECT_EQ(host.FontCalls, 0);
}

// RGB channels clamp to 0..255 (256 to 255, -4 to 0), saturation and lightness clamp to 0..100,
// and the hue wraps modulo 360 (400 to 40, -30 to 330, 720 to 0).
TEST(ToolColorState, NumberEditsClampAndTheHueWraps) {
  struct Case {
    const char* Space;
    int32_t Edit;  // 1..3
    float Typed;
    float Shown;
  };
  const Case cases[] = {
      {"R/GB", 1, 256, 255}, {"R/GB", 2, -4, 0},    {"R/GB", 3, 128, 128}, {"H/SV", 1, 400, 40},
      {"H/SV", 1, -30, 330}, {"H/SV", 2, 150, 100}, {"H/SL", 3, -1, 0},    {"H/SL", 1, 720, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.State.ColSpaceChange(c.Space);
    TNumMngr* edits[] = {&f.State.NumCol1, &f.State.NumCol2, &f.State.NumCol3};
    edits[c.Edit - 1]->SetValue(c.Typed);
    EXPECT_EQ(edits[c.Edit - 1]->GetValue(), c.Shown) << c.Space << " " << c.Typed;
  }
  // The edits write the selected colour in the picker's space.
  Fixture f;
  f.State.ColSpaceChange("R/GB");
  // 300 clamps to 255 and lands in the foreground's red channel.
  f.State.NumCol1.SetValue(300);
  EXPECT_EQ(Fg(f.State).r, 255);
  f.State.ColSpaceChange("H/SV");
  EXPECT_EQ(f.State.LblCol, (std::array<std::string, 3>{"H", "S", "V"}));
  f.State.NumCol2.SetValue(100);
  f.State.NumCol3.SetValue(100);
  // 480 - 360 = 120 degrees; with S and V at 100 this is pure green, which reaches the stroke as
  // 0x0000FF00.
  f.State.NumCol1.SetValue(480);  // 120 degrees: green
  EXPECT_EQ(f.State.NumCol1.GetValue(), 120);
  EXPECT_EQ(Fg(f.State), MakeColor32(0, 255, 0, 255));
  EXPECT_EQ(f.Host.DrawColor, 0x0000FF00u);
}

// Colours whose hue the model keeps below zero show it in 0..360, rounded
// half up on the shown degrees.
TEST(ToolColorState, TheHueEditShowsTheColoursHueInWholeDegrees) {
  struct Case {
    Cardinal Colour;  // blue in the lowest byte
    float Hue;
  };
  // For example, 0x00336699 has red 0x33, green 0x66 and blue 0x99: max blue 153, min red 51,
  // delta 102, hue 60 x ((51 - 102) / 102 + 4) = 210.
  const Case cases[] = {
      {0x000000FFu, 240}, {0x00333399u, 240}, {0x00FF00FFu, 300},
      {0x00FF0000u, 0},   {0x0000FF00u, 120}, {0x00336699u, 210},
  };
  for (const char* space : {"H/SV", "H/SL"}) {
    for (const Case& c : cases) {
      // A fresh Fixture per case, so no earlier edit carries over.
      Fixture f;
      f.State.ColSpaceChange(space);
      f.Host.DrawColor = c.Colour;
      // Reloading from the stroke refreshes the hue edit from the colour itself, not from anything
      // typed.
      f.State.ChangeColor(TColorSender::Stroke);
      EXPECT_EQ(f.State.NumCol1.GetValue(), c.Hue) << space << " " << std::hex << c.Colour;
      // The colour is left as it was.
      EXPECT_EQ(f.Host.DrawColor, c.Colour) << space;
    }
  }
}

// With exchange on, a click on the background part swaps the two colours and keeps the foreground
// active; without it, the background becomes the active part and the colours stay. In both cases
// the colour cell mirrors the tool cell.
TEST(ToolColorState, ABackgroundClickSwapsWithCellExchange) {
  for (const bool exchange : {false, true}) {
    Fixture f;
    f.Host.Exchange = exchange;
    f.State.SetForegroundColor(Color32ToPickerColor(kRed));
    f.State.SetBackgroundColor(Color32ToPickerColor(kBlue));
    f.State.FToolCell.LeftButtonDown(TPoint{25, 25});
    if (exchange) {
      EXPECT_EQ(f.State.FToolCell.GetActivePart(), tccForegroundColor);
      EXPECT_EQ(Fg(f.State), kBlue);
      EXPECT_EQ(Bg(f.State), kRed);
    } else {
      EXPECT_EQ(f.State.FToolCell.GetActivePart(), tccBackgroundColor);
      EXPECT_EQ(Fg(f.State), kRed);
    }
    EXPECT_EQ(f.State.FColorCell.GetActivePart(), f.State.FToolCell.GetActivePart());
    EXPECT_EQ(PickerColorToColor32(f.State.FColorCell.GetForegroundColor(), 255), Fg(f.State));
  }
}

// Starting from the Fixture's white background, the swap leaves white in front, red behind, and
// the stroke gets 0x00FFFFFF with the top byte cleared.
TEST(ToolColorState, ExChangeColorsSwapsAndTheFollowersTakeIt) {
  Fixture f;
  f.State.SetForegroundColor(Color32ToPickerColor(kRed));
  f.State.ExChangeColors();
  EXPECT_EQ(Bg(f.State), kRed);
  EXPECT_EQ(Fg(f.State), Color32White);
  EXPECT_EQ(f.Host.PrefBg, kRed);
  EXPECT_EQ(f.Host.DrawColor, 0x00FFFFFFu);
}

// Each picker kind keeps its own space: the slider is set to HSL, the area starts from its default
// and is set to BRG, and switching back and forth restores each one. A menu-item switch also
// presses the host's kind button.
TEST(ToolColorState, TheSpaceIsRememberedPerPickerKind) {
  Fixture f;
  f.State.SetColSampSlider(TColSampSender::Button);
  EXPECT_EQ(f.State.ColSampKind(), kColorPickerKindSlider);
  EXPECT_EQ(f.Host.ShownKind, kColorPickerKindSlider);
  f.State.ColSpaceChange("H/SL");
  EXPECT_EQ(f.State.ColSampSpace(), cpHSL);
  f.State.SetColSampAreaS(TColSampSender::MenuItem);
  EXPECT_EQ(f.Host.PressedKind, kColorPickerKindArea);
  EXPECT_EQ(f.State.ColSampSpace(), ColorPickerKindDefaultSpace(kColorPickerKindArea));
  f.State.ColSpaceChange("B/RG");
  f.State.SetColSampSlider(TColSampSender::Button);
  EXPECT_EQ(f.State.ColSampSpace(), cpHSL);
  f.State.SetColSampAreaS(TColSampSender::Button);
  EXPECT_EQ(f.State.ColSampSpace(), cpBRG);
  // A space the picker cannot show is refused.
  f.State.SetColSampCircleA(TColSampSender::Button);
  const TColorPickerSpace before = f.State.ColSampSpace();
  f.State.ColSpaceChange("R/GB");
  EXPECT_EQ(f.State.ColSampSpace(), before);
}

// Each list ends where it started, so the last step checks the wrap. A space outside a kind's
// cycle is returned unchanged, as the two checks after the loop show.
TEST(ToolColorState, AltClickCyclesTheKindsSpaces) {
  struct Case {
    int32_t Kind;
    std::vector<TColorPickerSpace> Cycle;
  };
  const Case cases[] = {
      {0, {cpRGB, cpGRB, cpBRG, cpHSV, cpSHV, cpVHS, cpHSL, cpSHL, cpLHS, cpRGB}},
      {1, {cpRGB, cpHSV, cpHSL, cpRGB}},
      {2, {cpHSV, cpHSL, cpHSV}},
      {3, {cpSHV, cpVHS, cpSHL, cpLHS, cpSHV}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i + 1 < c.Cycle.size(); ++i) {
      EXPECT_EQ(NextColorSpaceInCycle(c.Kind, c.Cycle[i]), c.Cycle[i + 1]) << c.Kind;
    }
  }
  EXPECT_EQ(NextColorSpaceInCycle(2, cpRGB), cpRGB);
  EXPECT_EQ(NextColorSpaceInCycle(3, cpHSV), cpHSV);

  // Through the buttons: a plain click on the current kind changes nothing,
  // an Alt-click steps.
  Fixture f;
  f.State.SetColSampCircleA(TColSampSender::Button);
  const TColorPickerSpace s0 = f.State.ColSampSpace();
  f.State.SetColSampCircleA(TColSampSender::Button);
  EXPECT_EQ(f.State.ColSampSpace(), s0);
  f.State.SetColSampCircleA(TColSampSender::AltButton);
  EXPECT_EQ(f.State.ColSampSpace(), NextColorSpaceInCycle(2, s0));
  EXPECT_NE(f.State.ColSampSpace(), s0);
}

// For the slider in HSV, only visible space items are collected, the checked one marked with '*',
// and exactly one kind choice is checked. A separator is expected to carry no name.
TEST(ToolColorState, TheMenusCaptionAndShowTheKindsSpaces) {
  Fixture f;
  f.State.SetColSampSlider(TColSampSender::Button);
  f.State.ColSpaceChange("H/SV");
  const std::vector<TColorMenuItem> items = f.State.PopColorPopup();
  std::vector<std::string> shown;
  int32_t checkedKinds = 0;
  for (const TColorMenuItem& i : items) {
    if (i.Kind == TColorMenuItem::Space && i.Visible) {
      shown.push_back(i.Caption + (i.Checked ? "*" : ""));
    }
    if (i.Kind == TColorMenuItem::KindChoice && i.Checked) {
      ++checkedKinds;
      EXPECT_EQ(i.Caption, "スライダ(&S)");
    }
    if (i.Kind == TColorMenuItem::Separator && !i.Name.empty()) ADD_FAILURE();
  }
  EXPECT_EQ(checkedKinds, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"HSV(&U)*", "HSL(&E)", "RGB(&R)"}));

  f.State.SetColSampAreaS(TColSampSender::Button);
  const std::vector<TColorMenuItem> picker = f.State.PopColSampPopup();
  std::vector<std::string> captions;
  int32_t separators = 0;
  for (const TColorMenuItem& i : picker) {
    if (i.Kind == TColorMenuItem::Space) captions.push_back(i.Caption);
    if (i.Kind == TColorMenuItem::Separator && i.Visible) ++separators;
  }
  // The area picker lists all nine spaces in three groups of three, split by two visible
  // separators.
  EXPECT_EQ(captions, (std::vector<std::string>{"H/SV", "S/HV", "V/HS", "H/SL", "S/HL", "L/HS",
                                                "R/GB", "G/RB", "B/RG"}));
  EXPECT_EQ(separators, 2);
  // Kind 3 gives the slash form, kind 2 the plain form, and kind 4 an empty caption.
  EXPECT_EQ(ColorSpaceMenuCaption(3, cpLHS), "L/HS");
  EXPECT_EQ(ColorSpaceMenuCaption(2, cpGRB), "RGB");
  EXPECT_EQ(ColorSpaceMenuCaption(4, cpRGB), "");
}

// Picking swatch 1 sets the foreground to blue and, because the font window is open, passes it to
// the font window; index 7 is past the two swatches and leaves the colour as it was.
TEST(ToolColorState, SwatchPickAndPut) {
  Fixture f;
  TSwatchMngr list;
  ASSERT_TRUE(list.InsertItem(-1, kRed));
  ASSERT_TRUE(list.InsertItem(-1, kBlue));
  f.Host.FontOpen = true;
  f.State.FLstSwtChangeIndex(list, 1);
  EXPECT_EQ(Fg(f.State), kBlue);
  EXPECT_EQ(f.Host.FontColor, kBlue);
  f.State.FLstSwtChangeIndex(list, 7);  // no such swatch
  EXPECT_EQ(Fg(f.State), kBlue);

  // A put asks for the selected colour and the list inserts it.
  f.State.FToolCell.SetActivePart(tccBackgroundColor);
  TColor32 put{};
  // With the background part active, the put returns the Fixture's white background, and inserting
  // at 1 places it between red and blue.
  f.State.FLstSwtPutItem(put);
  EXPECT_EQ(put, Color32White);
  ASSERT_TRUE(list.InsertItem(1, put));
  ASSERT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(list.GetItem(0).Color(), kRed);
  EXPECT_EQ(list.GetItem(1).Color(), Color32White);
  EXPECT_EQ(list.GetItem(2).Color(), kBlue);
}

// The colour handlers guard with psColorUpdate in the tool window's one set
// of guards: held while they run, dropped after, and a change reported while
// another part holds it is ignored.
TEST(ToolColorState, ColourGuardLivesInTheToolWindowsGuards) {
  Fixture f;
  // From here on, each stroke update records whether the guard was held.
  f.Host.Stat = &f.PalStat;
  f.State.NumCol1.SetValue(10);
  ASSERT_FALSE(f.Host.StrokeGuarded.empty());
  EXPECT_TRUE(f.Host.StrokeGuarded.back());
  EXPECT_TRUE(f.PalStat.Empty());

  const Cardinal before = f.Host.DrawColor;
  // The test holds the guard itself, so the select-colour change, the tool-cell change and the
  // slider button are all ignored, and the guard is not released by the state.
  f.PalStat.Include(psColorUpdate);
  f.State.SetSelectColor(Color32ToPickerColor(kRed));
  f.State.ChangeColor(TColorSender::ToolCell);
  f.State.SetColSampSlider(TColSampSender::Button);
  EXPECT_EQ(f.Host.DrawColor, before);
  EXPECT_EQ(f.State.ColSampKind(), 0);
  EXPECT_TRUE(f.PalStat.Contains(psColorUpdate));
  f.PalStat.Exclude(psColorUpdate);
  f.State.ChangeColor(TColorSender::ToolCell);
  // The cell kept the red set while guarded, so once the guard is dropped, the same ChangeColor
  // passes it to the stroke as 0x00FF0000.
  EXPECT_EQ(f.Host.DrawColor, 0x00FF0000u);
}

}  // namespace toolColorState_test
