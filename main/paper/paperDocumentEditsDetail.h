// What the whole-document edits share (canvas size, crop, resolution, the
// layer flips and turns, the edits of version 1.1 records): the lists an edit
// builds, putting them in, and the steps every edit ends with.
#pragma once

#include <cstdint>
#include <memory>

class CLayerData;
class CLayerMngr;
class CMaskMngr;
class TFlowImage;
class TPaper;
class TRulerMngr;

namespace detail::documentEdits {

// The lists an edit builds before it changes anything; the rulers only
// when the document has a ruler list and the edit changes rulers.
struct TDocumentLists {
  std::unique_ptr<CLayerMngr> layers;
  std::unique_ptr<CMaskMngr> masks;
  std::unique_ptr<TRulerMngr> rulers;
};

// Puts the built lists in (the paper becomes the layer list's size) and
// hands the old ones back in ALists; false, nothing changed, when the
// paper cannot take the size.
bool SwapInDocumentLists(TPaper& APaper, TDocumentLists& ALists, bool AMasks, bool ARulers);
// Whether a text layer's characters can be drawn again from their fonts, as
// rescaling and inverting its text do (true for any other layer and for a
// text without characters). Asked before an edit changes anything, so that a
// text that cannot be drawn refuses the edit instead of failing it halfway.
bool TextCanBeRebuilt(const CLayerData& ALayer);
// The question asked when the copy for undo cannot be made; true for OK.
bool ConfirmWithoutUndo(const TPaper& APaper);
// What every whole-document edit does last: the active layer bound again,
// the whole paper to update and the mask thumbnails renewed. None of these
// steps fails the edit once the document has changed.
void FinishDocumentEdit(TPaper& APaper, TFlowImage& AFlow);
void RebindActive(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex);
void RefreshView(TPaper& APaper);

}  // namespace detail::documentEdits
