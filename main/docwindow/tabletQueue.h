// The program's own tablet service: the toolkit's side turns each pen event
// into a sample in device units and posts it here; the tablet wrapper
// (TWinTab32, tabletInput.h) reads it back through ITabletLibrary as it would
// from any tablet service. One context is open at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "main/docwindow/tabletDevice.h"

// What the device reports of itself. The x and y axes follow the virtual
// screen: unitsPerPixel device units to a screen pixel, so a position keeps
// sixteenths of a pixel through the context.
struct STabletDeviceInfo {
  STabletAxis pressure{0, 8191};
  // Tenths of a degree; a device without tilt or rotation reports max 0.
  STabletOrientationAxes orientation{{0, 3599}, {-900, 900}, {0, 3599}};
  int32_t unitsPerPixel = 16;
};

class TTabletQueue final : public ITabletLibrary {
 public:
  // Samples beyond this many unread ones push the oldest out.
  static constexpr size_t kCapacity = 128;

  explicit TTabletQueue(const STabletDeviceInfo& ADevice = {},
                        const sRect& AVirtualScreen = sRect{{{0, 0, 0, 0}}});

  // The desktop as it is now; contexts opened later map to it.
  void SetVirtualScreen(const sRect& AVirtualScreen) { FVirtualScreen = AVirtualScreen; }
  [[nodiscard]] const STabletDeviceInfo& device() const { return FDevice; }

  // ---- The device's side
  // The open and enabled context that takes samples; 0 when none.
  [[nodiscard]] uint32_t samplingContext() const;
  // Queues a sample for the sampling context (its context and serial
  // stamped) and posts the packet message with the cursor point; false, and
  // nothing queued, when no context takes samples.
  bool PostPacket(STabletRawPacket APacket, TPoint ACursor);
  // Posts the proximity message of the open context; false when none is
  // open.
  bool PostProximity(bool AEntering, TPoint ACursor);
  [[nodiscard]] size_t queuedCount() const { return FQueue.size(); }
  // A screen position in the open context's output coordinates (y counted
  // from the top when the output y extent is negative, from the bottom
  // otherwise), rounded to the nearest unit; false when no context is open.
  bool ScreenToContext(const sFPos& AScreen, int32_t& AX, int32_t& AY) const;

  // ---- ITabletLibrary
  [[nodiscard]] bool WTPresent() const override;
  [[nodiscard]] STabletAxis WTDeviceX() const override;
  [[nodiscard]] STabletAxis WTDeviceY() const override;
  [[nodiscard]] STabletAxis WTDevicePressure() const override { return FDevice.pressure; }
  [[nodiscard]] STabletOrientationAxes WTDeviceOrientation() const override {
    return FDevice.orientation;
  }
  [[nodiscard]] STabletContextRecord WTDefaultSystemContext() const override;
  [[nodiscard]] sRect VirtualScreen() const override { return FVirtualScreen; }
  [[nodiscard]] uint32_t WTOpen(ITabletMessageTarget& AWindow, const STabletContextRecord& AContext,
                                bool AEnable) override;
  bool WTClose(uint32_t AContext) override;
  bool WTGet(uint32_t AContext, STabletContextRecord& ARecord) const override;
  bool WTSet(uint32_t AContext, const STabletContextRecord& ARecord) override;
  bool WTPacket(uint32_t AContext, uint32_t ASerial, STabletRawPacket& APacket) override;
  int32_t WTPacketsGet(uint32_t AContext, int32_t AMax, STabletRawPacket* ABuffer) override;
  bool WTEnable(uint32_t AContext, bool AEnable) override;
  bool WTOverlap(uint32_t AContext, bool AToTop) override;

 private:
  [[nodiscard]] bool isOpen(uint32_t AContext) const {
    return AContext != 0 && AContext == FContext;
  }

  STabletDeviceInfo FDevice;
  sRect FVirtualScreen;
  // The open context (0: none), its record, its window and whether it is
  // enabled; handles are never reused, so messages of a closed context
  // find nothing.
  uint32_t FContext = 0;
  uint32_t FLastContext = 0;
  STabletContextRecord FRecord;
  ITabletMessageTarget* FWindow = nullptr;
  bool FEnabled = false;
  uint32_t FNextSerial = 1;
  // Unread samples, oldest first, serials increasing.
  std::deque<STabletRawPacket> FQueue;
};
