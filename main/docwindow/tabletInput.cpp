/*
 * Wraps one tablet context on an ITabletLibrary, and routes its messages into strokes. initialize
 * must bind a library before Open can run; Open reads the device's axis maxima and opens a system
 * context whose output runs top-down and whose system mapping covers the whole virtual screen,
 * then keeps the record as the service stored it. GetPacket uses that record to turn each packet
 * message into virtual-screen pixels, stores the raw values in m_packet, and tracks pen proximity.
 * The Pressure, Twist, Altitude and Azimuth getters scale m_packet by the maxima.
 * RouteTabletMessage is the hook: it reads one packet and either paints with it or ends the
 * stroke.
 */
#include "main/docwindow/tabletInput.h"

#include <cmath>

namespace {

// A reported maximum, or the stand-in of an axis the device lacks.
int32_t AxisMax(const STabletAxis& AAxis, bool& AReported) {
  // A max of 0 means the device lacks the axis: the matching If flag goes false and 0xFFFF stands
  // in, so later scaling never divides by zero.
  AReported = AAxis.max != 0;
  return AReported ? AAxis.max : kTabletNoAxisMax;
}

Single OverMax(int32_t ARaw, int32_t AMax) {
  // Example: raw pressure 4096 over max 8191 gives about 0.5. A max of 0 gives 0 instead of a
  // division; this can happen for pressure, whose max Open stores unchecked.
  return AMax != 0 ? Single(ARaw) / Single(AMax) : 0;
}

// One axis of a packet in screen pixels: ext * v / inExt + org. The product
// is taken in 64 bits: a wide desktop times a fine tablet passes 2^31.
Single ToScreen(int32_t ASysExt, int32_t AValue, int32_t AInExt, int32_t ASysOrg) {
  // Example: a desktop from -1920 to 1920 has sysExt 3840; at 16 units per pixel inExt is 61440. A
  // value of 15360 gives 3840*15360/61440 - 1920 = -960. Dividing in double keeps fractions: a
  // value of 8 is half a pixel.
  return Single(double(int64_t(ASysExt) * AValue) / AInExt + ASysOrg);
}

}  // namespace

TWinTab32::TWinTab32(ITabletLibrary* ALibrary, bool init, int32_t tp)
    : m_type(tp), m_lib(ALibrary) {
  // Any failure here shows only through isEnable.
  if (init) (void)initialize();
}

TWinTab32::~TWinTab32() {
  Close();
}

bool TWinTab32::initialize() {
  // Binding only needs a library. m_enabled gates Open, GetPacket and Activate.
  if (m_enabled) return true;
  if (m_lib == nullptr) return false;
  m_enabled = true;
  return true;
}

bool TWinTab32::Open(ITabletMessageTarget& handle) {
  // A second Open keeps the first window and context.
  if (isOpened()) return true;
  if (!m_enabled || !m_lib->WTPresent()) return false;
  m_hwnd = &handle;
  const sRect vs = m_lib->VirtualScreen();

  m_maxX = uint32_t(m_lib->WTDeviceX().max);
  m_maxY = uint32_t(m_lib->WTDeviceY().max);
  // Unlike the orientation axes, the pressure max is kept as reported, 0 included.
  m_maxPressure = m_lib->WTDevicePressure().max;
  const STabletOrientationAxes o = m_lib->WTDeviceOrientation();
  m_maxAzimuth = AxisMax(o.azimuth, m_ifAzimuth);
  m_maxAltitude = AxisMax(o.altitude, m_ifAltitude);
  m_maxTwist = AxisMax(o.twist, m_ifTwist);

  // Starts from the service's default context and overrides it: every field reported in absolute
  // mode, messages on, button-up events masked like button-down events.
  STabletContextRecord c = m_lib->WTDefaultSystemContext();
  c.msgBase = kTabletMessageBase;
  c.packetData = kTabletPacketAllFields;
  c.packetMode = 0;
  c.moveMask = kTabletPacketAllFields;
  c.btnUpMask = c.btnDnMask;
  c.options |= kTabletOptionSystem | kTabletOptionMessages;
  c.outOrgX = 0;
  c.outOrgY = 0;
  c.outExtX = c.inExtX;
  // Output extents copy the input extents, with y negated so that y runs from the top, as on
  // screen. The system mapping spans the virtual screen, whose origin may be negative.
  c.outExtY = -c.inExtY;
  c.sysOrgX = vs.x0;
  c.sysOrgY = vs.y0;
  c.sysExtX = vs.x1 - vs.x0;
  c.sysExtY = vs.y1 - vs.y0;

  m_handle = m_lib->WTOpen(handle, c, true);
  // GetPacket maps with the record read back here, so the mapping follows whatever the service
  // accepted.
  if (m_handle != 0) (void)m_lib->WTGet(m_handle, m_logcontext);
  return m_handle != 0;
}

void TWinTab32::Close() {
  // Closing twice is harmless. m_enabled stays set, so Open can reopen later.
  if (m_handle == 0) return;
  (void)m_lib->WTClose(m_handle);
  m_handle = 0;
}

