// The rectangles on the paper that layers cover, for redrawing and for the
// transform and move of layers.
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"

using detail::UniteRect;

using detail::WholePaperRect;
namespace {

// Value-initialised rectangle. calcLayerRect stores it when mask clipping leaves nothing, so it
// still returns true but with an empty area.
constexpr sRect kNoRect{};

// A raster layer's used pixels on the paper.
bool RasterUsedRect(const CLayerData& ALayer, sRect& ARect) {
  sRect used;
  // Returns false and leaves ARect untouched when findRect finds no used pixels.
  if (!ALayer.findRect(&used)) return false;
  // findRect gives the area in image coordinates, and subtracting viewPos moves it onto the paper.
  // For example, used (10,10)-(20,20) with viewPos (5,3) becomes (5,7)-(15,17).
  SRectOffset(used, -ALayer.viewPos.x, -ALayer.viewPos.y);
  ARect = used;
  return true;
}

sRect TextBoxRect(const CLayerData& ALayer) {
  // The box rather than the rendered text counts here, for set members and for layers that move
  // together.
  return SBoxToSRect(ALayer.textBox());
}

// The text box's origin with the size of the rendered text.
sRect TextImageRect(const CLayerData& ALayer) {
  const TMTC* image = ALayer.GetTextImage(0);
  // With no text image the size is 0x0, so the result is an empty rectangle at the box origin, and
  // LayerRectOnPaper still reports success.
  const sSize size = image != nullptr ? sSize{image->Width(), image->Height()} : sSize{0, 0};
  return SRectFromPosSize(ALayer.textBoxOrg(), size);
}

// The union of the raster members' used pixels and the text members' boxes
// of the set whose end marker is at AEnd.
bool SetMembersRect(const CLayerMngr& ALayers, int32_t AEnd, sRect& ARect) {
  const CLayerData& end = *ALayers.getLayer(AEnd);
  // The end marker's pair is the begin marker. A pair that cannot be found gives -1 and is refused
  // on the next line, as is a begin at or after the end.
  const int32_t begin = ALayers.indexOf(end.LayerSetPair());
  if (begin < 0 || begin >= AEnd) return false;
  bool have = false;
  // Members lie strictly between the two markers. Markers of nested sets add nothing themselves,
  // but the raster and text layers inside them are still visited.
  for (int32_t i = begin + 1; i < AEnd; ++i) {
    const CLayerData& member = *ALayers.getLayer(i);
    sRect r;
    if (member.LayerType() == ltRaster && RasterUsedRect(member, r)) UniteRect(ARect, have, r);
    if (member.isTextLayer()) UniteRect(ARect, have, TextBoxRect(member));
  }
  return have;
}

// The union over the layers that move together with AIndex.
bool MovingLayersRect(const CLayerMngr& ALayers, int32_t AIndex, bool AWithText, sRect& ARect) {
  const CLayerData* layer = ALayers.getLayer(AIndex);
  // A set's begin marker never gives a moving rectangle.
  if (layer == nullptr || layer->LayerType() == ltSetBegin) return false;
  bool have = false;
  for (int32_t c = 0; c < ALayers.getLayerCount(); ++c) {
    if (!ALayers.canMoveTogether(AIndex, c)) continue;
    const CLayerData& other = *ALayers.getLayer(c);
    sRect r;
    if (other.LayerType() == ltRaster && RasterUsedRect(other, r)) UniteRect(ARect, have, r);
    // AWithText is false for a transform and true for a move, so only a move takes text boxes.
    if (AWithText && other.isTextLayer()) UniteRect(ARect, have, TextBoxRect(other));
  }
  return have;
}

}  // namespace

