#include "gui/widgets/airMapDropDown.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "gui/base/appHooksQt.h"
#include "gui/widgets/airMapControl.h"
#include "gui/widgets/baseForms.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/glyphLabel.h"
#include "gui/widgets/labelEdit.h"
#include "gui/widgets/uiTextQt.h"
#include "main/ui/airMapLook.h"
#include "main/ui/appearance.h"
#include "main/ui/monitors.h"
#include "support/qtApp.h"
#include "support/scopedLayers.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;
using testsupport::ScopedMonitors;
using testsupport::SendMouse;
using testsupport::TypeKey;

// Digits typed with their text, as the window system delivers them.
void TypeDigits(QWidget& widget, const char* digits) {
  QWindow* window = widget.window()->windowHandle();
  for (const char* c = digits; *c != 0; ++c) {
    const QString text = QString(QChar(*c));
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_0 + (*c - '0'), Qt::NoModifier, text, false,
                      1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_0 + (*c - '0'), Qt::NoModifier, text,
                      false, 1);
  }
  QApplication::processEvents();
}

// What the owner hears at each OnChange: the kind, flat and add together.
struct Report {
  TPaintAirMap kind;
  float flat, add;
  bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "{" << int(r.kind) << ", " << r.flat << ", " << r.add << "}";
}

class AirMapDropDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallQtAppHooksFeed();
    InstallQtUITextLayer();
    owner.setGeometry(400, 300, 300, 200);
    drop = new TAirMapDropDown(&owner);
    drop->setGeometry(10, 10, 40, 30);
    drop->OnChange = [this](TItemPicker&) {
      reports.push_back(Report{drop->GetAirMap(), drop->GetFlat(), drop->GetAdd()});
    };
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QCursor::setPos(100, 100);
    base = ApplicationHooks().Depth();
  }

  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ApplicationHooks().Depth(), base);
    EXPECT_TRUE(CaptureNumEdit().isHidden());
  }

  // Opens the pop-up by a click on the drop-down and answers it.
  TPopupBaseForm& Open() {
    ClickAt(owner, drop->mapToGlobal(QPoint(20, 15)));
    TPopupBaseForm* form = drop->GetPopupForm();
    EXPECT_NE(form, nullptr);
    EXPECT_TRUE(form != nullptr && form->Down());
    return *form;
  }
  void ClickIn(QWidget& w, int x, int y) { ClickAt(w, w.mapToGlobal(QPoint(x, y))); }
  void PickKind(TPaintAirMap kind) {
    TItemButton* button = drop->GetKindButton(kind);
    ASSERT_NE(button, nullptr) << int(kind);
    ClickIn(*button, 14, 14);
  }
  // Lets the pop-up go as the event loop would after its close.
  static void DeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QApplication& qtApp = testsupport::EnsureQtApp();
  const TFixedMonitors monitors{{sRect{{{0, 0, 1024, 768}}}}};
  ScopedMonitors installed{monitors};
  QWidget owner;
  TAirMapDropDown* drop = nullptr;
  std::vector<Report> reports;
  size_t base = 0;
};

