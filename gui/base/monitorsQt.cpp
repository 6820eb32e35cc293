#include "gui/base/monitorsQt.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

sRect ToRect(const QRect& r) { return sRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

}  // namespace

std::vector<sRect> TQtMonitors::MonitorRects() const {
  std::vector<sRect> rects;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) rects.push_back(ToRect(primary->geometry()));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) rects.push_back(ToRect(screen->geometry()));
  }
  return rects;
}

sRect TQtMonitors::VirtualScreenRect() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return TMonitorLayer::VirtualScreenRect();
  return ToRect(primary->virtualGeometry());
}

void InstallQtMonitors() {
  static const TQtMonitors monitors;
  (void)SetMonitorLayer(&monitors);
}
