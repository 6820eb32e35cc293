/*
 * Turns plain layer attribute values into the recorder's attribute records and pushes the layer
 * events with them. The visible, transparency-lock, clipped and dither booleans are packed into
 * one flags word. The mode, opacity, visibility and clipping events use the plain record. The
 * dither and text-rasterize events use the extended record, which also carries dither density,
 * layer type and dither seed.
 */
#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/paper/paperLayerAttrDetail.h"

namespace detail {

namespace {

// Each true flag adds its own bit; for example, visible and clipped give kEvLayerVisible |
// kEvLayerClipped, and an all-false attribute gives 0.
uint16_t FlagsOf(const SLayerEventAttr& a) {
  return uint16_t((a.visible ? kEvLayerVisible : 0) |
                  (a.lockTransparent ? kEvLayerLockTransparent : 0) |
                  (a.clipped ? kEvLayerClipped : 0) | (a.dither ? kEvLayerDither : 0));
}

// The fields the plain and the extended attribute record share.
template <class TRecord>
TRecord RecordOf(const SLayerEventAttr& a) {
  TRecord r;
  // The record holds the index in 16 bits, so only indexes up to 65535 keep their value.
  r.index = uint16_t(a.index);
  r.mode = a.mode;
  r.opacity = a.opacity;
  r.flags = FlagsOf(a);
  return r;
}

// Built on RecordOf, so the shared fields are filled the same way in both records.
SEvLayerAttrEx RecordExOf(const SLayerEventAttr& a) {
  auto r = RecordOf<SEvLayerAttrEx>(a);
  r.ditherDensity = a.ditherDensity;
  r.layerType = a.layerType;
  r.ditherSeed = a.ditherSeed;
  return r;
}

}  // namespace

// Each push passes the attributes as they were before the event together with the new value, and
// returns the recorder's answer unchanged.
bool PushLayerModeEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                        const SLayerEventAttr& AAttr, uint8_t AMode) {
  return AEvents.pushEventLayerMode(AState, RecordOf<SEvLayerAttr>(AAttr), AMode);
}

bool PushLayerTransEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                         const SLayerEventAttr& AAttr, uint8_t AOpacity) {
  return AEvents.pushEventLayerTrans(AState, RecordOf<SEvLayerAttr>(AAttr), AOpacity);
}

bool PushLayerVisibleEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                           const SLayerEventAttr& AAttr, bool AVisible) {
  return AEvents.pushEventLayerVisible(AState, RecordOf<SEvLayerAttr>(AAttr), AVisible);
}

bool PushLayerClippingEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                            const SLayerEventAttr& AAttr, bool AClipped) {
  return AEvents.pushEventLayerClipping(AState, RecordOf<SEvLayerAttr>(AAttr), AClipped);
}

bool PushLayerDitherEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                          const SLayerEventAttr& AAttr, bool AEnable, uint8_t ADensity,
                          uint32_t ASeed) {
  // Takes the extended record, so the density and seed in force before the change travel with the
  // new ones.
  return AEvents.pushEventLayerDither(AState, RecordExOf(AAttr), AEnable, ADensity, ASeed);
}

bool PushLayerRasterizeTextEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                                 const SLayerEventAttr& AAttr) {
  return AEvents.pushEventLayerRasterizeText(AState, RecordExOf(AAttr));
}

}  // namespace detail
