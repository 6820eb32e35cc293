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
  [[nodiscard]] bool playPacket(const SEventPacket& pkt) override;
  [[nodiscard]] bool playStrokeStart(const SEventPacket* pkt, int32_t version,
                                     bool figure) override;
  [[nodiscard]] int32_t playStrokeVersion() const override;
  [[nodiscard]] bool playStrokePoints(const SEventPacket& pkt, bool last) override;
  [[nodiscard]] bool playStrokeDraw() override;
  [[nodiscard]] bool playStrokeEnd() override;
  void restoreFigureSettings() override;
  void resetStrokeManagers() override;
  [[nodiscard]] CPenShapeObj* getPlayPenShapeObj() const override;

  // What the window reads after a step: the replayed brush for the tool
  // window and the stroke's changed flag (CStrokePlayers).
  bool GetPaintParam(SPenRenderAttr& attr, SStrokeParam& prm) {
    return strokes_.GetPaintParam(attr, prm);
  }
  [[nodiscard]] bool isStrokeChanged() const { return strokes_.isStrokeChanged(); }
  bool setStrokeChanged(bool sw) { return strokes_.setStrokeChanged(sw); }

  [[nodiscard]] CDocumentPlayers& documentPlayers() { return doc_; }
  [[nodiscard]] CStrokePlayers& strokePlayers() { return strokes_; }
  [[nodiscard]] CFillSelectPlayers& fillSelectPlayers() { return fillSelect_; }

 private:
  CEventMngr& mngr_;
  CDocumentPlayers doc_;
  CStrokePlayers strokes_;
  CFillSelectPlayers fillSelect_;
  CRulerFilterPlayers rulerFilter_;
};
