// The font window over a recording editor and document window: the
// remembered settings of a new text, the fallback face, filling from the
// editor, each control's change, the number fields' ranges and the
// preferences kept on close.
#include "gui/text/fontWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/toolwindow/colorCell.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "main/fonts/fontEngine.h"
#include "main/paper/paperHost.h"
#include "main/raster/utfText.h"
#include "main/shell/appProfile.h"
#include "main/text/fontWindowRules.h"
#include "main/ui/numMngr.h"
#include "support/fakeFontEngine.h"
#include "support/qtApp.h"
#include "support/scopedAppProfile.h"

namespace fontWindow_test {

using Log = std::vector<std::string>;

// Converts names to UTF-8 so log entries compare with plain string literals; u"Alpha" becomes
// "Alpha".
std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }
// Flag suffix on every entry: " u1" when the editor is told to update, " u0" when not. Tests
// search for " u1" to prove that filling from the editor never asks for an update.
std::string Up(bool AUpdate) { return AUpdate ? " u1" : " u0"; }

// An editor that records each attribute change with its update flag.
class CRecordingEditor final : public TFontTextEditor {
 public:
  explicit CRecordingEditor(Log& ALog) : FLog(ALog) {}
  // Each override appends one entry: the attribute name, its values and the flag suffix.
  // changeFaceName(u"Alpha", 128, true) logs "face Alpha 128 u1".
  void changeFaceName(const std::u16string& AFace, uint8_t ACharSet, bool AUpdate) override {
    FLog.push_back("face " + U8(AFace) + " " + std::to_string(ACharSet) + Up(AUpdate));
  }
  void changeCharset(uint8_t ACharSet, bool AUpdate) override {
    FLog.push_back("charset " + std::to_string(ACharSet) + Up(AUpdate));
  }
  void changeFontSize(int32_t ASize, bool AUpdate) override {
    FLog.push_back("size " + std::to_string(ASize) + Up(AUpdate));
  }
  void changeKerning(int32_t AKerning, bool AUpdate) override {
    FLog.push_back("kerning " + std::to_string(AKerning) + Up(AUpdate));
  }
  void changeLeading(int32_t ALeading, bool AUpdate) override {
    FLog.push_back("leading " + std::to_string(ALeading) + Up(AUpdate));
  }
  void changeItalic(bool AOn, bool AUpdate) override {
    // std::to_string on a bool prints its integer promotion, giving "italic 1" or "italic 0";
    // bold, underline, strike and vert print the same way.
    FLog.push_back("italic " + std::to_string(AOn) + Up(AUpdate));
  }
  void changeBold(bool AOn, bool AUpdate) override {
    FLog.push_back("bold " + std::to_string(AOn) + Up(AUpdate));
  }
  void changeUnderline(bool AOn, bool AUpdate) override {
    FLog.push_back("underline " + std::to_string(AOn) + Up(AUpdate));
  }
  void changeStrikeLine(bool AOn, bool AUpdate) override {
    FLog.push_back("strike " + std::to_string(AOn) + Up(AUpdate));
  }
  void changeVert(bool AVert, bool AUpdate) override {
    FLog.push_back("vert " + std::to_string(AVert) + Up(AUpdate));
  }
  void changeAlign(TTextAlignType AAlign, bool AUpdate) override {
    // Logged as the enum's integer; the tests expect 1 after pressing centre and 2 after pressing
    // right.
    FLog.push_back("align " + std::to_string(int(AAlign)) + Up(AUpdate));
  }
  void changeColor(int32_t ARed, int32_t AGreen, int32_t ABlue, bool AUpdate) override {
    FLog.push_back("color " + std::to_string(ARed) + " " + std::to_string(AGreen) + " " +
                   std::to_string(ABlue) + Up(AUpdate));
  }

 private:
  // Refers to the fixture's log, which is declared before the editor, so the log is built first
  // and destroyed last.
  Log& FLog;
};

