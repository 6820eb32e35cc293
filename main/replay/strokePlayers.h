// The players of strokes: stroke starts and point packets of every engine
// version, the brush state packets and the tone, nib and gradation object
// packets with their caches. Strokes replay with the player's own stroke and
// renderers, whatever brush the user has selected.
//
// The player owns its stroke, both renderers, the replayed nib, the nib
// images and the tone collection; the recorder hands them on through its
// players (getPlayStroke and the others), so that the document takes them
// while its window plays (TPaper::getActiveStroke and the others), and its
// nib through getPlayPenShapeObj.
//
// The play calls work on the recorder's cursor they are given: the open
// stroke's points and flags, the state records replayed and what changed.
//
// The players must go before their document: letting go of their objects
// unbinds them from the document's stroke managers.
//
// Every packet is read within its body (CEventPacketReader) and checked whole
// before anything changes: a packet that fails leaves the document, the
// player's objects and the caches as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventPlayCursor.h"

class TPaper;
class TChannel;
class TStroke;
class CPenRender;
class CPenRender5;
class CPenShapeObj;
class CToneMngr;
struct SEvStateCache;
struct SPenRenderAttr;
struct SStrokeParam;

class CStrokePlayers {
 public:
  // The largest side of a nib or tone image a packet may carry.
  static constexpr int32_t kMaxObjectImageSide = 10000;

  CStrokePlayers(TPaper& paper, CEventMngr& mngr);
  ~CStrokePlayers();
  CStrokePlayers(const CStrokePlayers&) = delete;
  CStrokePlayers& operator=(const CStrokePlayers&) = delete;

  // The stroke (engine version 0), both renderers on it (the version-4 one
  // with its tip built round at radius 10), the plain nib, the nib-image list
  // and the tone collection, replacing any earlier ones; the gradation group
  // False, with none of them made, when memory runs out.
  [[nodiscard]] bool createPlayObjects();
  void freePlayObjects();
  // Empties the nib and tone caches: identifiers hold from one begin packet
  // to the next.
  void clearPlayCaches();

  // The group-0 codes the document's players do not take: brush states and
  // object packets.
  [[nodiscard]] bool playStatePacket(const SEventPacket& pkt, SEvPlayCursor& cur);

