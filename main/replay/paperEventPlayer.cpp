#include "main/replay/paperEventPlayer.h"

#include "main/events/eventLayerRecords.h"
#include "main/paper/Paper.h"

CPaperEventPlayer::CPaperEventPlayer(TPaper& paper)
    : paper_(paper),
      mngr_(*paper.__getEventMngr()),
      doc_(paper, mngr_),
      strokes_(paper, mngr_),
      fillSelect_(paper, mngr_),
      rulerFilter_(paper, mngr_) {
  mngr_.attachPlayers(*this);
}

CPaperEventPlayer::~CPaperEventPlayer() {
  mngr_.detachPlayers(*this);
}

bool CPaperEventPlayer::createPlayObjects() {
  viewStale_ = true;
  return strokes_.createPlayObjects();
}
void CPaperEventPlayer::freePlayObjects() {
  strokes_.freePlayObjects();
  rulerFilter_.freePlayObjects();
  fillSelect_.clearCollected();
}
void CPaperEventPlayer::clearPlayCaches() { strokes_.clearPlayCaches(); }

bool CPaperEventPlayer::playPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  // A brush state, an information packet and the record's end neither read
  // the view nor change what it shows (after the end a render run composites
  // the whole picture); before anything else the waiting composites run.
  const bool brushState = pkt.hdr.group == 0 && pkt.hdr.code != kEvColorRangeState &&
                          !CRulerFilterPlayers::IsRulerFilterStateCode(pkt.hdr.code) &&
                          !CDocumentPlayers::IsDocumentStateCode(pkt.hdr.code);
  const bool end = pkt.hdr.group == 2 && pkt.hdr.code == kEvPaperFin;
  if (!brushState && !end && pkt.hdr.group != 1) {
    strokes_.flushPendingComposites();
    viewStale_ = true;
  }
  switch (pkt.hdr.group) {
    case 0:
      if (brushState) return strokes_.playStatePacket(pkt, cur);
      // The colour range waits for the alpha block that follows it.
      if (pkt.hdr.code == kEvColorRangeState) return fillSelect_.playColorRangePacket(pkt, cur);
      if (CRulerFilterPlayers::IsRulerFilterStateCode(pkt.hdr.code))
        return rulerFilter_.playStatePacket(pkt, cur);
      return doc_.playStatePacket(pkt, cur);
    case 1:
      return doc_.playInfoPacket(pkt, cur);
    case 2:
      return doc_.playGlobalPacket(pkt, cur);
    case 4:
      return doc_.playLayerPacket(pkt, cur);
    case 5:
      return doc_.playGroupPacket(pkt, cur);
    case 6:
      return fillSelect_.playFillPacket(pkt, cur);
    case 7:
      return doc_.playLayerSetPacket(pkt, cur);
    case 10:
      return fillSelect_.playSelectPacket(pkt, cur);
    case 12:
      return fillSelect_.playImagePacket(pkt, cur);
    case 13:
      return fillSelect_.playAlphaPacket(pkt, cur);
    case 14:
      return rulerFilter_.playRulerPacket(pkt, cur);
    case 32:
    case 33:
    case 34:
    case 35:
      return rulerFilter_.playFilterPacket(pkt, cur);
    case 38:
      return rulerFilter_.playFilterComplexPacket(pkt, cur);
    default:
      // The recorder hands strokes to the stroke calls and no other group
      // here; a group without a player fails the packet.
      return false;
  }
}

void CPaperEventPlayer::composeView() {
  if (!viewStale_) {
    strokes_.composeWaiting();
    return;
  }
  // A whole composite holds every box still waiting; the open stroke's
  // points stay gathered for its end.
  strokes_.forgetWaitingEnds();
  paper_.UpdateVRAM(false, true);
  viewStale_ = false;
}

bool CPaperEventPlayer::playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure,
                                        SEvPlayCursor& cur) {
  return strokes_.playStrokeStart(pkt, version, figure, cur);
}
int32_t CPaperEventPlayer::playStrokeVersion() const { return strokes_.playStrokeVersion(); }
bool CPaperEventPlayer::playStrokePoints(const SEventPacket& pkt, bool last, SEvPlayCursor& cur) {
  return strokes_.playStrokePoints(pkt, last, cur);
}
bool CPaperEventPlayer::playStrokeDraw(SEvPlayCursor& cur) { return strokes_.playStrokeDraw(cur); }
bool CPaperEventPlayer::playStrokeEnd(SEvPlayCursor& cur) { return strokes_.playStrokeEnd(cur); }
void CPaperEventPlayer::restoreFigureSettings(SEvPlayCursor& cur) {
  strokes_.restoreFigureSettings(cur);
}
void CPaperEventPlayer::resetStrokeManagers() { strokes_.resetStrokeManagers(); }
CPenShapeObj* CPaperEventPlayer::getPlayPenShapeObj() const {
  return strokes_.getPlayPenShapeObj();
}
TStroke* CPaperEventPlayer::getPlayStroke() const { return strokes_.stroke(); }
CPenRender* CPaperEventPlayer::getPlayPenRender() const { return strokes_.penRender(); }
CPenRender5* CPaperEventPlayer::getPlayPenRender5() const { return strokes_.penRender5(); }
CToneMngr* CPaperEventPlayer::getPlayToneMngr() const { return strokes_.toneMngr(); }
