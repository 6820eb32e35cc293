/*
 * Serves as the program's own ITabletLibrary. Device x and y axes are the virtual screen's size
 * times unitsPerPixel. WTOpen opens one context at a time, with handles that keep rising. The
 * toolkit converts screen points with ScreenToContext and pushes samples with PostPacket, which
 * stamps each one with a serial, queues it and posts a packet message to the window. The wrapper
 * then pulls samples by serial with WTPacket, or discards them with WTPacketsGet. Every
 * ITabletLibrary call that names a context fails unless that context is the open one.
 */
#include "main/docwindow/tabletQueue.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Extent(int32_t AFrom, int32_t ATo, int32_t AUnits) {
  // Computed in 64 bits. Example: -1920 to 1920 at 16 units gives 61440. An empty span, an
  // inverted one, or one above INT32_MAX gives 0, which WTPresent reads as no device.
  const int64_t e = (int64_t(ATo) - AFrom) * AUnits;
  return e > 0 && e <= INT32_MAX ? int32_t(e) : 0;
}

}  // namespace

TTabletQueue::TTabletQueue(const STabletDeviceInfo& ADevice, const sRect& AVirtualScreen)
    : FDevice(ADevice), FVirtualScreen(AVirtualScreen) {}

uint32_t TTabletQueue::samplingContext() const {
  // A disabled context stays open but takes no samples. Proximity messages still go out.
  return FEnabled ? FContext : 0;
}

bool TTabletQueue::PostPacket(STabletRawPacket APacket, TPoint ACursor) {
  if (samplingContext() == 0) return false;
  APacket.context = FContext;
  APacket.serial = FNextSerial++;
  // The serial wraps past 0 to 1, so 0 is never a serial.
  if (FNextSerial == 0) FNextSerial = 1;
  // The 129th unread sample pushes out the oldest one. The pushed-out sample's message later finds
  // nothing, and WTPacket returns false for it.
  if (FQueue.size() >= kCapacity) FQueue.pop_front();
  FQueue.push_back(APacket);
  // Without the messages option, samples are only queued. The default system context lacks this
  // option; the wrapper's Open adds it.
  if (FRecord.options & kTabletOptionMessages)
    FWindow->PostTabletMessage(
        TTabletMessage{FRecord.msgBase + kTabletPacketMessage, APacket.serial, FContext, ACursor});
  return true;
}

bool TTabletQueue::PostProximity(bool AEntering, TPoint ACursor) {
  if (FContext == 0) return false;
  if (FRecord.options & kTabletOptionMessages)
    FWindow->PostTabletMessage(TTabletMessage{FRecord.msgBase + kTabletProximityMessage, FContext,
                                              AEntering ? 1u : 0u, ACursor});
  return true;
}

bool TTabletQueue::ScreenToContext(const sFPos& AScreen, int32_t& AX, int32_t& AY) const {
  // Zero system extents would divide by zero below.
  if (FContext == 0 || FRecord.sysExtX == 0 || FRecord.sysExtY == 0) return false;
  if (!std::isfinite(AScreen.x) || !std::isfinite(AScreen.y)) return false;
  const auto toUnits = [](double AOffset, int32_t AOutExt, int32_t ASysExt) {
    // The absolute extent is used here; the sign decides direction below. Example: offset 100.5
    // px, extent 61440 over 3840 gives 1608. The clamp keeps huge results inside int32 before
    // conversion.
    const double u = std::nearbyint(AOffset * std::abs(double(AOutExt)) / ASysExt);
    return int32_t(std::clamp(u, double(INT32_MIN), double(INT32_MAX)));
  };
  AX = FRecord.outOrgX +
       toUnits(double(AScreen.x) - FRecord.sysOrgX, FRecord.outExtX, FRecord.sysExtX);
  const int32_t fromTop =
      toUnits(double(AScreen.y) - FRecord.sysOrgY, FRecord.outExtY, FRecord.sysExtY);
  // Example: sysExtY 2160, outExtY -34560, screen y 10 gives fromTop 160, so AY is 160. With
  // +34560, AY is 34560 - 160 = 34400, counted from the bottom.
  AY = FRecord.outOrgY + (FRecord.outExtY < 0 ? fromTop : FRecord.outExtY - fromTop);
  return true;
}