// The document window as the font window sees it. Ending the edit drops the
// font window, as the real window does.
class CDocumentWindow final : public IDocumentWindow {
 public:
  explicit CDocumentWindow(Log& ALog) : FLog(ALog) {}
  // These answers are fixed for every test; only the editor pointer and the logged calls vary.
  [[nodiscard]] bool isEventPlaying() const override { return false; }
  [[nodiscard]] eEventType eventType() const override { return evtQVS; }
  [[nodiscard]] TStroke* eventStroke() const override { return nullptr; }
  // Returns whatever the test stored. WithoutAnEditTheControlsChangeOnlyTheWindow sets it to null
  // after Open, so changes reach no recorder.
  [[nodiscard]] TFontTextEditor* textEditor() const override { return editor; }
  void redrawEditedText() override { FLog.push_back("redraw"); }
  void closeImeWindow() override { FLog.push_back("closeIme"); }
  void changeImmCompositionFont(bool AVert) override {
    FLog.push_back("imeFont " + std::to_string(AVert));
  }
  void endTextEdit(bool AIsComplete) override {
    FLog.push_back("end " + std::to_string(AIsComplete));
    // Acts only while a window is registered and still held. The window is moved out of the
    // fixture's handle before Close, so the handle reads null afterwards, and the local pointer
    // destroys the handle when this call returns. A second end finds the handle empty and only
    // logs.
    if (fontWindow != nullptr && *fontWindow) {
      std::unique_ptr<TFontWindow2> window = std::move(*fontWindow);
      window->Close();
    }
  }

  // Set by Open after the window is made.
  TFontTextEditor* editor = nullptr;
  // Points at the fixture's handle so endTextEdit can take the window from it.
  std::unique_ptr<TFontWindow2>* fontWindow = nullptr;

 private:
  Log& FLog;
};

// Installed faces: Alpha (Western, Japanese, with a vertical face), Beta
// (Western only), the fallback face (Japanese).
void InstallFaces(testsupport::TFakeFontEngine& AEngine, bool AWithFallback) {
  // Assigning the whole list replaces earlier faces, so a later call with AWithFallback false
  // drops the fallback face. "@Alpha" is the vertical family the face list leaves out, and beta
  // has no set 128.
  AEngine.families = {{u"Alpha", 1}, {u"Alpha", 0},   {u"Alpha", 128}, {u"@Alpha", 1},
                      {u"beta", 1},  {u"beta", 0}};
  if (AWithFallback) {
    // The fallback face gets sets 1 and 128; windows that fall back to it end on 128.
    const std::u16string fallback(kDefaultFaceName);
    AEngine.families.insert({fallback, 1});
    AEngine.families.insert({fallback, 128});
  }
}

class FontWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    InstallFaces(engine, true);
    // Every test starts from the same dialog position; ClosingSavesTheSettings shows that a saved
    // position moves the next window there.
    AppProfile().fontDlgPos = TPoint{-1, -1};
  }
  void TearDown() override {
    // The handle goes first and deferred deletes are then delivered, so a form queued for deletion
    // by its close is destroyed within the test rather than left pending.
    handle.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A window as the document window makes one, aimed at the recording
  // editor; the log starts empty.
  TFontWindowForm& Open() {
    // Each call replaces and destroys the previous window, so loops may call Open once per case.
    handle = MakeFontWindow(&document);
    handle->setDrawWindow(&document);
    // The editor and handle pointer are attached after the window exists. The clear then drops
    // anything logged during construction, so each test's log holds only its own actions.
    document.editor = &editor;
    document.fontWindow = &handle;
    log.clear();
    // The cast relies on MakeFontWindow handing back a TFontWindowHandle, whose Form is the widget
    // the tests drive.
    return *static_cast<TFontWindowHandle&>(*handle).Form();
  }
  void Remember(const char* AFace, int32_t ACharset, int32_t APoint, int32_t ASpacing,
                int32_t ALeading, bool ABold, bool AItalic) {
    CAppProfile& p = AppProfile();
    // Writes the preferences that the next Open reads as the settings of a new text; values are
    // stored as given, in range or not.
    p.fontFace = AFace;
    p.fontCharset = ACharset;
    p.fontPoint = APoint;
    p.fontSpacing = ASpacing;
    p.fontLeading = ALeading;
    p.fontBold = ABold;
    p.fontItalic = AItalic;
  }
  static void Type(TNumEdit& AEdit, const char* AText) {
    // Selecting all makes the typed text replace the value. keyClicks sends one key per character,
    // so "150" passes through 1 and 15 before reaching 150.
    AEdit.selectAll();
    QTest::keyClicks(&AEdit, QString::fromLatin1(AText));
  }

  // Declaration order matters: engine precedes scopedEngine, which installs it for the test, and
  // log precedes the editor and document that hold references to it.
  testsupport::ScopedAppProfile profile;
  testsupport::TFakeFontEngine engine;
  TScopedFontEngine scopedEngine{engine};
  Log log;
  CRecordingEditor editor{log};
  CDocumentWindow document{log};
  std::unique_ptr<TFontWindow2> handle;
};

