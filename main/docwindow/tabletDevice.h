// What the program asks of a graphics tablet: the device's axes, one system
// context that reports pen samples as messages to a window, and the queue of
// samples behind those messages. The program talks to the tablet only
// through ITabletLibrary; the toolkit's side feeds a TTabletQueue
// (tabletQueue.h), and tests may stand in a library of their own.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// The context's messages are numbered from its message base: a packet is
// base + 0 (wParam: the packet's serial, lParam: the context), a proximity
// change base + 5 (wParam: the context, low word of lParam non-zero when the
// pen enters).
inline constexpr uint32_t kTabletMessageBase = 0x7FF0;
inline constexpr uint32_t kTabletPacketMessage = 0;
inline constexpr uint32_t kTabletProximityMessage = 5;

// A message of the tablet context as the window receives it; pt is the
// system cursor at that moment, in screen pixels.
struct TTabletMessage {
  uint32_t Msg = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
  TPoint pt{0, 0};
};

// One axis of the device: its range and whether the device has it at all
// (max 0 means it does not).
struct STabletAxis {
  int32_t min = 0;
  int32_t max = 0;
};

// The orientation axes in the order the device reports them.
struct STabletOrientationAxes {
  STabletAxis azimuth;
  STabletAxis altitude;
  STabletAxis twist;
};

// Packet data and option bits of a context.
inline constexpr uint32_t kTabletPacketAllFields = 0x1FFF;
inline constexpr uint32_t kTabletOptionSystem = 0x0001;
inline constexpr uint32_t kTabletOptionMessages = 0x0004;

// A tablet context: what it reports and how device coordinates map to its
// output and to the screen. The output y extent is negative when y runs from
// the top of the tablet down, as the screen's does.
struct STabletContextRecord {
  uint32_t msgBase = 0;
  uint32_t packetData = 0;
  // 0: every field absolute.
  uint32_t packetMode = 0;
  uint32_t moveMask = 0;
  uint32_t btnDnMask = 0;
  uint32_t btnUpMask = 0;
  uint32_t options = 0;
  int32_t inOrgX = 0, inOrgY = 0, inExtX = 0, inExtY = 0;
  int32_t outOrgX = 0, outOrgY = 0, outExtX = 0, outExtY = 0;
  int32_t sysOrgX = 0, sysOrgY = 0, sysExtX = 0, sysExtY = 0;
};

// One sample of the pen in a context's output coordinates, y from the top.
// Altitude is negative while the eraser end points at the tablet.
struct STabletRawPacket {
  uint32_t context = 0;
  uint32_t status = 0;
  uint32_t time = 0;
  uint32_t changed = 0;
  uint32_t serial = 0;
  uint32_t cursor = 0;
  uint32_t buttons = 0;
  int32_t x = 0, y = 0, z = 0;
  uint32_t normalPressure = 0;
  int32_t tangentPressure = 0;
  int32_t azimuth = 0, altitude = 0, twist = 0;
};

// The window a context reports to. Messages are posted: the window handles
// them later, from its own event loop, so samples can wait in the context's
// queue meanwhile.
class ITabletMessageTarget {
 public:
  virtual ~ITabletMessageTarget() = default;
  virtual void PostTabletMessage(const TTabletMessage& AMessage) = 0;
};

// The tablet service. Contexts are numbered from 1; 0 is no context.
class ITabletLibrary {
 public:
  virtual ~ITabletLibrary() = default;

  // A tablet service runs.
  [[nodiscard]] virtual bool WTPresent() const = 0;
  // The device's x, y and normal-pressure axes and its orientation axes.
  [[nodiscard]] virtual STabletAxis WTDeviceX() const = 0;
  [[nodiscard]] virtual STabletAxis WTDeviceY() const = 0;
  [[nodiscard]] virtual STabletAxis WTDevicePressure() const = 0;
  [[nodiscard]] virtual STabletOrientationAxes WTDeviceOrientation() const = 0;
  // The default system context.
  [[nodiscard]] virtual STabletContextRecord WTDefaultSystemContext() const = 0;
  // The desktop over all monitors, screen pixels; its origin is negative when
  // a monitor lies left of or above the primary one.
  [[nodiscard]] virtual sRect VirtualScreen() const = 0;

  // A context reporting to the window; 0 when it cannot open.
  [[nodiscard]] virtual uint32_t WTOpen(ITabletMessageTarget& AWindow,
                                        const STabletContextRecord& AContext, bool AEnable) = 0;
  virtual bool WTClose(uint32_t AContext) = 0;
  virtual bool WTGet(uint32_t AContext, STabletContextRecord& ARecord) const = 0;
  virtual bool WTSet(uint32_t AContext, const STabletContextRecord& ARecord) = 0;
  // The queued packet of that serial; it and every older packet leave the
  // queue. False, the queue untouched, when no such packet waits.
  virtual bool WTPacket(uint32_t AContext, uint32_t ASerial, STabletRawPacket& APacket) = 0;
  // Removes up to AMax of the oldest packets, copying them to ABuffer when it
  // is not null; the number removed.
  virtual int32_t WTPacketsGet(uint32_t AContext, int32_t AMax, STabletRawPacket* ABuffer) = 0;
  virtual bool WTEnable(uint32_t AContext, bool AEnable) = 0;
  // Brings the context to the top of the overlap order (or sends it to the
  // bottom).
  virtual bool WTOverlap(uint32_t AContext, bool AToTop) = 0;
};