TEST_F(AirMapDropDownTest, SixKindPopupHasTheControlAndBothEdits) {
  drop->SetFlat(20);
  drop->SetAdd(40);
  reports.clear();
  TPopupBaseForm& form = Open();
  EXPECT_EQ(form.size(), QSize(182, 130));
  // Below the drop-down's bottom-left corner.
  EXPECT_EQ(form.pos(), drop->mapToGlobal(QPoint(0, 30)));
  EXPECT_TRUE(drop->GetPopup());
  EXPECT_EQ(ApplicationHooks().Depth(), base + 1);

  const TPaintAirMap order[] = {pamPinTop, pamGamma, pamRoundTop, pamLinear, pamSquare, pamCircle};
  for (int i = 0; i < 6; ++i) {
    TItemButton* b = drop->GetKindButton(order[i]);
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->geometry(), QRect(2 + 30 * i, 2, 28, 28));
    EXPECT_EQ(b->GetDown(), order[i] == pamLinear) << i;
  }
  EXPECT_EQ(drop->GetKindButton(pamFlat), nullptr);
  TAirMapControl* control = drop->GetAirMapControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->geometry(), QRect(2, 32, 98, 96));
  EXPECT_EQ(control->GetAirMap(), pamLinear);
  EXPECT_FLOAT_EQ(control->GetFlat(), 0.2f);
  EXPECT_FLOAT_EQ(control->GetAdd(), 0.4f);
  ASSERT_NE(drop->GetFlatEdit(), nullptr);
  ASSERT_NE(drop->GetAddEdit(), nullptr);
  EXPECT_EQ(drop->GetFlatEdit()->geometry(), QRect(151, 36, 28, 16));
  EXPECT_EQ(drop->GetAddEdit()->geometry(), QRect(151, 54, 28, 16));
  EXPECT_EQ(drop->GetFlatEdit()->Caption(), "20");
  EXPECT_EQ(drop->GetAddEdit()->Caption(), "40");
  EXPECT_EQ(drop->GetFlatLabel()->GetGlyphType(), qgFlat);
  EXPECT_EQ(drop->GetAddLabel()->geometry(), QRect(131, 54, 16, 16));
  // Opening reports the values it opened with, and nothing else.
  for (const Report& r : reports)
    EXPECT_EQ(r, (Report{pamLinear, 20, 40}));

  TypeKey(form, Qt::Key_Return);
  EXPECT_FALSE(drop->GetPopup());
  EXPECT_EQ(ApplicationHooks().Depth(), base);
}

TEST_F(AirMapDropDownTest, DraggingTheHandleToTheRightEndAndTopGivesBothHundredsAtOnce) {
  TPopupBaseForm& form = Open();
  TAirMapControl& control = *drop->GetAirMapControl();
  reports.clear();
  SendMouse(form, QEvent::MouseButtonPress, Qt::LeftButton, control.mapToGlobal(QPoint(47, 88)));
  EXPECT_TRUE(reports.empty());  // the handle's own place
  SendMouse(form, QEvent::MouseMove, Qt::LeftButton, control.mapToGlobal(QPoint(97, 0)));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Report{pamLinear, 100, 100}));
  EXPECT_EQ(drop->GetFlatEdit()->Caption(), "100");
  EXPECT_EQ(drop->GetAddEdit()->Caption(), "100");
  SendMouse(form, QEvent::MouseButtonRelease, Qt::LeftButton, control.mapToGlobal(QPoint(97, 0)));

  // Accepted: the values stay.
  TypeKey(form, Qt::Key_Return);
  EXPECT_EQ(drop->GetFlat(), 100);
  EXPECT_EQ(drop->GetAdd(), 100);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(AirMapDropDownTest, FiftyTypedIntoFlatMovesTheHandleToTheMiddleOfTheRightHalf) {
  TPopupBaseForm& form = Open();
  TAirMapControl& control = *drop->GetAirMapControl();
  ClickIn(*drop->GetFlatEdit(), 14, 8);
  ASSERT_FALSE(CaptureNumEdit().isHidden());
  reports.clear();
  TypeDigits(form, "50");
  EXPECT_FLOAT_EQ(control.GetFlat(), 0.5f);
  // The vertical line through the handle: x = 70 of the 84-pixel curve area
  // from 7 to 91, whose right half runs from 49.
  const TMemoryGraphic& image = *control.GetDisplayImage();
  EXPECT_NE(image.Seek(70, 3)->bgra(), SysColor32Window.bgra());
  EXPECT_EQ(image.Seek(69, 3)->bgra(), SysColor32Window.bgra());
  EXPECT_EQ(image.Seek(71, 3)->bgra(), SysColor32Window.bgra());
  EXPECT_EQ(reports.back(), (Report{pamLinear, 50, 0}));
  TypeKey(form, Qt::Key_Return);  // the edit takes it
  EXPECT_TRUE(drop->GetPopup());
  TypeKey(form, Qt::Key_Return);  // the pop-up takes it (and may be gone after the events)
  EXPECT_FALSE(drop->GetPopup());
  EXPECT_EQ(drop->GetFlat(), 50);
}

