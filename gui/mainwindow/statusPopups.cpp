/*
 * Five status-bar pop-up menus: the zoom steps, the four view angles, what the size panel shows,
 * the tablet type and the tablet mode. Captions come from fixed tables, and StatusPopupOf maps a
 * clicked panel to its pop-up. The host supplies each item's state through StatusPopupStates, and
 * a click acts through StatusPopupClick. TStatusPopups builds one QMenu per pop-up, refreshes it
 * from the host just before it shows, and sends each triggered item's index back to the host.
 */
#include "gui/mainwindow/statusPopups.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// Item i shows step kZoomSteps[i]; for example, index 11 is 36000 and reads "100%".
constexpr std::string_view kZoomCaptions[] = {
    "3.1%", "4.1%", "6.3%", "8.3%", "12.5%", "16.7%", "25%",   "33.3%",
    "50%",  "66.6%", "75%", "100%", "133%",  "150%",  "200%",  "300%",
    "400%", "600%", "800%", "1200%", "1600%", "2400%", "3200%",
};
// Keeps the captions and steps the same length, so StatusPopupStates and StatusPopupClick may
// index kZoomSteps by caption index.
static_assert(std::size(kZoomCaptions) == kZoomSteps.size());
constexpr std::string_view kRotateCaptions[] = {"0°", "90°", "180°", "270°"};
constexpr std::string_view kResoCaptions[] = {"画像サイズ", "全使用メモリ", "レイヤ使用メモリ",
                                              "アンドゥ使用メモリ"};
constexpr std::string_view kTabletTypeCaptions[] = {"タブレット 1",
                                                    "タブレット 2 ( その他 )"};
constexpr std::string_view kTabletModeCaptions[] = {"OS 座標モード",
                                                    "タブレット座標モード( 精細 )"};

// Indexed by TStatusPopup's value, so the order must follow the enum.
constexpr const char* kPopupNames[kStatusPopupCount] = {"PopZoom", "PopRotate", "PopReso",
                                                        "PopTabletType", "PopTabletMode"};

// The zoom pop-up needs both a window and the window's permission to change view.
bool ViewHolds(IStatusPopupHost& AHost) { return AHost.hasWindow() && AHost.canChangeView(); }
bool TabletReady(IStatusPopupHost& AHost) {
  return AHost.tabletIsEnable() && AHost.tabletIsOpened();
}

}  // namespace

// Its size is also the item count that StatusPopupStates and StatusPopupClick check against.
std::span<const std::string_view> StatusPopupCaptions(TStatusPopup APopup) {
  switch (APopup) {
    case TStatusPopup::PopZoom: return kZoomCaptions;
    case TStatusPopup::PopRotate: return kRotateCaptions;
    case TStatusPopup::PopReso: return kResoCaptions;
    case TStatusPopup::PopTabletType: return kTabletTypeCaptions;
    case TStatusPopup::PopTabletMode: return kTabletModeCaptions;
  }
  return {};
}

std::optional<TStatusPopup> StatusPopupOf(eStatusItem AItem) {
  switch (AItem) {
    case stiZoom: return TStatusPopup::PopZoom;
    case stiRot: return TStatusPopup::PopRotate;
    case stiReso: return TStatusPopup::PopReso;
    case stiTabletType: return TStatusPopup::PopTabletType;
    case stiTabletMode: return TStatusPopup::PopTabletMode;
    default: return std::nullopt;
  }
}

// Every item of a pop-up gets the same enabled flag; at most one is checked, and checked stays -1
// when nothing matches.
std::vector<SStatusPopupItem> StatusPopupStates(TStatusPopup APopup, IStatusPopupHost& AHost) {
  const size_t n = StatusPopupCaptions(APopup).size();
  std::vector<SStatusPopupItem> items(n);
  bool enabled = false;
  int32_t checked = -1;
  switch (APopup) {
    case TStatusPopup::PopZoom: {
      enabled = ViewHolds(AHost);
      // The scale is read whenever a window exists, even while zooming is barred, so the current
      // step still shows checked; an off-step scale checks nothing.
      if (AHost.hasWindow()) {
        const int32_t scale = AHost.viewScale();
        for (size_t i = 0; i < n; ++i)
          if (kZoomSteps[i] == scale) checked = int32_t(i);
      }
      break;
    }
    case TStatusPopup::PopRotate:
      enabled = AHost.hasWindow();
      if (enabled) {
        const Single degree = AHost.viewDegree();
        for (size_t i = 0; i < n; ++i)
          if (degree == Single(kRotateAngles[i])) checked = int32_t(i);
      }
      break;
    case TStatusPopup::PopReso:
      enabled = AHost.hasWindow() && AHost.hasDocument();
      // The status type's value is its item index, stSize 0 through stUndo 3.
      checked = int32_t(AHost.statusType());
      break;
    case TStatusPopup::PopTabletType:
      enabled = TabletReady(AHost);
      // Any non-zero tablet type checks the second item.
      checked = AHost.tabletType() == 0 ? 0 : 1;
      break;
    case TStatusPopup::PopTabletMode:
      enabled = TabletReady(AHost);
      checked = AHost.DrawToolMode() ? 1 : 0;
      break;
  }
  for (size_t i = 0; i < n; ++i) items[i] = {enabled, int32_t(i) == checked};
  return items;
}

