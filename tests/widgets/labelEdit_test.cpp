/*
 * Tests the caption labels that open a shared in-place editor when clicked: TNumLabelEdit with the
 * numeric capture edit bound to a TNumMngr model, and TLabelEdit with the text capture edit. The
 * fixture installs the app hooks feed and the UI text layer, then lays out two numeric labels on
 * two models, a TNumLabel following modelA and a text label. It shows the owner active and notes
 * the hooks depth. Opening an edit raises the hooks depth by one and parents the single capture
 * widget to the label's window. TearDown checks that each test left both capture edits hidden and
 * detached, with the depth back where it started.
 */
#include "gui/widgets/labelEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/uiTextQt.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/showActive.h"
#include "support/windowInput.h"

namespace label_edit_test {
namespace {

using testsupport::ClickAt;
using testsupport::TypeKey;

// The keys of digits, '.' and '-' typed with their text.
void TypeChars(QWidget& widget, const char* chars) {
  // Maps each character to its key code, digits as offsets from Key_0, and sends the character as
  // the event text too, so the focused edit gets both.
  for (const char* c = chars; *c != 0; ++c) {
    const int key = *c == '.' ? Qt::Key_Period : (*c == '-' ? Qt::Key_Minus : Qt::Key_0 + (*c - '0'));
    TypeKey(widget, Qt::Key(key), Qt::NoModifier, QString(QChar(*c)));
  }
}

// Sends only a press, at the widget's centre, straight to target with sendEvent.
void SendPress(QWidget& target) {
  const QPointF centre(target.width() / 2, target.height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, centre, target.mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
}

class LabelEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallQtAppHooksFeed();
    InstallQtUITextLayer();
    owner.setGeometry(400, 300, 300, 200);
    a.setGeometry(10, 10, 40, 18);
    b.setGeometry(10, 40, 40, 18);
    follower.setGeometry(100, 10, 40, 18);
    text.setGeometry(10, 80, 80, 18);
    text.SetCaption(QStringLiteral("Pen"));
    modelA.SetValue(10);
    modelB.SetValue(20);
    a.SetAssociate(&modelA);
    b.SetAssociate(&modelB);
    follower.SetAssociate(&modelA);
    // Logs every model change, so tests can count the writes made while typing, escaping and
    // accepting.
    modelA.OnChange = [this](TNumMngr& m) { changesA.push_back(m.GetValue()); };
    ASSERT_TRUE(testsupport::ShowActive(owner));
    // The depth after showing is the baseline: an open edit must raise it by one, and closing must
    // restore it.
    base = ApplicationHooks().Depth();
  }

  void TearDown() override {
    // Every test must leave the shared capture edits put away: hidden, with no parent and no
    // model, and with no hook level left.
    EXPECT_TRUE(CaptureNumEdit().isHidden());
    EXPECT_TRUE(CaptureEdit().isHidden());
    EXPECT_EQ(CaptureNumEdit().parentWidget(), nullptr);
    EXPECT_EQ(CaptureNumEdit().Associate(), nullptr);
    EXPECT_EQ(ApplicationHooks().Depth(), base);
  }

  void Click(QWidget& w) { ClickAt(owner, w.mapToGlobal(QPoint(w.width() / 2, w.height() / 2))); }

