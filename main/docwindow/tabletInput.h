// The tablet wrapper (TWinTab32): one system context on the tablet service
// that reports pen samples to the main window, each read back as a packet in
// virtual-screen pixels with raw pressure, tilt and buttons; and the route
// by which the main window's message hook turns those packets into strokes
// of the active document window.
#pragma once

#include <cstdint>

#include "main/brush/toolModel.h"
#include "main/docwindow/tabletDevice.h"

class TStroke;

// The last packet read: X and Y in virtual-screen pixels (Z is not filled),
// the other fields the device's raw values.
struct TTabletPacket {
  Single X = 0, Y = 0, Z = 0;
  int32_t Pressure = 0;
  int32_t Twist = 0;
  int32_t Altitude = 0;
  int32_t Azimuth = 0;
  uint32_t Buttons = 0;
};

// An axis maximum the device does not report.
inline constexpr int32_t kTabletNoAxisMax = 0xFFFF;

class TWinTab32 {
 public:
  // ALibrary: the tablet service, or null when there is none (the program
  // then works with the mouse only). tp: the tablet type preference
  // (tabletType), 0 for the first tablet kind. With init the service is
  // bound at once.
  TWinTab32(ITabletLibrary* ALibrary, bool init, int32_t tp);
  ~TWinTab32();
  TWinTab32(const TWinTab32&) = delete;
  TWinTab32& operator=(const TWinTab32&) = delete;

  // Binds the service; true when bound (also when it already was).
  bool initialize();
  [[nodiscard]] bool isEnable() const { return m_enabled; }
  [[nodiscard]] bool isOpened() const { return m_enabled && m_handle != 0; }
  // Opens the system context reporting to the window; true when open.
  bool Open(ITabletMessageTarget& handle);
  void Close();
  // Reads the packet of a tablet message. True when the message is one of
  // the context's (a packet or a proximity change); bget: a packet was read.
  bool GetPacket(const TTabletMessage& Msg, bool& bget);
  // Drops every queued packet; the messages still on their way then read
  // nothing. The result is isOpened.
  bool flushPackets();
  // The raw values of the last packet over their axis maxima.
  [[nodiscard]] Single Pressure() const;
  [[nodiscard]] Single Twist() const;
  [[nodiscard]] Single Altitude() const;
  [[nodiscard]] Single Azimuth() const;
  // The main window's activation (non-zero: active): the context on top and
  // enabled, or disabled.
  void Activate(uint16_t AWParam);

  [[nodiscard]] Single X() const { return m_packet.X; }
  [[nodiscard]] Single Y() const { return m_packet.Y; }
  [[nodiscard]] int32_t iPressure() const { return m_packet.Pressure; }
  [[nodiscard]] int32_t iTwist() const { return m_packet.Twist; }
  [[nodiscard]] int32_t iAltitude() const { return m_packet.Altitude; }
  [[nodiscard]] int32_t iAzimuth() const { return m_packet.Azimuth; }
  [[nodiscard]] uint32_t Buttons() const { return m_packet.Buttons; }
  [[nodiscard]] int32_t mPressure() const { return m_maxPressure; }
  [[nodiscard]] int32_t mTwist() const { return m_maxTwist; }
  [[nodiscard]] int32_t mAltitude() const { return m_maxAltitude; }
  [[nodiscard]] int32_t mAzimuth() const { return m_maxAzimuth; }
  [[nodiscard]] bool IfTwist() const { return m_ifTwist; }
  [[nodiscard]] bool IfAltitude() const { return m_ifAltitude; }
  [[nodiscard]] bool IfAzimuth() const { return m_ifAzimuth; }
  [[nodiscard]] bool PenRecognition() const { return m_recognition; }
  [[nodiscard]] bool Enabled() const { return m_enabled; }
  [[nodiscard]] const TTabletPacket& packet() const { return m_packet; }
  [[nodiscard]] const STabletContextRecord& logContext() const { return m_logcontext; }
  [[nodiscard]] uint32_t contextHandle() const { return m_handle; }
  int32_t m_type = 0;

 private:
  ITabletLibrary* m_lib;
  bool m_enabled = false;
  ITabletMessageTarget* m_hwnd = nullptr;
  uint32_t m_handle = 0;
  TTabletPacket m_packet;
  bool m_recognition = false;
  STabletContextRecord m_logcontext;
  int32_t m_maxPressure = kTabletNoAxisMax;
  int32_t m_maxTwist = kTabletNoAxisMax;
  int32_t m_maxAltitude = kTabletNoAxisMax;
  int32_t m_maxAzimuth = kTabletNoAxisMax;
  uint32_t m_maxX = 0;
  uint32_t m_maxY = 0;
  bool m_ifTwist = false;
  bool m_ifAltitude = false;
  bool m_ifAzimuth = false;
};

// The main window and its active document window, as the tablet's packets
// reach them. The window questions are asked only while hasActiveWindow.
class ITabletPaintHost {
 public:
  virtual ~ITabletPaintHost() = default;

  // ---- The active document window
  [[nodiscard]] virtual bool hasActiveWindow() const = 0;
  // The window is being moved or sized (FNowResizeWindow).
  [[nodiscard]] virtual bool nowResizeWindow() const = 0;
  [[nodiscard]] virtual bool canUseTools() const = 0;
  [[nodiscard]] virtual bool isEventPlaying() const = 0;
  [[nodiscard]] virtual bool isStrokingNow() const = 0;
  virtual int32_t doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb,
                          bool AConvert) = 0;
  virtual void chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add,
                            bool AConvert) = 0;
  virtual void setSnapEnd() = 0;
  virtual void SetAutoScrollTimer(bool AEnabled) = 0;

  // ---- The main window and the tool window
  // The preference DrawToolMode: positions from the tablet rather than the
  // system cursor.
  [[nodiscard]] virtual bool DrawToolMode() const = 0;
  // A tool-bar band is being moved or the tool bar dragged.
  [[nodiscard]] virtual bool movingToolBar() const = 0;
  // The screen point lies over the active window's client area, that window
  // is the one under it, and the active window is a document target.
  [[nodiscard]] virtual bool pointOverClient(TPoint AScreen) const = 0;
  // The main window's stroke; nullptr when there is none.
  [[nodiscard]] virtual TStroke* GetStroke() const = 0;
  [[nodiscard]] virtual TToolSubKind FToolSubMode() const = 0;
  virtual void SetStylusSwitch(TStylusSwitch AEnd) = 0;
};

// The main window's hook for one message: true when it is a message of the
// tablet context (the hook then drops it). An accepted packet with pressure
// paints into the active window, one without ends its stroke and tells the
// tool window which end of the pen is in use.
bool RouteTabletMessage(TWinTab32& ATablet, const TTabletMessage& AMsg, ITabletPaintHost& AHost);

// Whether a tablet point may paint into the active window (canPaintAt).
[[nodiscard]] bool TabletCanPaintAt(ITabletPaintHost& AHost, Single x, Single y);