namespace detail {

void UniteRect(sRect& AInto, bool& AHave, const sRect& ARect) {
  // The first contribution replaces whatever AInto held, even if it is empty. An empty AInto is
  // later replaced by the first non-empty rectangle, and empty additions change nothing. For
  // example, with nothing yet, (0,0)-(4,4) becomes AInto; adding (2,2)-(8,8) gives (0,0)-(8,8).
  if (!AHave || (SRectIsEmpty(AInto) && !SRectIsEmpty(ARect))) {
    AInto = ARect;
  } else if (!SRectIsEmpty(ARect)) {
    SRectUnion(AInto, ARect);
  }
  // Set even for an empty rectangle, so a layer with an empty area still counts as having one.
  AHave = true;
}

bool LayerRectOnPaper(const CLayerMngr& ALayers, int32_t AIndex, sRect& ARect) {
  const CLayerData* layer = ALayers.getLayer(AIndex);
  if (layer == nullptr) return false;
  // Raster gives used pixels, text gives its rendered image, and a set end gives its members. Set
  // begins and any other type give no rectangle.
  switch (layer->LayerType()) {
    case ltRaster:
      return RasterUsedRect(*layer, ARect);
    case ltText:
      ARect = TextImageRect(*layer);
      return true;
    case ltSetEnd:
      return SetMembersRect(ALayers, AIndex, ARect);
    default:
      return false;
  }
}

void AddLayerRect(const CLayerMngr& ALayers, int32_t AIndex, sRect& AInto, bool& AHave) {
  sRect r;
  if (LayerRectOnPaper(ALayers, AIndex, r)) UniteRect(AInto, AHave, r);
}

void AddLayerAndClipMembers(const CLayerMngr& ALayers, int32_t AIndex, sRect& AInto, bool& AHave) {
  AddLayerRect(ALayers, AIndex, AInto, AHave);
  AddClippedAbove(ALayers, AIndex, AInto, AHave);
}

// Walks upward from the layer above APos while layers are clipped. A set end stops the walk, since
// it leaves the enclosing set. A set begin jumps to its end marker, so a whole set joins only if
// that end marker is clipped.
void AddClippedAbove(const CLayerMngr& ALayers, int32_t APos, sRect& AInto, bool& AHave) {
  const int32_t n = ALayers.getLayerCount();
  int32_t i = APos + 1;
  while (i >= 0 && i < n) {
    const CLayerData& layer = *ALayers.getLayer(i);
    if (layer.LayerType() == ltSetEnd) return;
    if (layer.LayerType() == ltSetBegin) {
      const int32_t end = ALayers.indexOf(layer.LayerSetPair());
      // A pair at or below the begin would make i go backwards and never end the walk.
      if (end <= i) return;
      i = end;
    }
    if (!ALayers.getLayer(i)->isClipped()) return;
    AddLayerRect(ALayers, i, AInto, AHave);
    ++i;
  }
}

}  // namespace detail

bool TPaper::calcLayerRect(int32_t AIndex, sRect& ARect, bool AClipToMask) const {
  sRect r{};
  // ARect is written only on success. An empty result with true still differs from false, which
  // means the layer has no rectangle at all.
  if (!detail::LayerRectOnPaper(*layerMngr, AIndex, r)) return false;
  const CMaskData* mask = maskMngr != nullptr ? maskMngr->getActiveMask() : nullptr;
  if (AClipToMask && CMaskData::hasMask(mask)) {
    sRect used;
    // Clipping applies only when the caller asks and the active mask has content. A mask with no
    // enabled area, or no overlap, empties the rectangle.
    if (!mask->getMaskEnbRect(used) || !SRectIntersect(r, used)) r = kNoRect;
  }
  ARect = r;
  return true;
}

bool TPaper::calcTransformLayerRect(int32_t AIndex, sRect& ARect) const {
  return MovingLayersRect(*layerMngr, AIndex, false, ARect);
}

bool TPaper::calcMoveLayerRect(int32_t AIndex, sRect& ARect) const {
  return MovingLayersRect(*layerMngr, AIndex, true, ARect);
}

bool TPaper::calcLayerGroupRect(int32_t AIndex, sRect& ARect) const {
  const CLayerData* head = getLayerData(AIndex);
  if (head == nullptr) return false;
  bool have = false;
  sRect r;
  if (calcLayerRect(AIndex, r, false)) UniteRect(ARect, have, r);
  // The group is the head plus the following layers with a deeper group level. The walk stops at
  // the first layer at or above the head's level.
  for (int32_t i = AIndex + 1; i < getLayerCount(); ++i) {
    if (getLayerData(i)->getGroupLevel() <= head->getGroupLevel()) break;
    if (calcLayerRect(i, r, false)) UniteRect(ARect, have, r);
  }
  return have;
}

void TPaper::calcAllViewLayerRect(sRect& ARect) const {
  // Starting from the whole paper makes the result at least the paper. Visible layers reaching
  // past its edges enlarge it.
  ARect = WholePaperRect(*this);
  const CLayerMngr& layers = *layerMngr;
  int32_t i = 0;
  while (i < layers.getLayerCount()) {
    const CLayerData& layer = *layers.getLayer(i);
    // A layer with zero opacity counts as out of sight, just like a hidden one.
    const bool seen = layer.Visible() && layer.Opacity() > 0;
    if (layer.LayerType() == ltSetBegin) {
      const int32_t end = layers.indexOf(layer.LayerSetPair());
      // A set out of sight hides its members and what is clipped onto it.
      if (!seen && end > i) {
        // For example, a hidden set whose begin is at 2 and end at 6, with 2 layers clipped onto
        // the end, resumes at 6+1+2 = 9.
        i = end + 1 + layers.countClipMember(end);
      } else {
        ++i;
      }
      continue;
    }
    const int32_t clipped = layers.countClipMember(i);
    sRect r;
    if (seen) {
      if (layer.LayerType() == ltRaster && RasterUsedRect(layer, r)) SRectUnion(ARect, r);
      if (layer.isTextLayer()) SRectUnion(ARect, TextImageRect(layer));
      // A set end adds its members only when something is clipped onto the set.
      if (layer.LayerType() == ltSetEnd && clipped > 0 && calcLayerRect(i, r, false))
        SRectUnion(ARect, r);
    }
    // Clipped layers show only inside their base.
    i += clipped + 1;
  }
}