TEST_F(FontWindow, TheWindowHasItsCaptionSizeControlsAndHints) {
  TFontWindowForm& form = Open();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("文字入力"));
  EXPECT_EQ(form.width(), 312);
  EXPECT_EQ(form.height(), 146);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.testAttribute(Qt::WA_ShowWithoutActivating));
  const std::vector<std::pair<TFontButton, const char*>> hints{
      {TFontButton::Bold, "太字"},          {TFontButton::Italic, "斜体"},
      {TFontButton::Vert, "縦書き"},        {TFontButton::AlignLeft, "左揃え"},
      {TFontButton::AlignCenter, "中央揃え"}, {TFontButton::AlignRight, "右揃え"}};
  for (const auto& [button, hint] : hints) {
    EXPECT_EQ(form.Button(button).GetHint(), QString::fromUtf8(hint));
    // Every button image is 20 pixels wide.
    EXPECT_EQ(form.Button(button).GetImageNormal().Width(), 20) << hint;
  }
  EXPECT_TRUE(form.Button(TFontButton::AlignLeft).GetDown());
  // The character set list and the hidden boxes are never shown, yet their values still shape the
  // font (see TheCurrentFontHasTheFaceSizeAndStyles).
  EXPECT_FALSE(form.CharSetList().isVisibleTo(&form));
  for (QCheckBox* box : form.HiddenCheckBoxes()) EXPECT_FALSE(box->isVisibleTo(&form));
  EXPECT_EQ(form.OKButton().text(), QStringLiteral("OK"));
  EXPECT_EQ(form.CancelButton().text(), QStringLiteral("キャンセル"));
  EXPECT_EQ(form.TextPopup(), nullptr);
  // Scalable faces of the engine, the vertical "@" family not among them.
  ASSERT_EQ(form.FaceList().count(), 3);
  EXPECT_EQ(form.FaceList().itemText(0), QStringLiteral("Alpha"));
  EXPECT_EQ(form.FaceList().itemText(1), QStringLiteral("beta"));
  // Four families are installed for Alpha, beta and the fallback, plus "@Alpha"; the list shows
  // Alpha, beta and the fallback face in that order.
  EXPECT_EQ(form.FaceList().itemText(2), QString::fromStdU16String(std::u16string(kDefaultFaceName)));
}

TEST_F(FontWindow, ANewTextTakesTheRememberedSettingsInOrder) {
  Remember("Alpha", 0, 24, 3, -5, true, false);
  TFontWindowForm& form = Open();
  EXPECT_EQ(form.FaceList().currentText(), QStringLiteral("Alpha"));
  EXPECT_EQ(form.SizeEdit().text(), QStringLiteral("24"));
  EXPECT_EQ(form.KerningEdit().text(), QStringLiteral("3"));
  EXPECT_EQ(form.LeadingEdit().text(), QStringLiteral("-5"));
  EXPECT_TRUE(form.Button(TFontButton::Bold).GetDown());
  EXPECT_FALSE(form.Button(TFontButton::Italic).GetDown());
  // The face's character sets: Japanese first; the first one is taken.
  ASSERT_EQ(form.CharSetList().count(), 2);
  EXPECT_EQ(form.CharSetList().itemText(0), QStringLiteral("日本語"));
  EXPECT_EQ(form.CharSetList().itemText(1), QStringLiteral("欧文"));
  // Alpha's remembered set 0 is one of its sets, but 128, first in the list, is taken. Set 1, also
  // installed for Alpha, is not listed at all.
  EXPECT_EQ(form.CharSet(), 128);
  EXPECT_EQ(form.CurFont().Name, u"Alpha");
  EXPECT_EQ(form.CurFont().Size, 24);

  sBGRA colour{};
  colour.R = 255;
  colour.G = 128;
  colour.B = 0;
  // The colour is set and its log entry cleared first, so the expected log holds only initParam's
  // calls. They send every attribute of the new text in a fixed order, each with update on.
  handle->setColor(colour);
  log.clear();
  handle->initParam();
  const Log expected{"face Alpha 128 u1", "size 24 u1", "kerning 3 u1", "leading -5 u1",
                     "italic 0 u1",       "bold 1 u1",  "color 255 128 0 u1"};
  EXPECT_EQ(log, expected);
}

