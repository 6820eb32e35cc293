/*
 * Turns Qt's pen events into samples of a TTabletQueue and delivers the queue's messages back
 * through the event loop. TabletPacketFromEvent maps a press, move or release into the context's
 * coordinates and converts pressure, tilt and rotation into the packet's integer units.
 * TTabletAdapter posts those packets with the cursor point and, as an application-wide event
 * filter, reports proximity entry and exit. TTabletMessagePoster wraps each TTabletMessage in a
 * custom QEvent and hands it to its handler only when the loop dispatches that event.
 */
#include "gui/docwindow/tabletAdapter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabletEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Degrees to tenths of a degree in 0 .. 3599.
int32_t TenthsOfTurn(double ADegrees) {
  // A non-finite angle reads as 0. For example, -90 gives fmod -90, plus 360 makes 270, which
  // becomes 2700; 359.96 rounds to 3600 and wraps to 0.
  if (!std::isfinite(ADegrees)) return 0;
  double d = std::fmod(ADegrees, 360.0);
  if (d < 0) d += 360.0;
  const auto t = int32_t(std::lround(d * 10.0));
  return t >= 3600 ? t - 3600 : t;
}

constexpr double kDegree = std::numbers::pi / 180.0;

// Registered once during static initialization; customEvent recognises the poster's events by this
// type.
const QEvent::Type kTabletMessageEvent = QEvent::Type(QEvent::registerEventType());

class TTabletMessageEvent final : public QEvent {
 public:
  explicit TTabletMessageEvent(const TTabletMessage& AMessage)
      : QEvent(kTabletMessageEvent), message(AMessage) {}
  const TTabletMessage message;
};

TPoint CursorPoint(const QPointF& AGlobal) {
  // Coordinates are floored, so -0.5 becomes -1, and clamped to ±1e9 so that the int32 cast stays
  // defined. NaN or infinity gives 0.
  const auto clamp = [](double v) {
    return std::isfinite(v) ? int32_t(std::clamp(std::floor(v), -1e9, 1e9)) : 0;
  };
  return TPoint{clamp(AGlobal.x()), clamp(AGlobal.y())};
}

}  // namespace

sRect QtVirtualScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen every edge is 0, giving the empty rectangle.
  if (screen == nullptr) return sRect{{{0, 0, 0, 0}}};
  const QRect r = screen->virtualGeometry();
  // Right and bottom are exclusive: a 1920-pixel-wide desktop at left 0 gives right 1920.
  return sRect{{{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}}};
}

bool TabletPacketFromEvent(const QTabletEvent& AEvent, const TTabletQueue& AQueue,
                           STabletRawPacket& APacket) {
  const QEvent::Type type = AEvent.type();
  if (type != QEvent::TabletPress && type != QEvent::TabletMove && type != QEvent::TabletRelease)
    return false;
  STabletRawPacket p;
  const QPointF g = AEvent.globalPosition();
  // An event outside the open context, or with no context open, gives no packet.
  if (!AQueue.ScreenToContext(sFPos{Single(g.x()), Single(g.y())}, p.x, p.y)) return false;

  const STabletDeviceInfo& device = AQueue.device();
  // A release never counts as touching, so it keeps the packet's default pressure; a move touches
  // only while the tip (left button) is down.
  const bool touching = type == QEvent::TabletPress ||
                        (type == QEvent::TabletMove && (AEvent.buttons() & Qt::LeftButton) != 0);
  if (touching) {
    const double prs =
        std::clamp(std::isfinite(AEvent.pressure()) ? AEvent.pressure() : 0.0, 0.0, 1.0);
    // For example, pressure 0.5 with a device maximum of 1023 gives lround(511.5) = 512.
    auto raw = int32_t(std::lround(prs * device.pressure.max));
    // The lightest touch still reads as a touch.
    if (prs > 0 && raw == 0) raw = 1;
    p.normalPressure = uint32_t(std::max(raw, 0));
  }

  // The pen's direction is (tan xTilt, tan yTilt, 1): the altitude is its
  // angle over the tablet, the azimuth the direction of its shadow,
  // clockwise from the top of the tablet.
  const double tx = std::tan(double(AEvent.xTilt()) * kDegree);
  const double ty = std::tan(double(AEvent.yTilt()) * kDegree);
  const double lean = std::hypot(tx, ty);
  double altitude = 90.0;
  double azimuth = 0.0;
  // An upright pen keeps altitude 90 and azimuth 0. For example, xTilt 45 and yTilt 0 give tx 1
  // and lean 1, so the altitude is 45° and the azimuth atan2(1, -0) is 90°, which become 450 and
  // 900 tenths.
  if (std::isfinite(lean) && lean > 0) {
    altitude = std::atan(1.0 / lean) / kDegree;
    azimuth = std::atan2(tx, -ty) / kDegree;
  }
  const bool eraser = AEvent.pointerType() == QPointingDevice::PointerType::Eraser;
  const auto tenths = int32_t(std::lround(altitude * 10.0));
  // The eraser end is marked both by a negative altitude and by cursor 2.
  p.altitude = eraser ? -tenths : tenths;
  p.azimuth = TenthsOfTurn(azimuth);
  p.twist = TenthsOfTurn(AEvent.rotation());
  p.cursor = eraser ? 2 : 1;
  p.buttons = uint32_t(AEvent.buttons().toInt());
  // The timestamp is cut to 32 bits, so it wraps like a tick count.
  p.time = uint32_t(AEvent.timestamp());
  APacket = p;
  return true;
}

TTabletAdapter::TTabletAdapter(TTabletQueue& AQueue, QObject* AParent)
    : QObject(AParent), FQueue(AQueue) {
  // Proximity events reach only the application object, so the filter sits there; with no
  // application nothing is watched.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool TTabletAdapter::tabletEvent(const QTabletEvent& AEvent) {
  STabletRawPacket p;
  if (!TabletPacketFromEvent(AEvent, FQueue, p)) return false;
  return FQueue.PostPacket(p, CursorPoint(AEvent.globalPosition()));
}

bool TTabletAdapter::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  if (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity) {
    const auto* e = static_cast<const QTabletEvent*>(AEvent);
    (void)FQueue.PostProximity(type == QEvent::TabletEnterProximity,
                               CursorPoint(e->globalPosition()));
  }
  // The event always continues to normal dispatch; proximity is only observed here.
  return QObject::eventFilter(AWatched, AEvent);
}

TTabletMessagePoster::TTabletMessagePoster(THandler AHandler, QObject* AParent)
    : QObject(AParent), FHandler(std::move(AHandler)) {}

void TTabletMessagePoster::PostTabletMessage(const TTabletMessage& AMessage) {
  // Qt's event queue owns the posted event and deletes it after dispatch.
  QCoreApplication::postEvent(this, new TTabletMessageEvent(AMessage));
}

void TTabletMessagePoster::customEvent(QEvent* AEvent) {
  // Events of other types, and any event when the handler is empty, are ignored.
  if (AEvent->type() == kTabletMessageEvent && FHandler)
    FHandler(static_cast<const TTabletMessageEvent*>(AEvent)->message);
}