// Escape puts back the kind the pop-up opened with. An owner that was told
// of another kind is told once of the kind put back; one that was told of
// none hears nothing more.
TEST_F(AirMapDropDownTest, EscapeRestoresTheKindAndTellsTheOwnerOnlyAfterAReportedPick) {
  struct Case {
    const char* name;
    std::vector<TPaintAirMap> picks;
    std::vector<Report> afterOpen;  // reports from the first pick on
  };
  const Case cases[] = {
      {"no pick", {}, {}},
      {"the current kind again", {pamLinear}, {{pamLinear, 0, 0}}},
      {"another kind",
       {pamCircle},
       {{pamCircle, 0, 0}, {pamLinear, 0, 0}}},  // the restore is reported once
      {"two others",
       {pamSquare, pamGamma},
       {{pamSquare, 0, 0}, {pamGamma, 0, 0}, {pamLinear, 0, 0}}},
      {"another and back", {pamCircle, pamLinear}, {{pamCircle, 0, 0}, {pamLinear, 0, 0}}},
  };
  for (const Case& c : cases) {
    TPopupBaseForm& form = Open();
    reports.clear();
    for (TPaintAirMap kind : c.picks)
      PickKind(kind);
    TypeKey(form, Qt::Key_Escape);
    EXPECT_EQ(drop->GetAirMap(), pamLinear) << c.name;
    EXPECT_EQ(reports, c.afterOpen) << c.name;
    EXPECT_FALSE(drop->GetPopup()) << c.name;
    DeferredDeletes();
  }
}

TEST_F(AirMapDropDownTest, EscapeAfterDraggingRestoresFlatAndAddTellingEachOnce) {
  TPopupBaseForm& form = Open();
  PickKind(pamSquare);
  TAirMapControl& control = *drop->GetAirMapControl();
  SendMouse(form, QEvent::MouseButtonPress, Qt::LeftButton, control.mapToGlobal(QPoint(90, 4)));
  SendMouse(form, QEvent::MouseButtonRelease, Qt::LeftButton, control.mapToGlobal(QPoint(90, 4)));
  reports.clear();
  TypeKey(form, Qt::Key_Escape);
  const std::vector<Report> want = {{pamLinear, 100, 100}, {pamLinear, 0, 100}, {pamLinear, 0, 0}};
  EXPECT_EQ(reports, want);
}

TEST_F(AirMapDropDownTest, FiveKindPopupHasNoParameters) {
  drop->SetAirMapType(pamt2);
  EXPECT_EQ(drop->GetAirMap(), pamNo);
  EXPECT_EQ(drop->GetPickerType(), ipDrop);
  TPopupBaseForm& form = Open();
  EXPECT_EQ(form.size(), QSize(152, 32));
  const TPaintAirMap order[] = {pamPinTop, pamRoundTop, pamLinear, pamCircle, pamFlat};
  int buttons = 0;
  for (int k = 0; k < kPaintAirMapCount; ++k) {
    if (drop->GetKindButton(TPaintAirMap(k)) != nullptr) ++buttons;
  }
  EXPECT_EQ(buttons, 5);
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(drop->GetKindButton(order[i]), nullptr) << i;
    EXPECT_EQ(drop->GetKindButton(order[i])->geometry().x(), 2 + 30 * i);
    EXPECT_FALSE(drop->GetKindButton(order[i])->GetDown());  // pamNo has no button
  }
  EXPECT_EQ(drop->GetAirMapControl(), nullptr);
  EXPECT_EQ(drop->GetFlatEdit(), nullptr);
  EXPECT_EQ(drop->GetAddLabel(), nullptr);
  // Nothing else on the pop-up.
  for (QObject* child : form.children()) {
    EXPECT_NE(dynamic_cast<TItemButton*>(child), nullptr);
  }
  EXPECT_EQ(form.children().size(), 5);

  PickKind(pamFlat);
  EXPECT_EQ(reports.back(), (Report{pamFlat, 0, 0}));
  TypeKey(form, Qt::Key_Return);
  EXPECT_EQ(drop->GetAirMap(), pamFlat);
}