TEST_F(FontWindow, AFaceNotInstalledOpensOnTheFallbackFace) {
  const std::string fallback = Utf16ToUtf8(kDefaultFaceName);
  struct SCase {
    const char* face;
    int32_t charset;
  };
  // Gone, not in the remembered set, an empty face, a set no byte holds.
  for (const SCase& c : {SCase{"Gone", 0}, SCase{"beta", 128}, SCase{"", 1}, SCase{"Alpha", -1}}) {
    // Each case opens a fresh window: "Gone" is not installed, beta lacks set 128, the face is
    // empty, and -1 is outside the byte range of a set.
    Remember(c.face, c.charset, 12, 0, 0, false, false);
    TFontWindowForm& form = Open();
    EXPECT_EQ(Utf16ToUtf8(form.FaceName()), fallback) << c.face;
    EXPECT_EQ(form.FaceList().currentText().toStdString(), fallback) << c.face;
    EXPECT_EQ(form.CharSet(), 128) << c.face;
    handle->initParam();
    // Open cleared the log, so the first entry is initParam's face change; all four cases send the
    // fallback face with 128.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "face " + fallback + " 128 u1");
  }
}

TEST_F(FontWindow, WithoutTheFallbackFaceTheWindowKeepsItsNameAndTheDefaultSet) {
  // Reinstalling without the fallback leaves the window nothing to fall back on.
  InstallFaces(engine, false);
  Remember("Gone", 0, 12, 0, 0, false, false);
  TFontWindowForm& form = Open();
  EXPECT_EQ(form.FaceName(), std::u16string(kDefaultFaceName));
  // FaceName keeps the default name although no list row matches it, so no row is selected and the
  // set stays 1.
  EXPECT_EQ(form.FaceList().currentIndex(), -1);
  EXPECT_EQ(form.CharSet(), 1);
  handle->initParam();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "face " + Utf16ToUtf8(kDefaultFaceName) + " 1 u1");
}

