/*
 * Tests the status bar's popup menus against a fake host that records every call that changes
 * something, as a string. StatusPopupCaptions gives each menu's item texts. StatusPopupStates
 * reads the host to say which items are enabled and checked. StatusPopupClick applies a chosen
 * index to the host and returns whether it acted. TStatusPopups builds one QMenu per popup from
 * these and refreshes it on Update, so the tests compare encoded states and call logs, and the
 * real menus are checked against the same host.
 */
#include "gui/mainwindow/statusPopups.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/support/qtApp.h"

namespace statusPopups_test {

// The main window, its document window and the tablet as fields; every
// call that changes something is written down.
struct TFakeHost final : IStatusPopupHost {
  // Defaults give a usable window, document and view. A scale of 36000 is the 100 % zoom step
  // (item 11). The viewport's centre is 301/2=150, 200/2=100, since integer halving drops the odd
  // pixel.
  bool window = true, document = true, view = true;
  int32_t scale = 36000;
  Single degree = 0;
  sSize viewport{301, 200};
  TStatusType status = stSize;
  bool tabletEnable = true, tabletOpened = true;
  // Type 0 checks the first tablet item; the cases show 5 checking the second.
  int32_t type = 0;
  bool drawToolMode = false;
  // Log of the changing calls, in order. Getters add nothing to it.
  std::vector<std::string> calls;

