#include "main/replay/paperEventPlayer.h"

#include "main/paper/Paper.h"

CPaperEventPlayer::CPaperEventPlayer(TPaper& paper)
    : mngr_(*paper.__getEventMngr()),
      doc_(paper, mngr_),
      strokes_(paper, mngr_),
      fillSelect_(paper, mngr_),
      rulerFilter_(paper, mngr_) {
  mngr_.players = this;
}

CPaperEventPlayer::~CPaperEventPlayer() {
  if (mngr_.players == this) mngr_.players = nullptr;
}

bool CPaperEventPlayer::createPlayObjects() { return strokes_.createPlayObjects(); }
void CPaperEventPlayer::freePlayObjects() {
  strokes_.freePlayObjects();
  rulerFilter_.freePlayObjects();
  fillSelect_.clearCollected();
}
void CPaperEventPlayer::clearPlayCaches() { strokes_.clearPlayCaches(); }

bool CPaperEventPlayer::playPacket(const SEventPacket& pkt) {
  switch (pkt.hdr.group) {
    case 0:
      // The colour range waits for the alpha block that follows it.
      if (pkt.hdr.code == kEvColorRangeState) return fillSelect_.playColorRangePacket(pkt);
      if (CRulerFilterPlayers::IsRulerFilterStateCode(pkt.hdr.code))
        return rulerFilter_.playStatePacket(pkt);
      return CDocumentPlayers::IsDocumentStateCode(pkt.hdr.code) ? doc_.playStatePacket(pkt)
                                                                 : strokes_.playStatePacket(pkt);
    case 1:
      return doc_.playInfoPacket(pkt);
    case 2:
      return doc_.playGlobalPacket(pkt);
    case 4:
      return doc_.playLayerPacket(pkt);
    case 5:
      return doc_.playGroupPacket(pkt);
    case 6:
      return fillSelect_.playFillPacket(pkt);
    case 7:
      return doc_.playLayerSetPacket(pkt);
    case 10:
      return fillSelect_.playSelectPacket(pkt);
    case 12:
      return fillSelect_.playImagePacket(pkt);
    case 13:
      return fillSelect_.playAlphaPacket(pkt);
    case 14:
      return rulerFilter_.playRulerPacket(pkt);
    case 32:
    case 33:
    case 34:
    case 35:
      return rulerFilter_.playFilterPacket(pkt);
    case 38:
      return rulerFilter_.playFilterComplexPacket(pkt);
    default:
      // The recorder hands strokes to the stroke calls and no other group
      // here; a group without a player fails the packet.
      return false;
  }
}

bool CPaperEventPlayer::playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure) {
  return strokes_.playStrokeStart(pkt, version, figure);
}
int32_t CPaperEventPlayer::playStrokeVersion() const { return strokes_.playStrokeVersion(); }
bool CPaperEventPlayer::playStrokePoints(const SEventPacket& pkt, bool last) {
  return strokes_.playStrokePoints(pkt, last);
}
bool CPaperEventPlayer::playStrokeDraw() { return strokes_.playStrokeDraw(); }
bool CPaperEventPlayer::playStrokeEnd() { return strokes_.playStrokeEnd(); }
void CPaperEventPlayer::restoreFigureSettings() { strokes_.restoreFigureSettings(); }
void CPaperEventPlayer::resetStrokeManagers() { strokes_.resetStrokeManagers(); }
CPenShapeObj* CPaperEventPlayer::getPlayPenShapeObj() const {
  return strokes_.getPlayPenShapeObj();
}