TEST_F(FontWindow, FillingFromTheEditorChangesNoText) {
  Remember("beta", 0, 12, 0, 0, false, false);
  TFontWindowForm& form = Open();
  SFontWinInfo info;
  // Lower-case "alpha" is matched to the installed "Alpha"; both the list and the editor get the
  // installed spelling.
  info.faceName = u"alpha";
  info.charSet = 128;
  info.pointNum = 30;
  info.kerning = -4;
  info.leading = 9;
  info.color.R = 10;
  info.color.G = 20;
  info.color.B = 30;
  info.italic = true;
  info.bold = true;
  info.align = taRight;
  info.vert = true;
  // Each changed value reaches the editor with update off, followed by a redraw; the set is sent
  // before the face.
  handle->setFonwWinInfo(info);
  EXPECT_FALSE(form.UpdatingInfo());
  ASSERT_FALSE(log.empty());
  // Italic, bold, vertical and alignment only move their buttons and are not logged.
  for (const std::string& entry : log) EXPECT_EQ(entry.find(" u1"), std::string::npos) << entry;
  const Log expected{"charset 128 u0", "redraw", "face Alpha 128 u0", "redraw", "size 30 u0",
                     "redraw",         "kerning -4 u0", "redraw", "leading 9 u0", "redraw",
                     "color 10 20 30 u0", "redraw"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(form.FaceList().currentText(), QStringLiteral("Alpha"));
  EXPECT_EQ(form.PointNum(), 30);
  EXPECT_EQ(form.Spacing(), -4);
  EXPECT_EQ(form.Leading(), 9);
  EXPECT_TRUE(form.Button(TFontButton::Italic).GetDown());
  EXPECT_TRUE(form.Button(TFontButton::Bold).GetDown());
  EXPECT_TRUE(form.Button(TFontButton::Vert).GetDown());
  EXPECT_TRUE(form.Button(TFontButton::AlignRight).GetDown());
  EXPECT_FALSE(form.Button(TFontButton::AlignLeft).GetDown());

  // The same attributes again change nothing; an empty face clears the
  // selection; a face not installed here keeps the window's face.
  log.clear();
  handle->setFonwWinInfo(info);
  // Only changed values are sent, so the same info a second time logs nothing.
  EXPECT_TRUE(log.empty());
  info.faceName.clear();
  handle->setFonwWinInfo(info);
  EXPECT_EQ(form.FaceList().currentIndex(), -1);
  info.faceName = u"Gone";
  log.clear();
  handle->setFonwWinInfo(info);
  EXPECT_EQ(form.FaceList().currentIndex(), -1);
  // An unknown face leaves the list unselected and FaceName at Alpha, and no face change is
  // logged.
  EXPECT_EQ(form.FaceName(), u"Alpha");
  for (const std::string& entry : log) EXPECT_EQ(entry.find("face"), std::string::npos) << entry;
}

TEST_F(FontWindow, EachControlChangesTheSelectionOnceAndRedraws) {
  struct SCase {
    const char* control;
    std::function<void(TFontWindowForm&)> act;
    Log expected;
  };
  // Every case starts from beta, set 0, size 12, kerning and leading 0. Choosing Alpha first
  // switches to its first set 128 and then the face, and row 1 of Alpha's sets is set 0. Size
  // steps from 12 to 13, kerning from 0 to -1 and leading from 0 to 1.
  const std::vector<SCase> cases{
      {"face list",
       [](TFontWindowForm& f) {
         // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
         // handler is triggered by emitting the signal directly.
         f.FaceList().setCurrentIndex(0);
         emit f.FaceList().activated(0);
       },
       {"charset 128 u1", "redraw", "face Alpha 128 u1", "redraw"}},
      {"character sets",
       [](TFontWindowForm& f) {
         f.FaceList().setCurrentIndex(0);
         emit f.FaceList().activated(0);
         f.CharSetList().setCurrentIndex(1);
         emit f.CharSetList().activated(1);
       },
       {"charset 128 u1", "redraw", "face Alpha 128 u1", "redraw", "charset 0 u1", "redraw"}},
      {"size", [](TFontWindowForm& f) { f.SizeEdit().StepUp(false); }, {"size 13 u1", "redraw"}},
      {"kerning", [](TFontWindowForm& f) { f.KerningEdit().StepDown(false); },
       {"kerning -1 u1", "redraw"}},
      {"leading", [](TFontWindowForm& f) { f.LeadingEdit().StepUp(false); },
       {"leading 1 u1", "redraw"}},
      {"colour",
       [](TFontWindowForm& f) { f.ColorCell().SetSelectColor(RGBToPickerColor(0.5f, 1, 0)); },
       {"color 128 255 0 u1", "redraw"}},
      {"bold", [](TFontWindowForm& f) { QTest::mouseClick(&f.Button(TFontButton::Bold), Qt::LeftButton); },
       {"bold 1 u1", "redraw"}},
      {"italic",
       [](TFontWindowForm& f) { QTest::mouseClick(&f.Button(TFontButton::Italic), Qt::LeftButton); },
       {"italic 1 u1", "redraw"}},
      {"vertical",
       [](TFontWindowForm& f) { QTest::mouseClick(&f.Button(TFontButton::Vert), Qt::LeftButton); },
       {"vert 1 u1", "closeIme", "imeFont 1", "redraw"}},
      {"centre",
       [](TFontWindowForm& f) {
         QTest::mouseClick(&f.Button(TFontButton::AlignCenter), Qt::LeftButton);
       },
       {"align 1 u1", "redraw"}},
      {"right",
       [](TFontWindowForm& f) {
         QTest::mouseClick(&f.Button(TFontButton::AlignRight), Qt::LeftButton);
       },
       {"align 2 u1", "redraw"}},
      {"face list opened", [](TFontWindowForm& f) { f.cmbBoxFaceNameDropDown(); }, {"closeIme"}},
      {"size pressed",
       [](TFontWindowForm& f) { QTest::mousePress(&f.SizeEdit(), Qt::LeftButton); },
       {"closeIme"}},
  };
  for (const SCase& c : cases) {
    // Remembering and opening again per case gives each action the same starting window and an
    // empty log.
    Remember("beta", 0, 12, 0, 0, false, false);
    TFontWindowForm& form = Open();
    handle->Show();
    // Turning vertical closes the input-method window and sets its font direction before the
    // redraw. Opening the face list or pressing the size field only closes that window and changes
    // no attribute.
    c.act(form);
    EXPECT_EQ(log, c.expected) << c.control;
  }
}

TEST_F(FontWindow, ToggleButtonsGoUpAgainAndOneAlignmentStaysDown) {
  TFontWindowForm& form = Open();
  handle->Show();
  QTest::mouseClick(&form.Button(TFontButton::Bold), Qt::LeftButton);
  // A second click raises Bold and sends bold 0.
  QTest::mouseClick(&form.Button(TFontButton::Bold), Qt::LeftButton);
  QTest::mouseClick(&form.Button(TFontButton::AlignCenter), Qt::LeftButton);
  // Alignment buttons act as a group: a second click on centre sends align 1 again and keeps it
  // down, with left released.
  QTest::mouseClick(&form.Button(TFontButton::AlignCenter), Qt::LeftButton);
  EXPECT_EQ(log, (Log{"bold 1 u1", "redraw", "bold 0 u1", "redraw", "align 1 u1", "redraw",
                      "align 1 u1", "redraw"}));
  EXPECT_TRUE(form.Button(TFontButton::AlignCenter).GetDown());
  EXPECT_FALSE(form.Button(TFontButton::AlignLeft).GetDown());
  EXPECT_FALSE(form.Button(TFontButton::Bold).GetDown());
}

// Kerning and leading clamp to their ranges, never folding round: a leading
// of 150 stays 150 and 600 becomes 500.
TEST_F(FontWindow, NumberFieldsClampToTheirRanges) {
  struct SCase {
    const char* field;
    const char* typed;
    int32_t kept;
  };
  // The cases fix the ranges: leading -200 to 500, kerning -100 to 100, size 1 to 999. A value
  // beyond a range stops at its nearer end.
  const std::vector<SCase> cases{
      {"leading", "150", 150}, {"leading", "600", 500}, {"leading", "-300", -200},
      {"kerning", "150", 100}, {"kerning", "-150", -100}, {"kerning", "99", 99},
      {"size", "0", 1},        {"size", "1000", 999},   {"size", "999", 999},
  };
  for (const SCase& c : cases) {
    TFontWindowForm& form = Open();
    const std::string field = c.field;
    TNumEdit& edit = field == "size" ? form.SizeEdit()
                     : field == "kerning" ? form.KerningEdit()
                                          : form.LeadingEdit();
    Type(edit, c.typed);
    const int32_t value = field == "size" ? form.PointNum()
                          : field == "kerning" ? form.Spacing()
                                               : form.Leading();
    EXPECT_EQ(value, c.kept) << c.field << " " << c.typed;
    // The last entry is the redraw, so the change is second from the end; earlier entries come
    // from partial values typed on the way, such as 1 and 15.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], field + " " + std::to_string(c.kept) + " u1")
        << c.field << " " << c.typed;
  }
  // The models themselves.
  TFontWindowForm& form = Open();
  // With no control given, SetNumber returns the clamped value directly, so 600 comes back as 500
  // and size 0 as 1.
  EXPECT_EQ(form.LeadingModel().SetNumber(nullptr, 150), 150);
  EXPECT_EQ(form.LeadingModel().SetNumber(nullptr, 600), 500);
  EXPECT_EQ(form.KerningModel().SetNumber(nullptr, 101), 100);
  EXPECT_EQ(form.SizeModel().SetNumber(nullptr, 0), 1);
  // No wrap-around, which is why out-of-range values clamp instead of folding round.
  EXPECT_FALSE(form.LeadingModel().WrapAround());
}

TEST_F(FontWindow, ClosingSavesTheSettings) {
  Remember("beta", 0, 12, 0, 0, false, false);
  TFontWindowForm& form = Open();
  handle->Show();
  // Show sets FShowing; Close clears it and hides the form.
  EXPECT_TRUE(handle->FShowing);
  form.move(40, 50);
  form.FaceList().setCurrentIndex(0);
  emit form.FaceList().activated(0);
  Type(form.SizeEdit(), "36");
  Type(form.KerningEdit(), "7");
  Type(form.LeadingEdit(), "150");
  QTest::mouseClick(&form.Button(TFontButton::Italic), Qt::LeftButton);
  // Closing writes the window's state to the profile: the face and set chosen through the list,
  // the typed numbers, the styles, and the position and size.
  handle->Close();
  EXPECT_FALSE(handle->FShowing);
  EXPECT_FALSE(form.isVisible());
  const CAppProfile& p = AppProfile();
  EXPECT_EQ(p.fontFace, "Alpha");
  EXPECT_EQ(p.fontCharset, 128);
  EXPECT_EQ(p.fontPoint, 36);
  EXPECT_EQ(p.fontSpacing, 7);
  EXPECT_EQ(p.fontLeading, 150);
  EXPECT_TRUE(p.fontItalic);
  EXPECT_FALSE(p.fontBold);
  EXPECT_EQ(p.fontDlgPos.x, 40);
  EXPECT_EQ(p.fontDlgPos.y, 50);
  // The saved size is the window's 312 by 146 checked in the first test.
  EXPECT_EQ(p.fontDlgSize.x, 312);
  EXPECT_EQ(p.fontDlgSize.y, 146);

  // The next window opens where this one was, with its settings.
  TFontWindowForm& next = Open();
  // Open replaces the closed window; the new one is placed at the saved position and takes the
  // saved settings.
  EXPECT_EQ(next.pos(), QPoint(40, 50));
  EXPECT_EQ(next.FaceName(), u"Alpha");
  EXPECT_EQ(next.PointNum(), 36);
  EXPECT_TRUE(next.Button(TFontButton::Italic).GetDown());
}

TEST_F(FontWindow, OKAndCancelEndTheEditWhichDropsTheWindow) {
  for (const bool ok : {true, false}) {
    TFontWindowForm& form = Open();
    handle->Show();
    // QPointer turns null once the form is deleted, so its survival can be checked without
    // touching a dangling pointer.
    QPointer<TFontWindowForm> watched(&form);
    QTest::mouseClick(ok ? &form.OKButton() : &form.CancelButton(), Qt::LeftButton);
    // The click only ends the edit; endTextEdit takes the window from the handle and closes it.
    EXPECT_EQ(log, (Log{ok ? "end 1" : "end 0"}));
    EXPECT_EQ(handle, nullptr);
    // The form goes once the event loop has left its handlers.
    ASSERT_FALSE(watched.isNull());
    EXPECT_FALSE(watched->isVisible());
    // Delivering deferred deletes destroys the hidden form, which the watched pointer then
    // reports.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
  }
}

TEST_F(FontWindow, WithoutAnEditTheControlsChangeOnlyTheWindow) {
  TFontWindowForm& form = Open();
  // Cleared after Open, so the window exists but has no editor to send to.
  document.editor = nullptr;
  Type(form.SizeEdit(), "40");
  QTest::mouseClick(&form.Button(TFontButton::Bold), Qt::LeftButton);
  handle->initParam();
  // initParam also sends nothing, while the form itself keeps size 40 and bold down.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(form.PointNum(), 40);
  EXPECT_TRUE(form.Button(TFontButton::Bold).GetDown());
}

TEST_F(FontWindow, TheCurrentFontHasTheFaceSizeAndStyles) {
  Remember("beta", 0, 18, 0, 0, true, true);
  TFontWindowForm& form = Open();
  // The first hidden box is underline, as the expected style shows.
  form.HiddenCheckBoxes()[0]->setChecked(true);
  const std::unique_ptr<TFont> font = form.getCurFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Name, u"beta");
  EXPECT_EQ(font->Size, 18);
  // Set 0 is beta's only listed set, so the remembered 0 is kept.
  EXPECT_EQ(font->Charset, 0);
  EXPECT_EQ(font->Style, kFontStyleBold | kFontStyleItalic | kFontStyleUnderline);
}