  bool hasWindow() override { return window; }
  bool hasDocument() override { return document; }
  bool canChangeView() override { return view; }
  int32_t viewScale() override { return scale; }
  Single viewDegree() override { return degree; }
  sSize viewportSize() override { return viewport; }
  // Logs scale, the alt flag as 0 or 1, the fixed point as x,y, and the update flag.
  void ChangeZoom(int32_t AScale, bool alt, const TPoint& AFixed, bool AUpdateView) override {
    calls.push_back("ChangeZoom " + std::to_string(AScale) + " " + std::to_string(alt) + " " +
                    std::to_string(AFixed.x) + "," + std::to_string(AFixed.y) + " " +
                    std::to_string(AUpdateView));
  }
  // The angle is logged truncated to an int.
  void dispatchRotate(Single deg, bool first) override {
    calls.push_back("dispatchRotate " + std::to_string(int(deg)) + " " + std::to_string(first));
  }
  TStatusType statusType() override { return status; }
  void setStatusType(TStatusType AType) override {
    status = AType;
    calls.push_back("setStatusType " + std::to_string(int(AType)));
  }
  void outputStatus() override { calls.push_back("outputStatus"); }
  void outputStatusTabletType(int32_t AIndex) override {
    calls.push_back("outputStatusTabletType " + std::to_string(AIndex));
  }
  void outputStatusTabletMode(bool AFlag) override {
    calls.push_back("outputStatusTabletMode " + std::to_string(AFlag));
  }
  bool tabletIsEnable() override { return tabletEnable; }
  bool tabletIsOpened() override { return tabletOpened; }
  int32_t tabletType() override { return type; }
  void setTabletType(int32_t AType) override {
    type = AType;
    calls.push_back("setTabletType " + std::to_string(AType));
  }
  bool DrawToolMode() override { return drawToolMode; }
  void setDrawToolMode(bool AFlag) override {
    drawToolMode = AFlag;
    calls.push_back("setDrawToolMode " + std::to_string(AFlag));
  }
  void closeTablet() override { calls.push_back("closeTablet"); }
  bool openTablet() override {
    calls.push_back("openTablet");
    return true;
  }
};

// The states as text: "+" enabled, "-" disabled, "*" after the checked one.
std::string States(TStatusPopup APopup, TFakeHost& AHost) {
  std::string out;
  for (const SStatusPopupItem& i : StatusPopupStates(APopup, AHost))
    out += std::string(i.enabled ? "+" : "-") + (i.checked ? "*" : "");
  return out;
}

// The zoom popup has 23 steps, rotation 4, the resolution readout 4, and each tablet popup 2.
// StatusPopupOf maps a status bar item to its popup, and returns nullopt for items with none, such
// as the hint and the tablet-enabled item.
TEST(StatusPopups, Captions) {
  auto texts = [](TStatusPopup p) {
    std::string out;
    for (std::string_view c : StatusPopupCaptions(p)) out += std::string(c) + ";";
    return out;
  };
  EXPECT_EQ(texts(TStatusPopup::PopZoom),
            "3.1%;4.1%;6.3%;8.3%;12.5%;16.7%;25%;33.3%;50%;66.6%;75%;100%;133%;150%;200%;300%;"
            "400%;600%;800%;1200%;1600%;2400%;3200%;");
  EXPECT_EQ(texts(TStatusPopup::PopRotate), "0°;90°;180°;270°;");
  EXPECT_EQ(texts(TStatusPopup::PopReso), "画像サイズ;全使用メモリ;レイヤ使用メモリ;アンドゥ使用メモリ;");
  EXPECT_EQ(texts(TStatusPopup::PopTabletType), "タブレット 1;タブレット 2 ( その他 );");
  EXPECT_EQ(texts(TStatusPopup::PopTabletMode), "OS 座標モード;タブレット座標モード( 精細 );");
  EXPECT_EQ(StatusPopupOf(stiZoom), TStatusPopup::PopZoom);
  EXPECT_EQ(StatusPopupOf(stiTabletMode), TStatusPopup::PopTabletMode);
  EXPECT_EQ(StatusPopupOf(stiHint), std::nullopt);
  EXPECT_EQ(StatusPopupOf(stiTabletEnabled), std::nullopt);
}

TEST(StatusPopups, EnabledAndCheckedStates) {
  const std::string z23(23, '+');
  struct Case {
    const char* name;
    void (*set)(TFakeHost&);
    TStatusPopup popup;
    std::string states;
  };
  // Builds 23 items all marked AMark, with only AIndex checked.
  auto zoomChecked = [](int32_t AIndex, char AMark) {
    std::string s;
    for (int32_t i = 0; i < 23; ++i) s += std::string(1, AMark) + (i == AIndex ? "*" : "");
    return s;
  };
  // A zoom item is checked only on an exact match: 1500 is 36000/24 (4.1 %) and 1152000 is
  // 36000×32. 36001 checks nothing. A refused view disables the items but keeps the check. With no
  // window, everything is disabled and unchecked. Rotation item k is checked when the host degree
  // equals −90·k, so −270 checks "270°", while 90 and −89.99 check none. With no document the
  // readout keeps its check but is disabled. The tablet popups follow the library and the open
  // context, not the window.
  const std::vector<Case> cases = {
      {"100 %", [](TFakeHost&) {}, TStatusPopup::PopZoom, zoomChecked(11, '+')},
      {"4.1 % is 1500", [](TFakeHost& h) { h.scale = 1500; }, TStatusPopup::PopZoom,
       zoomChecked(1, '+')},
      {"3200 %", [](TFakeHost& h) { h.scale = 1152000; }, TStatusPopup::PopZoom,
       zoomChecked(22, '+')},
      {"not a step", [](TFakeHost& h) { h.scale = 36001; }, TStatusPopup::PopZoom, z23},
      {"view refused", [](TFakeHost& h) { h.view = false; }, TStatusPopup::PopZoom,
       zoomChecked(11, '-')},
      {"no window", [](TFakeHost& h) { h.window = false; }, TStatusPopup::PopZoom,
       std::string(23, '-')},
      {"0°", [](TFakeHost&) {}, TStatusPopup::PopRotate, "+*+++"},
      {"-270°", [](TFakeHost& h) { h.degree = -270; }, TStatusPopup::PopRotate, "++++*"},
      {"90° is not -90°", [](TFakeHost& h) { h.degree = 90; }, TStatusPopup::PopRotate, "++++"},
      {"almost -90°", [](TFakeHost& h) { h.degree = -89.99f; }, TStatusPopup::PopRotate, "++++"},
      {"rotate without a window", [](TFakeHost& h) { h.window = false; }, TStatusPopup::PopRotate,
       "----"},
      {"size", [](TFakeHost&) {}, TStatusPopup::PopReso, "+*+++"},
      {"undo memory", [](TFakeHost& h) { h.status = stUndo; }, TStatusPopup::PopReso, "++++*"},
      {"no document", [](TFakeHost& h) { h.document = false; }, TStatusPopup::PopReso, "-*---"},
      {"tablet 1", [](TFakeHost&) {}, TStatusPopup::PopTabletType, "+*+"},
      {"tablet 2", [](TFakeHost& h) { h.type = 5; }, TStatusPopup::PopTabletType, "++*"},
      {"no library", [](TFakeHost& h) { h.tabletEnable = false; }, TStatusPopup::PopTabletType,
       "-*-"},
      {"closed", [](TFakeHost& h) { h.tabletOpened = false; }, TStatusPopup::PopTabletMode, "-*-"},
      {"tablet coordinates", [](TFakeHost& h) { h.drawToolMode = true; },
       TStatusPopup::PopTabletMode, "++*"},
      {"tablet without a window", [](TFakeHost& h) { h.window = false; },
       TStatusPopup::PopTabletMode, "+*+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeHost host;
    c.set(host);
    EXPECT_EQ(States(c.popup, host), c.states);
  }
}

// StatusPopupClick returns true exactly when the host was changed. Zoom item 1 becomes ChangeZoom
// 1500 about the viewport centre 150,100. Index 23 is past the end and does nothing. Rotate item 3
// dispatches −270 as a first step. Each tablet change runs set, close, open and output in that
// order. Tablet changes are refused when the library is off or the context is closed.
TEST(StatusPopups, Clicks) {
  struct Case {
    const char* name;
    void (*set)(TFakeHost&);
    TStatusPopup popup;
    int32_t index;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"zoom about the viewport's centre", [](TFakeHost&) {}, TStatusPopup::PopZoom, 1,
       {"ChangeZoom 1500 1 150,100 1"}},
      {"zoom refused by the view", [](TFakeHost& h) { h.view = false; }, TStatusPopup::PopZoom, 0,
       {}},
      {"zoom past the items", [](TFakeHost&) {}, TStatusPopup::PopZoom, 23, {}},
      {"rotate", [](TFakeHost&) {}, TStatusPopup::PopRotate, 3, {"dispatchRotate -270 1"}},
      {"rotate without a window", [](TFakeHost& h) { h.window = false; }, TStatusPopup::PopRotate,
       1, {}},
      {"layer memory", [](TFakeHost&) {}, TStatusPopup::PopReso, 2,
       {"setStatusType 2", "outputStatus"}},
      {"tablet 2", [](TFakeHost&) {}, TStatusPopup::PopTabletType, 1,
       {"setTabletType 1", "closeTablet", "openTablet", "outputStatusTabletType 1"}},
      {"tablet 2 without the library", [](TFakeHost& h) { h.tabletEnable = false; },
       TStatusPopup::PopTabletType, 1, {}},
      {"fine mode", [](TFakeHost&) {}, TStatusPopup::PopTabletMode, 1,
       {"setDrawToolMode 1", "closeTablet", "openTablet", "outputStatusTabletMode 1"}},
      {"system mode", [](TFakeHost& h) { h.drawToolMode = true; }, TStatusPopup::PopTabletMode, 0,
       {"setDrawToolMode 0", "closeTablet", "openTablet", "outputStatusTabletMode 0"}},
      {"mode with the context closed", [](TFakeHost& h) { h.tabletOpened = false; },
       TStatusPopup::PopTabletMode, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeHost host;
    c.set(host);
    EXPECT_EQ(StatusPopupClick(c.popup, c.index, host), !c.calls.empty());
    EXPECT_EQ(host.calls, c.calls);
  }
}

// Each popup's menu has one action per caption, and the zoom menu is named after its enum. After
// Update, a scale of 72000 checks item 14 (200 %). No document disables the readout items.
// Triggering an action passes its index to the host, and Popup answers false for an item that has
// no popup.
TEST(StatusPopups, TheMenusFollowTheHostWhenTheyOpen) {
  testsupport::EnsureQtApp();
  QWidget owner;
  TFakeHost host;
  TStatusPopups popups(owner, host);
  for (size_t p = 0; p < kStatusPopupCount; ++p) {
    const auto popup = TStatusPopup(p);
    QMenu& menu = popups.Menu(popup);
    ASSERT_EQ(size_t(menu.actions().size()), StatusPopupCaptions(popup).size());
    EXPECT_EQ(menu.actions()[0]->text().toStdString(), StatusPopupCaptions(popup)[0]);
  }
  EXPECT_EQ(popups.Menu(TStatusPopup::PopZoom).objectName(), "PopZoom");
  host.scale = 72000;
  host.document = false;
  popups.Update(TStatusPopup::PopZoom);
  popups.Update(TStatusPopup::PopReso);
  const QList<QAction*> zoom = popups.Menu(TStatusPopup::PopZoom).actions();
  EXPECT_TRUE(zoom[14]->isChecked());
  EXPECT_FALSE(zoom[11]->isChecked());
  EXPECT_TRUE(zoom[11]->isEnabled());
  EXPECT_FALSE(popups.Menu(TStatusPopup::PopReso).actions()[1]->isEnabled());
  // A click reaches the host.
  zoom[11]->trigger();
  EXPECT_EQ(host.calls, std::vector<std::string>{"ChangeZoom 36000 1 150,100 1"});
  popups.Menu(TStatusPopup::PopTabletType).actions()[1]->trigger();
  EXPECT_EQ(host.type, 1);
  EXPECT_FALSE(popups.Popup(stiHint, QPoint(0, 0)));
}

}  // namespace statusPopups_test
