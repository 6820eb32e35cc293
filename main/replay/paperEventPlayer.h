// The players of one document, installed on its recorder while a record
// plays: document and layer packets to CDocumentPlayers, strokes and brush
// states to CStrokePlayers, fills, selections, images and alpha blocks to
// CFillSelectPlayers, rulers and filters to CRulerFilterPlayers.
#pragma once

#include "main/events/eventPlayers.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/replay/rulerFilterPlayers.h"
#include "main/replay/strokePlayers.h"

class TPaper;

class CPaperEventPlayer final : public IEventPlayers {
 public:
  // Installs itself on the document's recorder; the document must have one.
  explicit CPaperEventPlayer(TPaper& paper);
  // Uninstalls itself.
  ~CPaperEventPlayer() override;
  CPaperEventPlayer(const CPaperEventPlayer&) = delete;
  CPaperEventPlayer& operator=(const CPaperEventPlayer&) = delete;

  [[nodiscard]] bool createPlayObjects() override;
  void freePlayObjects() override;
  void clearPlayCaches() override;
  [[nodiscard]] bool playPacket(const SEventPacket& pkt, SEvPlayCursor& cur) override;
  [[nodiscard]] bool playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure,
                                     SEvPlayCursor& cur) override;
  [[nodiscard]] int32_t playStrokeVersion() const override;
  [[nodiscard]] bool playStrokePoints(const SEventPacket& pkt, bool last,
                                      SEvPlayCursor& cur) override;
  [[nodiscard]] bool playStrokeDraw(SEvPlayCursor& cur) override;
  [[nodiscard]] bool playStrokeEnd(SEvPlayCursor& cur) override;
  void restoreFigureSettings(SEvPlayCursor& cur) override;
  void resetStrokeManagers() override;
  [[nodiscard]] CPenShapeObj* getPlayPenShapeObj() const override;
  [[nodiscard]] TStroke* getPlayStroke() const override;
  [[nodiscard]] CPenRender* getPlayPenRender() const override;
  [[nodiscard]] CPenRender5* getPlayPenRender5() const override;
  [[nodiscard]] CToneMngr* getPlayToneMngr() const override;

  // ---- Stepping: the window and the render run drive the replay here; the
  // recorder walks its stream and calls back the players above.
  // One step (CEventMngr::playEventSingle).
  [[nodiscard]] eEvPlayStat playEventSingle() { return mngr_.playEventSingle(); }
  // Finishes an open stroke without waiting (CEventMngr::playStrokeToEnd).
  [[nodiscard]] eEvPlayStat playStrokeToEnd() { return mngr_.playStrokeToEnd(); }
  void setPlayWait(bool sw) { mngr_.setPlayWait(sw); }
  void setPlayPause(bool sw) { mngr_.setPlayPause(sw); }
  // The header of the last packet of the last step, the events played and
  // what the last step changed.
  [[nodiscard]] SEventHdr lastEventHdr() const { return mngr_.playEventHdr; }
  [[nodiscard]] uint32_t playedEventCount() const { return mngr_.playEventCnt; }
  [[nodiscard]] eEvPlayUpdt lastStepUpdt() const { return mngr_.getPlayUpdt(); }

  // What the window reads after a step: the replayed brush for the tool
  // window and the stroke's changed flag (CStrokePlayers).
  bool GetPaintParam(SPenRenderAttr& attr, SStrokeParam& prm) {
    return strokes_.GetPaintParam(attr, prm);
  }
  [[nodiscard]] bool isStrokeChanged() const { return strokes_.isStrokeChanged(); }
  bool setStrokeChanged(bool sw) { return strokes_.setStrokeChanged(sw); }

  // Brings the document's view up to the document before it is read (the
  // progress snapshots, the end of a render run), compositing only what
  // may have changed since it was last brought up: the strokes' boxes
  // still waiting, or the whole view after any packet but a brush state or
  // an information packet played, since those packets composite nothing of
  // what they change. The view is then what a composite of the whole
  // document gives.
  void composeView();

  // The window the record's filters run in (CRulerFilterPlayers::SetFilterWindow).
  void SetFilterWindow(IFilterWindow* AWindow) { rulerFilter_.SetFilterWindow(AWindow); }

  [[nodiscard]] CDocumentPlayers& documentPlayers() { return doc_; }
  [[nodiscard]] CStrokePlayers& strokePlayers() { return strokes_; }
  [[nodiscard]] CFillSelectPlayers& fillSelectPlayers() { return fillSelect_; }

 private:
  TPaper& paper_;
  CEventMngr& mngr_;
  CDocumentPlayers doc_;
  CStrokePlayers strokes_;
  CFillSelectPlayers fillSelect_;
  CRulerFilterPlayers rulerFilter_;
  // A packet other than a stroke, a brush state or an information packet
  // has played since composeView last ran (or it never ran).
  bool viewStale_ = true;
};