TEST_F(FontWindow, TheFactoryIsInstalledAndRemoved) {
  // The current factory is saved and restored afterwards so later tests see it unchanged.
  const TFontWindowFactory before = FontWindowFactory();
  InstallFontWindow();
  // Installing points the factory at MakeFontWindow; uninstalling clears it to null.
  EXPECT_EQ(FontWindowFactory(), &MakeFontWindow);
  UninstallFontWindow();
  EXPECT_EQ(FontWindowFactory(), nullptr);
  SetFontWindowFactory(before);
}

// ---------------------------------------------------------------------------
// The rules without a window

TEST(FontWindowRules, FacesAndCharacterSets) {
  testsupport::TFakeFontEngine engine;
  InstallFaces(engine, true);
  engine.families.insert({u"Sym", 1});
  engine.families.insert({u"Sym", 2});
  // With false, every family except "@Alpha" is listed once, whatever its sets.
  EXPECT_EQ(FontWindowFaceNames(engine, false),
            (std::vector<std::u16string>{u"Alpha", u"beta", std::u16string(kDefaultFaceName),
                                         u"Sym"}));
  // With true only Alpha remains, the one face that also has an "@" family.
  EXPECT_EQ(FontWindowFaceNames(engine, true), (std::vector<std::u16string>{u"Alpha"}));
  const std::vector<SFontCharsetEntry> sym = FontWindowCharsets(engine, u"Sym");
  // Sym's set 1 is not listed, leaving set 2 alone.
  ASSERT_EQ(sym.size(), 1u);
  EXPECT_EQ(sym[0].Name, u"シンボル");
  EXPECT_EQ(sym[0].CharSet, 2);
  EXPECT_TRUE(FontWindowCharsets(engine, u"Gone").empty());
  EXPECT_TRUE(FontWindowCharsets(engine, u"").empty());
}