  // The first member initialiser runs before owner and the labels are built, so the Qt application
  // exists first.
  QApplication& qtApp = testsupport::EnsureQtApp();
  QWidget owner;
  TNumMngr modelA, modelB;
  TNumLabelEdit a{&owner};
  TNumLabelEdit b{&owner};
  TNumLabel follower{&owner};
  TLabelEdit text{&owner};
  std::vector<float> changesA;
  size_t base = 0;
};

TEST_F(LabelEditTest, EscapeRestoresTheValueClickedOnWithOneMoreChange) {
  std::vector<std::string> events;
  a.OnEditEnter = [&events](TCustomNumLabelEdit&) { events.push_back("enter"); };
  a.OnEditExit = [&events](TCustomNumLabelEdit&) { events.push_back("exit"); };
  Click(a);
  TCaptureNumEdit& edit = CaptureNumEdit();
  ASSERT_FALSE(edit.isHidden());
  EXPECT_EQ(edit.parentWidget(), &owner);
  // The edit takes exactly the label's geometry within the same parent.
  EXPECT_EQ(edit.geometry(), a.geometry());
  EXPECT_EQ(edit.Associate(), &modelA);
  EXPECT_TRUE(a.IsEditing());
  EXPECT_EQ(ApplicationHooks().Depth(), base + 1);

  // Each typed prefix goes to the model at once, 5 and then 50, and the follower shows it; Escape
  // then writes back 10, the value the edit opened with, as one more change.
  TypeChars(owner, "50");
  EXPECT_EQ(modelA.GetValue(), 50);
  EXPECT_EQ(follower.Caption(), "50");  // the siblings follow the typing
  EXPECT_EQ(changesA, (std::vector<float>{5, 50}));

  TypeKey(owner, Qt::Key_Escape);
  EXPECT_EQ(modelA.GetValue(), 10);
  EXPECT_EQ(changesA, (std::vector<float>{5, 50, 10}));
  EXPECT_EQ(follower.Caption(), "10");
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_FALSE(a.IsEditing());
}

TEST_F(LabelEditTest, EscapeDropsTheTypedTextInsteadOfWritingItFirst) {
  Click(a);
  TypeChars(owner, "300");
  TypeKey(owner, Qt::Key_Escape);
  EXPECT_EQ(modelA.GetValue(), 10);
  // Typing 300 writes 3, 30 and then 255, the model's clamped value. Escape restores 10 without
  // writing the typed text once more.
  EXPECT_EQ(changesA, (std::vector<float>{3, 30, 255, 10}));
}

TEST_F(LabelEditTest, AcceptedTextIsReadByTheModel) {
  Click(a);
  TypeChars(owner, "300");
  EXPECT_EQ(modelA.GetValue(), 255);
  // Return reads the text back; since the edit now holds the model's own 255, this adds one more
  // 255 change.
  TypeKey(owner, Qt::Key_Return);
  EXPECT_EQ(modelA.GetValue(), 255);
  EXPECT_EQ(a.Caption(), "255");
  // The text read on the way out was the model's own: one change more only
  // for the clamped write of "300".
  EXPECT_EQ(changesA, (std::vector<float>{3, 30, 255, 255}));
}

TEST_F(LabelEditTest, AcceptingAValueLongerThanTheEditKeepsIt) {
  // 1e20f formats to 21 digits, 100000002004087734272; the edit keeps 16.
  modelA.SetValueMax(1e20f);
  modelA.SetValue(1e20f);
  Click(a);
  // Opening formats the value into the edit, cut to its first 16 characters.
  EXPECT_EQ(CaptureNumEdit().text(), "1000000020040877");
  TypeKey(owner, Qt::Key_Return);
  // Return must not write the cut text back: the model keeps 1e20 exactly.
  EXPECT_EQ(modelA.GetValue(), 1e20f);
}

TEST_F(LabelEditTest, TabOpensTheNextOfTheChainAndTheLastOneCloses) {
  a.SetTabNext(&b);
  b.SetTabPrev(&a);
  Click(a);
  TypeChars(owner, "7");
  // Tab writes 7 into modelA and moves the same capture edit to b in one step, so the hook depth
  // stays just one level up.
  TypeKey(owner, Qt::Key_Tab);
  EXPECT_EQ(modelA.GetValue(), 7);
  TCaptureNumEdit& edit = CaptureNumEdit();
  ASSERT_FALSE(edit.isHidden());
  EXPECT_EQ(edit.Associate(), &modelB);
  EXPECT_EQ(edit.geometry(), b.geometry());
  EXPECT_EQ(ApplicationHooks().Depth(), base + 1);

  TypeKey(owner, Qt::Key_Tab, Qt::ShiftModifier);  // back to a
  EXPECT_EQ(edit.Associate(), &modelA);
  // Going back with Shift+Tab leaves modelB at 20, since nothing was typed there.
  EXPECT_EQ(modelB.GetValue(), 20);

  // a has no TabPrev: Shift+Tab only closes.
  TypeKey(owner, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(edit.isHidden());
  b.SetTabNext(&a);
  Click(b);
  TypeChars(owner, "33");
  // b's TabNext gone: its Tab only closes.
  b.SetTabNext(nullptr);
  TypeKey(owner, Qt::Key_Tab);
  EXPECT_TRUE(edit.isHidden());
  // The typed 33 is still written when Tab only closes the edit.
  EXPECT_EQ(modelB.GetValue(), 33);
}

TEST_F(LabelEditTest, APressWhileTheEditIsOpenElsewhereDoesNothing) {
  Click(a);
  SendPress(b);  // not through the hooks, so a's edit stays open
  EXPECT_EQ(CaptureNumEdit().Associate(), &modelA);
  TypeKey(owner, Qt::Key_Return);
  // A real press elsewhere ends a's edit, then opens b's.
  Click(a);
  Click(b);
  EXPECT_EQ(CaptureNumEdit().Associate(), &modelB);
  // Closes b's edit so that TearDown finds everything put away.
  TypeKey(owner, Qt::Key_Escape);
}

TEST_F(LabelEditTest, ReadOnlyOrWithoutAModelNothingOpens) {
  int clicks = 0;
  a.OnClick = [&clicks](TCaptionControl&) { ++clicks; };
  a.SetReadOnly(true);
  // A read-only label is not usable, so the edit does not open and OnClick does not fire.
  EXPECT_FALSE(IsControlUsable(&a));
  Click(a);
  EXPECT_TRUE(CaptureNumEdit().isHidden());
  EXPECT_EQ(clicks, 0);
  const QCursor before = a.cursor();
  // The enter event must leave the cursor unchanged on a read-only label.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(415, 315));
  QCoreApplication::sendEvent(&a, &enter);
  EXPECT_EQ(a.cursor().shape(), before.shape());

  // Cleared on a disabled control: still no mouse until enabled again.
  a.setEnabled(false);
  a.SetReadOnly(false);
  // Clearing read-only while disabled leaves standard mouse events off; only a later set and clear
  // while enabled turns them back on.
  EXPECT_FALSE(a.GetStandardMouseEvents());
  a.setEnabled(true);
  a.SetReadOnly(true);
  a.SetReadOnly(false);
  EXPECT_TRUE(a.GetStandardMouseEvents());
  QCoreApplication::sendEvent(&a, &enter);
  // Usable again, hovering shows the I-beam, and leaving restores the earlier cursor.
  EXPECT_EQ(a.cursor().shape(), Qt::IBeamCursor);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&a, &leave);
  EXPECT_EQ(a.cursor().shape(), before.shape());
  Click(a);
  EXPECT_EQ(clicks, 1);
  TypeKey(owner, Qt::Key_Escape);

  TNumLabelEdit lone(&owner);
  lone.setGeometry(200, 100, 40, 18);
  lone.show();
  // Without a model the caption reads 0, and a click opens nothing.
  EXPECT_EQ(lone.Caption(), "0");
  Click(lone);
  EXPECT_TRUE(CaptureNumEdit().isHidden());
}

TEST_F(LabelEditTest, TextLabelEditTakesAcceptedChangedText) {
  int changes = 0;
  text.OnChange = [&changes](TCustomLabelEdit&) { ++changes; };
  Click(text);
  TCaptureEdit& edit = CaptureEdit();
  ASSERT_FALSE(edit.isHidden());
  EXPECT_EQ(edit.text(), "Pen");
  EXPECT_TRUE(edit.hasFrame());
  // Accepting unchanged text fires no OnChange, but the edit still closes.
  TypeKey(owner, Qt::Key_Return);  // unchanged
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(edit.isHidden());

  Click(text);
  edit.setText(QStringLiteral("Brush"));
  TypeKey(owner, Qt::Key_Space);  // accepts; no blank is typed
  EXPECT_EQ(text.Caption(), "Brush");
  EXPECT_EQ(changes, 1);

  Click(text);
  edit.setText(QStringLiteral("Ink"));
  // Escape drops the set text, leaving the caption and the change count as they were.
  TypeKey(owner, Qt::Key_Escape);
  EXPECT_EQ(text.Caption(), "Brush");
  EXPECT_EQ(changes, 1);

  text.SetReadOnly(true);
  Click(text);
  EXPECT_TRUE(edit.isHidden());
}

// Each label is destroyed at the end of its block while its edit is open; TearDown then checks
// that both capture edits were hidden and detached.
TEST_F(LabelEditTest, ALabelGoingWhileItEditsPutsTheEditAway) {
  {
    TLabelEdit gone(&owner);
    gone.setGeometry(150, 150, 50, 18);
    gone.show();
    Click(gone);
    EXPECT_FALSE(CaptureEdit().isHidden());
  }
  {
    TNumLabelEdit gone(&owner);
    gone.SetAssociate(&modelB);
    gone.setGeometry(150, 150, 50, 18);
    gone.show();
    Click(gone);
    EXPECT_FALSE(CaptureNumEdit().isHidden());
  }
}

TEST_F(LabelEditTest, AWindowGoingWhileItsLabelsEditTakesNothingWithIt) {
  for (const bool numeric : {false, true}) {
    SCOPED_TRACE(numeric);
    // Deleting the window that parents the edit puts the edit away first: the hooks depth drops
    // back, and the shared edit survives without a parent.
    auto* window = new QWidget;
    window->setGeometry(100, 100, 200, 100);
    TCaptionControl* label = nullptr;
    if (numeric) {
      auto* n = new TNumLabelEdit(window);
      n->SetAssociate(&modelB);
      label = n;
    } else {
      label = new TLabelEdit(window);
    }
    label->setGeometry(10, 10, 50, 18);
    ASSERT_TRUE(testsupport::ShowActive(*window));
    ClickAt(*window, label->mapToGlobal(QPoint(5, 5)));
    QWidget& edit = numeric ? static_cast<QWidget&>(CaptureNumEdit()) : CaptureEdit();
    ASSERT_FALSE(edit.isHidden());
    ASSERT_EQ(edit.parentWidget(), window);
    if (numeric) TypeChars(*window, "44");
    delete window;
    EXPECT_EQ(ApplicationHooks().Depth(), base);
    EXPECT_TRUE(edit.isHidden());
    EXPECT_EQ(edit.parentWidget(), nullptr);
  }
  // Only the numeric pass typed anything, and its 44 reached modelB before the window went.
  EXPECT_EQ(modelB.GetValue(), 44);
}

TEST_F(LabelEditTest, PaintedFramedOnTheWindowColour) {
  a.resize(36, 16);
  (void)a.grab();
  const TMemoryGraphic* image = a.GetDisplayImage();
  ASSERT_TRUE(image->GetPrepared());
  EXPECT_EQ(image->GetPixelClamped(0, 0).bgra(), SysColor32GrayText.bgra());
  EXPECT_EQ(image->GetPixelClamped(35, 15).bgra(), SysColor32GrayText.bgra());
  EXPECT_EQ(image->GetPixelClamped(2, 8).bgra(), SysColor32Window.bgra());
  // The caption "10" stands at the right, inside the frame's inset.
  int ink = 0;
  int32_t right = 0;
  // Scans inside the 1-pixel frame for any pixel not in the window colour. The caption ink must
  // lie within x 10 to 32 and reach at least x 28, so it is right-aligned.
  for (int32_t y = 1; y < 15; ++y) {
    for (int32_t x = 1; x < 35; ++x) {
      if (image->GetPixelClamped(x, y).bgra() == SysColor32Window.bgra()) continue;
      ++ink;
      right = std::max(right, x);
      EXPECT_GE(x, 10) << y;
      EXPECT_LT(x, 33) << y;
    }
  }
  EXPECT_GT(ink, 10);
  EXPECT_GE(right, 28);
}

}  // namespace
}  // namespace label_edit_test