TEST_F(AirMapDropDownTest, NoTypeMakesAPlainIconThatTogglesFlatAndCircle) {
  drop->SetFlat(30);
  drop->SetAirMapType(pamtNo);
  EXPECT_EQ(drop->GetPickerType(), ipIcon);
  EXPECT_EQ(drop->GetAirMap(), pamNo);
  EXPECT_EQ(drop->GetFlat(), 0);
  reports.clear();
  std::vector<TPaintAirMap> kinds;
  for (int i = 0; i < 3; ++i) {
    ClickAt(owner, drop->mapToGlobal(QPoint(20, 15)));
    kinds.push_back(drop->GetAirMap());
  }
  EXPECT_EQ(kinds, (std::vector<TPaintAirMap>{pamFlat, pamCircle, pamFlat}));
  EXPECT_EQ(reports.size(), 3u);
  EXPECT_EQ(drop->GetPopupForm(), nullptr);
  EXPECT_EQ(ApplicationHooks().Depth(), base);

  // A disabled one neither toggles nor opens.
  drop->setEnabled(false);
  ClickAt(owner, drop->mapToGlobal(QPoint(20, 15)));
  EXPECT_EQ(drop->GetAirMap(), pamFlat);
  // Back to a type with a pop-up.
  drop->setEnabled(true);
  drop->SetAirMapType(pamt4);
  EXPECT_EQ(drop->GetPickerType(), ipDrop);
}

TEST_F(AirMapDropDownTest, SettersReportOnlyChangesAndTheIconShowsTheKind) {
  auto pixels = [](const TMemoryGraphic& g) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < g.Height(); ++y) {
      for (int32_t x = 0; x < g.Width(); ++x)
        v.push_back(g.Seek(x, y)->bgra());
    }
    return v;
  };
  drop->SetAirMap(pamLinear);
  drop->SetFlat(0);
  drop->SetAdd(0);
  EXPECT_TRUE(reports.empty());
  const std::vector<uint32_t> linear = pixels(drop->GetWork());
  drop->SetAirMap(pamFlat);
  const std::vector<uint32_t> flat = pixels(drop->GetWork());
  EXPECT_NE(flat, linear);
  drop->SetFlat(250);  // clamped by the model
  drop->SetAdd(60);
  const std::vector<Report> want = {{pamFlat, 0, 0}, {pamFlat, 100, 0}, {pamFlat, 100, 60}};
  EXPECT_EQ(reports, want);
  // The icon draws the curve with the values: flat 100 is flat everywhere,
  // whatever the kind.
  drop->SetAirMap(pamLinear);
  EXPECT_EQ(pixels(drop->GetWork()), flat);
}

// The pop-up is let go after its close handling has returned, never from
// inside it; the press that closed it opens no new one.
TEST_F(AirMapDropDownTest, PopupGoesOnlyAfterItsCloseHasReturned) {
  TPopupBaseForm& form = Open();
  QPointer<TPopupBaseForm> watched(&form);
  PickKind(pamCircle);
  bool formDuringRestore = false;
  drop->OnChange = [&](TItemPicker&) { formDuringRestore = drop->GetPopupForm() != nullptr; };
  // Closed without a result, as on the way out of the event that closes
  // it: not accepted.
  form.ClosePopup();
  EXPECT_TRUE(formDuringRestore);
  EXPECT_EQ(drop->GetAirMap(), pamLinear);
  EXPECT_FALSE(drop->GetPopup());
  ASSERT_FALSE(watched.isNull());  // closed, hidden, still there
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(drop->GetKindButton(pamCircle), nullptr);  // its controls are let go with it
  EXPECT_EQ(drop->GetPopupForm(), &form);
  DeferredDeletes();
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(drop->GetPopupForm(), nullptr);

  // A press on the drop-down while the pop-up is open closes it (accepted)
  // and does not open it again.
  Open();
  PickKind(pamSquare);
  ClickAt(owner, drop->mapToGlobal(QPoint(20, 15)));
  DeferredDeletes();
  EXPECT_EQ(drop->GetPopupForm(), nullptr);
  EXPECT_FALSE(drop->GetPopup());
  EXPECT_EQ(ApplicationHooks().Depth(), base);
  EXPECT_EQ(drop->GetAirMap(), pamSquare);
}