bool TWinTab32::GetPacket(const TTabletMessage& Msg, bool& bget) {
  bool handled = false;
  bget = false;
  if (Msg.Msg == kTabletMessageBase + kTabletPacketMessage) {
    STabletRawPacket p;
    // lParam carries the context and wParam the serial. WTPacket also drops every older packet. A
    // packet already flushed or pushed out reads as none, yet the message still counts as handled.
    bget = m_enabled && m_lib->WTPacket(Msg.lParam, Msg.wParam, p);
    const STabletContextRecord& c = m_logcontext;
    // A context without input extents maps nothing; its packets read as
    // none rather than as a division by zero.
    if (bget && (c.inExtX == 0 || c.inExtY == 0)) bget = false;
    if (bget) {
      m_packet.X = ToScreen(c.sysExtX, p.x, c.inExtX, c.sysOrgX);
      m_packet.Y = ToScreen(c.sysExtY, p.y, c.inExtY, c.sysOrgY);
      m_packet.Pressure = int32_t(p.normalPressure);
      m_packet.Twist = p.twist;
      m_packet.Altitude = p.altitude;
      m_packet.Azimuth = p.azimuth;
      m_packet.Buttons = p.buttons;
    }
    handled = true;
  } else if (Msg.Msg == kTabletMessageBase + kTabletProximityMessage) {
    // A non-zero low word means the pen is entering proximity.
    m_recognition = (Msg.lParam & 0xFFFFu) != 0;
    handled = true;
  }
  // The first tablet kind queues a second packet behind each message; it
  // is dropped unread.
  if (m_type == 0 && m_enabled) (void)m_lib->WTPacketsGet(m_handle, 1, nullptr);
  return handled;
}

bool TWinTab32::flushPackets() {
  if (isOpened()) {
    // Drains one packet at a time until the service reports none. Packet messages still pending
    // then find nothing.
    while (m_lib->WTPacketsGet(m_handle, 1, nullptr) > 0) {
    }
  }
  return isOpened();
}

Single TWinTab32::Pressure() const {
  // Example: raw 8191 over max 8191 is 1.0.
  return OverMax(m_packet.Pressure, m_maxPressure);
}
Single TWinTab32::Twist() const {
  return OverMax(m_packet.Twist, m_maxTwist);
}
Single TWinTab32::Altitude() const {
  return OverMax(m_packet.Altitude, m_maxAltitude);
}
Single TWinTab32::Azimuth() const {
  return OverMax(m_packet.Azimuth, m_maxAzimuth);
}

void TWinTab32::Activate(uint16_t AWParam) {
  if (!m_enabled) return;
  // When the window activates, the context goes on top and is enabled; when it deactivates, the
  // context is only disabled. A disabled TTabletQueue context takes no samples.
  if (AWParam != 0) {
    (void)m_lib->WTOverlap(m_handle, true);
    (void)m_lib->WTEnable(m_handle, true);
  } else {
    (void)m_lib->WTEnable(m_handle, false);
  }
}

// ---------------------------------------------------------------------------
// The main window's hook

bool TabletCanPaintAt(ITabletPaintHost& AHost, Single x, Single y) {
  // Only locus drawing paints from the tablet. A stroke already running keeps painting even
  // outside the client area. floor sends -0.5 to pixel -1, where truncation would give 0.
  if (AHost.FToolSubMode() != tskDrawLocus) return false;
  if (AHost.isStrokingNow()) return true;
  return AHost.pointOverClient(TPoint{int32_t(std::floor(x)), int32_t(std::floor(y))});
}

bool RouteTabletMessage(TWinTab32& ATablet, const TTabletMessage& AMsg, ITabletPaintHost& AHost) {
  // A closed wrapper claims nothing, so the hook passes the message on.
  if (!ATablet.isOpened()) return false;
  bool bget = false;
  if (!ATablet.GetPacket(AMsg, bget)) return false;
  // Once a message is the context's, it is consumed even when nothing is painted.
  if (!bget || !AHost.hasActiveWindow() || AHost.nowResizeWindow() || !AHost.canUseTools())
    return true;
  TStroke* stroke = AHost.GetStroke();
  if (stroke == nullptr) return true;

  // Tablet positions keep sub-pixel fractions. The message's cursor point holds whole screen
  // pixels only.
  const bool tabletPos = AHost.DrawToolMode();
  const Single x = tabletPos ? ATablet.X() : Single(AMsg.pt.x);
  const Single y = tabletPos ? ATablet.Y() : Single(AMsg.pt.y);
  const Single prs = ATablet.Pressure();
  // Exactly zero pressure means the pen is up or hovering: the stroke ends and the snap ends. The
  // stylus switch picks the tail for altitude ≤ 0, which means the eraser end, except during event
  // playback, which always picks the nib.
  if (prs != 0) {
    if (AHost.movingToolBar()) return true;
    if (!TabletCanPaintAt(AHost, x, y)) return true;
    (void)AHost.doPaint(x, y, prs, *stroke, true, true);
  } else {
    if (AHost.FToolSubMode() == tskDrawLocus) AHost.chkStrokeEnd(x, y, *stroke, true, true, true);
    AHost.setSnapEnd();
    AHost.SetStylusSwitch(ATablet.Altitude() <= 0 && !AHost.isEventPlaying() ? ssTail : ssNib);
  }
  // Auto-scroll runs in every sub-mode except locus drawing.
  AHost.SetAutoScrollTimer(AHost.FToolSubMode() != tskDrawLocus);
  return true;
}