bool TTabletQueue::WTPresent() const {
  // Present only while the virtual screen has a positive width and height that fit the axes.
  return WTDeviceX().max > 0 && WTDeviceY().max > 0;
}

STabletAxis TTabletQueue::WTDeviceX() const {
  return STabletAxis{0, Extent(FVirtualScreen.x0, FVirtualScreen.x1, FDevice.unitsPerPixel)};
}

STabletAxis TTabletQueue::WTDeviceY() const {
  return STabletAxis{0, Extent(FVirtualScreen.y0, FVirtualScreen.y1, FDevice.unitsPerPixel)};
}

STabletContextRecord TTabletQueue::WTDefaultSystemContext() const {
  STabletContextRecord c;
  c.msgBase = kTabletMessageBase;
  c.packetData = kTabletPacketAllFields;
  c.moveMask = kTabletPacketAllFields;
  // Every button reports both press and release. Options hold only the system bit, so no messages
  // are posted until an opener adds that option.
  c.btnDnMask = ~0u;
  c.btnUpMask = ~0u;
  c.options = kTabletOptionSystem;
  c.inExtX = WTDeviceX().max;
  c.inExtY = WTDeviceY().max;
  c.outExtX = c.inExtX;
  // The default output y extent is positive. The wrapper negates it to count from the top.
  c.outExtY = c.inExtY;
  c.sysOrgX = FVirtualScreen.x0;
  c.sysOrgY = FVirtualScreen.y0;
  c.sysExtX = FVirtualScreen.x1 - FVirtualScreen.x0;
  c.sysExtY = FVirtualScreen.y1 - FVirtualScreen.y0;
  return c;
}

uint32_t TTabletQueue::WTOpen(ITabletMessageTarget& AWindow, const STabletContextRecord& AContext,
                              bool AEnable) {
  // A second open is refused while one context is open. Handles come from FLastContext and are
  // never reused, so a closed context's pending messages fail isOpen.
  if (FContext != 0 || !WTPresent()) return 0;
  FContext = ++FLastContext;
  FRecord = AContext;
  FWindow = &AWindow;
  FEnabled = AEnable;
  FQueue.clear();
  return FContext;
}

bool TTabletQueue::WTClose(uint32_t AContext) {
  // A wrong or stale handle changes nothing.
  if (!isOpen(AContext)) return false;
  FContext = 0;
  FWindow = nullptr;
  FEnabled = false;
  FQueue.clear();
  return true;
}

bool TTabletQueue::WTGet(uint32_t AContext, STabletContextRecord& ARecord) const {
  if (!isOpen(AContext)) return false;
  ARecord = FRecord;
  return true;
}

bool TTabletQueue::WTSet(uint32_t AContext, const STabletContextRecord& ARecord) {
  if (!isOpen(AContext)) return false;
  // The record is replaced whole; later posts follow its options and mapping.
  FRecord = ARecord;
  return true;
}

bool TTabletQueue::WTPacket(uint32_t AContext, uint32_t ASerial, STabletRawPacket& APacket) {
  if (!isOpen(AContext)) return false;
  // The search is linear. Since serials rise through the queue, erasing up to the match drops the
  // requested sample and every older one unread. If the serial is missing, the queue is left
  // untouched.
  const auto it = std::find_if(FQueue.begin(), FQueue.end(),
                               [&](const STabletRawPacket& p) { return p.serial == ASerial; });
  if (it == FQueue.end()) return false;
  APacket = *it;
  FQueue.erase(FQueue.begin(), it + 1);
  return true;
}

int32_t TTabletQueue::WTPacketsGet(uint32_t AContext, int32_t AMax, STabletRawPacket* ABuffer) {
  // A non-positive AMax removes nothing. A null ABuffer simply discards the removed samples.
  if (!isOpen(AContext) || AMax <= 0) return 0;
  int32_t n = 0;
  while (n < AMax && !FQueue.empty()) {
    if (ABuffer != nullptr) ABuffer[n] = FQueue.front();
    FQueue.pop_front();
    ++n;
  }
  return n;
}

bool TTabletQueue::WTEnable(uint32_t AContext, bool AEnable) {
  if (!isOpen(AContext)) return false;
  // Toggles sampling only; the context stays open and its queue is kept.
  FEnabled = AEnable;
  return true;
}

bool TTabletQueue::WTOverlap(uint32_t AContext, bool) {
  // One context: it is always on top.
  return isOpen(AContext);
}
