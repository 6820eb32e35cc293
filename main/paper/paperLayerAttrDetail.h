// The layer-attribute packets written from plain values (the recorder's
// attribute record cannot share a translation unit with the layer class: both
// name a sheet-colour record).
#pragma once

#include <cstdint>

class CEventMngr;
struct SEvBasicState;

namespace detail {

// A layer's attributes as they are before the event changes them.
struct SLayerEventAttr {
  int32_t index = 0;
  uint8_t mode = 0;
  uint8_t opacity = 0;
  bool visible = false;
  bool lockTransparent = false;
  bool clipped = false;
  bool dither = false;
  uint8_t ditherDensity = 0;
  uint8_t layerType = 0;
  uint32_t ditherSeed = 0;
};

bool PushLayerModeEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                        const SLayerEventAttr& AAttr, uint8_t AMode);
bool PushLayerTransEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                         const SLayerEventAttr& AAttr, uint8_t AOpacity);
bool PushLayerVisibleEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                           const SLayerEventAttr& AAttr, bool AVisible);
bool PushLayerClippingEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                            const SLayerEventAttr& AAttr, bool AClipped);
bool PushLayerDitherEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                          const SLayerEventAttr& AAttr, bool AEnable, uint8_t ADensity,
                          uint32_t ASeed);
bool PushLayerRasterizeTextEvent(CEventMngr& AEvents, const SEvBasicState& AState,
                                 const SLayerEventAttr& AAttr);

}  // namespace detail