TEST(FontWindowRules, RememberedValuesOutsideTheRangesAreHeldToThem) {
  testsupport::TFakeFontEngine engine;
  InstallFaces(engine, true);
  SFontWindowPrefs prefs;
  prefs.Face = "Alpha";
  prefs.Charset = 0;
  // Point 5000 is held to 999 and spacing -1000 to -100, the same ranges as the number fields;
  // leading 150 is already inside.
  prefs.Point = 5000;
  prefs.Spacing = -1000;
  prefs.Leading = 150;
  const SFontWindowSettings s = FontWindowSettingsFromPrefs(engine, prefs);
  EXPECT_EQ(s.FaceName, u"Alpha");
  EXPECT_EQ(s.CharSet, 0);
  EXPECT_EQ(s.PointNum, 999);
  EXPECT_EQ(s.Spacing, -100);
  EXPECT_EQ(s.Leading, 150);
  // Converting back keeps the clamped values, not the originals.
  const SFontWindowPrefs back = FontWindowPrefsFromSettings(s);
  EXPECT_EQ(back.Face, "Alpha");
  EXPECT_EQ(back.Point, 999);
  // Channels to bytes: ties to even.
  EXPECT_EQ(FontColorComponent(0.5f), 128);
  EXPECT_EQ(FontColorComponent(1.0f), 255);
  EXPECT_EQ(FontColorComponent(0.0f), 0);
}

}  // namespace fontWindow_test
