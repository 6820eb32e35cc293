// The five pop-up menus of the main window's status bar: the zoom steps,
// the four view angles, what the size panel shows, the tablet type and the
// tablet's coordinate mode. Their items' enabled and checked states are
// computed each time one opens, over IStatusPopupHost; a click calls the
// host. The states and clicks are plain functions; TStatusPopups makes the
// QMenus.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gui/mainwindow/statusTexts.h"
#include "main/raster/geomRecords.h"

class QMenu;
class QPoint;
class QWidget;

enum class TStatusPopup : uint8_t { PopZoom, PopRotate, PopReso, PopTabletType, PopTabletMode };
inline constexpr size_t kStatusPopupCount = 5;

// The document window's zoom steps (36000 = 100 %); the zoom pop-up's item
// AIndex stands for step AIndex.
inline constexpr std::array<int32_t, 23> kZoomSteps = {
    1125,  1500,  2250,   3000,   4500,   6000,   9000,   12000,  18000,  24000,  27000,  36000,
    48000, 54000, 72000, 108000, 144000, 216000, 288000, 432000, 576000, 864000, 1152000,
};
// The rotation pop-up's angles, in degrees.
inline constexpr std::array<int32_t, 4> kRotateAngles = {0, -90, -180, -270};

// The items' captions, in order.
[[nodiscard]] std::span<const std::string_view> StatusPopupCaptions(TStatusPopup APopup);
// The pop-up a left click on a status panel opens; none for the others.
[[nodiscard]] std::optional<TStatusPopup> StatusPopupOf(eStatusItem AItem);

// The main window, its active document window and the tablet as the
// pop-ups reach them. The window's questions are asked only while
// hasWindow().
class IStatusPopupHost {
 public:
  virtual ~IStatusPopupHost() = default;

  // -- the active document window
  [[nodiscard]] virtual bool hasWindow() = 0;
  // It has a document.
  [[nodiscard]] virtual bool hasDocument() = 0;
  // The window's view may change (the actions' "view" condition).
  [[nodiscard]] virtual bool canChangeView() = 0;
  [[nodiscard]] virtual int32_t viewScale() = 0;   // FViewScale
  [[nodiscard]] virtual Single viewDegree() = 0;   // FViewDegree
  [[nodiscard]] virtual sSize viewportSize() = 0;
  // TDrawWindow.ChangeZoom: AScale keeping the view point AFixed in place.
  virtual void ChangeZoom(int32_t AScale, bool alt, const TPoint& AFixed, bool AUpdateView) = 0;
  // TDrawWindow.dispatchRotate.
  virtual void dispatchRotate(Single deg, bool first) = 0;

  // -- the main window
  [[nodiscard]] virtual TStatusType statusType() = 0;  // FStatusType
  virtual void setStatusType(TStatusType AType) = 0;
  // Rewrites the size panel for the status type.
  virtual void outputStatus() = 0;
  virtual void outputStatusTabletType(int32_t AIndex) = 0;
  virtual void outputStatusTabletMode(bool AFlag) = 0;

  // -- the tablet and its preferences
  // The tablet library is loaded (TWinTab32.isEnable) and its context open
  // (isOpened).
  [[nodiscard]] virtual bool tabletIsEnable() = 0;
  [[nodiscard]] virtual bool tabletIsOpened() = 0;
  [[nodiscard]] virtual int32_t tabletType() = 0;  // preference tabletType
  // Sets the preference and the tablet object's type (m_type).
  virtual void setTabletType(int32_t AType) = 0;
  [[nodiscard]] virtual bool DrawToolMode() = 0;  // preference DrawToolMode
  virtual void setDrawToolMode(bool AFlag) = 0;
  virtual void closeTablet() = 0;
  virtual bool openTablet() = 0;
};

struct SStatusPopupItem {
  bool enabled = false;
  bool checked = false;
};

// The items' states as the pop-up shows them now (PopZoomPopup ..
// PopTabletModePopup).
[[nodiscard]] std::vector<SStatusPopupItem> StatusPopupStates(TStatusPopup APopup,
                                                              IStatusPopupHost& AHost);
// A click on item AIndex (MenuZoomClick .. MenuTabletModeClick); true when
// it did something. An index outside the pop-up's items does nothing.
bool StatusPopupClick(TStatusPopup APopup, int32_t AIndex, IStatusPopupHost& AHost);

class TStatusPopups final : public QObject {
 public:
  // The menus are children of AOwner. AHost must outlive them.
  TStatusPopups(QWidget& AOwner, IStatusPopupHost& AHost);
  ~TStatusPopups() override;

  [[nodiscard]] QMenu& Menu(TStatusPopup APopup) const { return *FMenus[size_t(APopup)]; }
  // Updates the pop-up's items from the host.
  void Update(TStatusPopup APopup);
  // Opens the pop-up of the status panel AItem at AGlobalPos; false for a
  // panel without one.
  bool Popup(eStatusItem AItem, const QPoint& AGlobalPos);

 private:
  IStatusPopupHost& FHost;
  std::array<QMenu*, kStatusPopupCount> FMenus{};
};
