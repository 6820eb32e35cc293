// The toolkit's pen events as samples of the program's tablet service
// (TTabletQueue, main/docwindow/tabletQueue.h), and the context's messages
// posted to the event loop.
//
// How the main window wires them:
//   TTabletQueue queue(STabletDeviceInfo{}, QtVirtualScreen());
//   TWinTab32 tablet(&queue, !ignoreTablet, tabletType);
//   TTabletMessagePoster poster([&](const TTabletMessage& m) {
//     (void)RouteTabletMessage(tablet, m, host);
//   });
//   tablet.Open(poster);
//   TTabletAdapter adapter(queue);
// and the document window's widget, with Qt::WA_TabletTracking set so that
// the pen is heard in the air too, hands each tablet event to
// adapter.tabletEvent and leaves the event unaccepted: the toolkit then still
// makes the mouse events that the window's other tools follow, as the system
// cursor follows the pen.
#pragma once

#include <QObject>
#include <functional>

#include "main/docwindow/tabletQueue.h"

class QTabletEvent;

// The desktop over all screens, in screen pixels; empty without a screen.
[[nodiscard]] sRect QtVirtualScreen();

// The sample of a press, move or release of the pen in the open context's
// units: the tip's pressure while it touches (0 in the air and on release),
// altitude and azimuth from the tilts in tenths of a degree (altitude
// negative for the eraser end), twist from the barrel rotation, the
// toolkit's button bits (bit 0 the tip). False for any other event or when
// no context is open.
bool TabletPacketFromEvent(const QTabletEvent& AEvent, const TTabletQueue& AQueue,
                           STabletRawPacket& APacket);

class TTabletAdapter final : public QObject {
 public:
  // Watches the application for the pen entering and leaving proximity (the
  // toolkit tells only the application of those).
  explicit TTabletAdapter(TTabletQueue& AQueue, QObject* AParent = nullptr);

  // A press, move or release of the pen: its sample queued and its message
  // posted; true when a context took it.
  bool tabletEvent(const QTabletEvent& AEvent);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TTabletQueue& FQueue;
};

// The window the tablet context reports to: each message is posted to the
// event loop and handed to the handler when the loop comes to it, so samples
// wait in the queue while the loop is busy.
class TTabletMessagePoster final : public QObject, public ITabletMessageTarget {
 public:
  using THandler = std::function<void(const TTabletMessage&)>;
  explicit TTabletMessagePoster(THandler AHandler, QObject* AParent = nullptr);

  void PostTabletMessage(const TTabletMessage& AMessage) override;

 protected:
  void customEvent(QEvent* AEvent) override;

 private:
  THandler FHandler;
};