TEST_F(AirMapDropDownTest, DeletedWhileItsPopupIsOpenOrClosing) {
  Open();
  QPointer<TPopupBaseForm> first(drop->GetPopupForm());
  delete drop;
  DeferredDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(ApplicationHooks().Depth(), base);

  // An owner that lets the drop-down go when it hears of the restore.
  drop = new TAirMapDropDown(&owner);
  drop->setGeometry(10, 10, 40, 30);
  drop->show();
  TPopupBaseForm& form = Open();
  QPointer<TPopupBaseForm> second(&form);
  PickKind(pamSquare);
  QPointer<TAirMapDropDown> watched(drop);
  bool formOutlivedTheDropDown = false;
  drop->OnChange = [&](TItemPicker&) {
    // This handler goes with the drop-down: what it needs afterwards is
    // taken out first.
    QPointer<TPopupBaseForm>* form = &second;
    bool* outlived = &formOutlivedTheDropDown;
    TAirMapDropDown** owned = &drop;
    delete *owned;
    *owned = nullptr;
    *outlived = !form->isNull() && (*form)->parent() == nullptr;
  };
  TypeKey(form, Qt::Key_Escape);
  EXPECT_TRUE(watched.isNull());
  EXPECT_TRUE(formOutlivedTheDropDown);
  DeferredDeletes();
  EXPECT_TRUE(second.isNull());
}

// An owner that lets the drop-down go when a control in its open pop-up
// reports a change: that control's handler is still running, so the pop-up
// and its controls go only after it has returned.
TEST_F(AirMapDropDownTest, DeletedByItsOwnerFromInsideAPopupControl) {
  enum class Source { KindButton, HandleDrag };
  for (Source source : {Source::KindButton, Source::HandleDrag}) {
    SCOPED_TRACE(int(source));
    if (drop == nullptr) {
      drop = new TAirMapDropDown(&owner);
      drop->setGeometry(10, 10, 40, 30);
      drop->show();
    }
    TPopupBaseForm& form = Open();
    QPointer<TPopupBaseForm> watched(&form);
    TItemButton* square = drop->GetKindButton(pamSquare);
    TAirMapControl* control = drop->GetAirMapControl();
    ASSERT_NE(square, nullptr);
    ASSERT_NE(control, nullptr);
    drop->OnChange = [this](TItemPicker&) {
      TAirMapDropDown** owned = &drop;
      delete *owned;
      *owned = nullptr;
    };
    // The press is the last event the pop-up gets: its release goes to the
    // owner's window, the pop-up being gone by then.
    QPoint last;
    if (source == Source::KindButton) {
      last = square->mapToGlobal(QPoint(14, 14));
      SendMouse(form, QEvent::MouseButtonPress, Qt::LeftButton, last);
    } else {
      SendMouse(form, QEvent::MouseButtonPress, Qt::LeftButton,
                control->mapToGlobal(QPoint(47, 88)));
      last = control->mapToGlobal(QPoint(97, 0));
      SendMouse(form, QEvent::MouseMove, Qt::LeftButton, last);
    }
    EXPECT_EQ(drop, nullptr);
    DeferredDeletes();
    SendMouse(owner, QEvent::MouseButtonRelease, Qt::LeftButton, last);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(ApplicationHooks().Depth(), base);
  }
}

}  // namespace