bool StatusPopupClick(TStatusPopup APopup, int32_t AIndex, IStatusPopupHost& AHost) {
  // Rejects indexes outside the captions before any table is indexed.
  if (AIndex < 0 || size_t(AIndex) >= StatusPopupCaptions(APopup).size()) return false;
  switch (APopup) {
    case TStatusPopup::PopZoom: {
      if (!ViewHolds(AHost)) return false;
      const sSize v = AHost.viewportSize();
      // Zooms about the viewport's centre; an 800 x 600 viewport fixes the point (400, 300).
      AHost.ChangeZoom(kZoomSteps[size_t(AIndex)], true, TPoint{v.x / 2, v.y / 2}, true);
      return true;
    }
    case TStatusPopup::PopRotate:
      if (!AHost.hasWindow()) return false;
      AHost.dispatchRotate(Single(kRotateAngles[size_t(AIndex)]), true);
      return true;
    case TStatusPopup::PopReso:
      // The index becomes the status type directly, the reverse of the mapping in
      // StatusPopupStates.
      AHost.setStatusType(TStatusType(AIndex));
      AHost.outputStatus();
      return true;
    case TStatusPopup::PopTabletType:
      if (!TabletReady(AHost)) return false;
      AHost.setTabletType(AIndex);
      // Closes and reopens the tablet after the setting changes; the reopen's result is ignored
      // and the panel is rewritten anyway.
      AHost.closeTablet();
      (void)AHost.openTablet();
      AHost.outputStatusTabletType(AIndex);
      return true;
    case TStatusPopup::PopTabletMode:
      if (!TabletReady(AHost)) return false;
      AHost.setDrawToolMode(AIndex == 1);
      AHost.closeTablet();
      (void)AHost.openTablet();
      AHost.outputStatusTabletMode(AIndex == 1);
      return true;
  }
  return false;
}

// The menus are Qt children of AOwner and this object is one too, so the default destructor frees
// nothing itself.
TStatusPopups::TStatusPopups(QWidget& AOwner, IStatusPopupHost& AHost)
    : QObject(&AOwner), FHost(AHost) {
  for (size_t p = 0; p < kStatusPopupCount; ++p) {
    const auto popup = TStatusPopup(p);
    auto* menu = new QMenu(&AOwner);
    menu->setObjectName(QString::fromLatin1(kPopupNames[p]));
    int32_t tag = 0;
    for (std::string_view caption : StatusPopupCaptions(popup)) {
      QAction* item = menu->addAction(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
      item->setCheckable(true);
      // Each item's tag is its index, the AIndex that StatusPopupClick expects.
      item->setData(tag);
      connect(item, &QAction::triggered, this,
              [this, popup, tag] { (void)StatusPopupClick(popup, tag, FHost); });
      ++tag;
    }
    // States are recomputed each time a menu is about to show, so they follow the host without
    // polling.
    connect(menu, &QMenu::aboutToShow, this, [this, popup] { Update(popup); });
    FMenus[p] = menu;
  }
}

TStatusPopups::~TStatusPopups() = default;

void TStatusPopups::Update(TStatusPopup APopup) {
  const std::vector<SStatusPopupItem> states = StatusPopupStates(APopup, FHost);
  const QList<QAction*> items = FMenus[size_t(APopup)]->actions();
  // Stops at the shorter list in case the menu's actions and the states differ in count.
  for (size_t i = 0; i < states.size() && i < size_t(items.size()); ++i) {
    items[qsizetype(i)]->setEnabled(states[i].enabled);
    items[qsizetype(i)]->setChecked(states[i].checked);
  }
}

bool TStatusPopups::Popup(eStatusItem AItem, const QPoint& AGlobalPos) {
  const std::optional<TStatusPopup> popup = StatusPopupOf(AItem);
  // stiHint and stiTabletEnabled have no pop-up.
  if (!popup) return false;
  FMenus[size_t(*popup)]->popup(AGlobalPos);
  return true;
}