  [[nodiscard]] bool playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure,
                                     SEvPlayCursor& cur);
  // Whether a stroke of engine version 0 to 2 begins as the oldest engine
  // began (EventStrokeBegin) rather than with eventStrokeBegin2: versions 0
  // and 1 always, version 2 in a record of program version 2.22 or older
  // (recordedVersion as getRecordedVersion gives it).
  [[nodiscard]] static bool BeginsAsTheOldestEngine(int32_t version, int32_t recordedVersion);
  [[nodiscard]] int32_t playStrokeVersion() const;
  [[nodiscard]] bool playStrokePoints(const SEventPacket& pkt, bool last, SEvPlayCursor& cur);
  [[nodiscard]] bool playStrokeDraw(SEvPlayCursor& cur);
  // The stroke's flags go whatever the answer; false when the document
  // refused the end (eaRefused), not when the stroke put no dab.
  [[nodiscard]] bool playStrokeEnd(SEvPlayCursor& cur);
  void restoreFigureSettings(SEvPlayCursor& cur);
  void resetStrokeManagers();

  // A render run's composites of ended strokes wait until a packet that may
  // read the document's view, or change what it shows, is about to play:
  // flushPendingComposites runs them, in order. dropPendingComposites
  // forgets them, for when the view is composited whole or goes.
  void flushPendingComposites();
  void dropPendingComposites();
  // Everything the strokes changed and nobody composited yet, composited
  // now: the waiting ends' boxes and the points an open stroke has put so
  // far. The open stroke's points stay gathered for its end.
  void composeWaiting();
  // The view was composited whole: the waiting ends' composites are done,
  // the open stroke's points stay gathered for its end.
  void forgetWaitingEnds() { pendingEnds_.clear(); }
  [[nodiscard]] size_t pendingCompositeCount() const { return pendingEnds_.size(); }

  // The nib the replayed strokes use (getPlayPenShapeObj): the bitmap nib
  // when the replayed pen parameters of the current paint level name one and
  // it has an image, else the plain nib; nullptr before the objects exist.
  [[nodiscard]] CPenShapeObj* getPlayPenShapeObj() const;

  // The replayed brush for the tool window, after a step that raised
  // updtPenMtdWin or updtPenShpWin: at PAINT_LEVEL_Qr4 the version-4
  // renderer's render attributes and the version-4 stroke manager's stroke
  // parameters, at PAINT_LEVEL_Qr5 those of version 5, go to attr and prm
  // and, with the density map, the nib and the stroke's gradation and tone
  // switches, to the tool window (SetPlayPenMtd). At level 5 the version-4
  // renderer's density map carries the version-5 map's parameters for the
  // hand-over and its own afterwards. False, with nothing written, at other
  // levels or before the objects exist.
  bool GetPaintParam(SPenRenderAttr& attr, SStrokeParam& prm);
  // The player's stroke's changed flag (TStroke::m_changed), which the
  // window reads after each step; setStrokeChanged answers its previous
  // value. Both false while the player has no stroke.
  [[nodiscard]] bool isStrokeChanged() const;
  bool setStrokeChanged(bool sw);

  // What the tests and the document players read.
  [[nodiscard]] TStroke* stroke() const { return stroke_.get(); }
  [[nodiscard]] CPenRender* penRender() const { return render4_.get(); }
  [[nodiscard]] CPenRender5* penRender5() const { return render5_.get(); }
  [[nodiscard]] CToneMngr* toneMngr() const { return tones_.get(); }
  [[nodiscard]] const CPenShapeObj* penShapeImg() const { return shapeImg_.get(); }
  [[nodiscard]] size_t penShapeCount() const { return shapeList_.size(); }

 private:
  // ---- Strokes (strokePlayers.cpp)
  void setFigureSettings();
  bool beginStroke(const SStrokeData& d);
  void refreshAfterPoint(const SStrokeData& d);
  // The composite of a stroke's end: the end's box, and the points' boxes a
  // render run gathered when the end's box does not hold them; in a render
  // run they wait for flushPendingComposites.
  void mergeAtStrokeEnd(const sBox& endBox);

  // ---- Brush states (brushStatePlayers.cpp)
  bool playStrokeState(const CEventPacketReader& rd, SEvStateCache& cache);
  bool playPenRecord(const CEventPacketReader& rd, SEvStateCache& cache);
  bool playTarget(const CEventPacketReader& rd, SEvStateCache& cache);

  // ---- Object packets and caches (playObjectCaches.cpp)
  bool playPenShapeImage(const CEventPacketReader& rd, SEvStateCache& cache);
  bool playPenShapeID(const CEventPacketReader& rd, SEvStateCache& cache);
  bool makeBitmapShape(const TChannel& img, uint32_t id, int32_t zoom);
  bool playToneObject(const CEventPacketReader& rd, SEvStateCache& cache);
  bool playToneID(const CEventPacketReader& rd, SEvStateCache& cache);
  bool playGradGroup(const CEventPacketReader& rd);

  TPaper& paper_;
  CEventMngr& mngr_;
  // The cursor of the play call running (CPlayCursorScope); null outside one.
  SEvPlayCursor* cur_ = nullptr;
  std::unique_ptr<TStroke> stroke_;
  std::unique_ptr<CPenRender> render4_;
  std::unique_ptr<CPenRender5> render5_;
  // playPenShapeObj: the replayed nib parameters without an image;
  // playPenShapeImg: a copy of it carrying the current bitmap nib.
  std::unique_ptr<CPenShapeObj> shapeObj_;
  std::unique_ptr<CPenShapeObj> shapeImg_;
  // playPenShapeList: the nib images received since the last begin packet.
  std::vector<std::unique_ptr<TChannel>> shapeList_;
  std::unique_ptr<CToneMngr> tones_;
  // In a render run: the paper rectangle the open stroke's points changed,
  // composited when the stroke ends (refreshAfterPoint).
  std::optional<sRect> pendingMerge_;
  // In a render run: the boxes of ended strokes not composited yet.
  static constexpr size_t kMaxPendingComposites = 4096;
  std::vector<sBox> pendingEnds_;
};
