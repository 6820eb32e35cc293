// What playback hands to the players that apply packets to a document. The
// recorder walks the stream, checks every packet against it and steps by
// events and points; the players, which stand above the document, read each
// packet's body and call the document's operations with the record flag off.
#pragma once

#include <cstdint>

#include "main/events/eventMngr.h"

class IEventPlayers {
 public:
  virtual ~IEventPlayers() = default;

  // The player's stroke, renderers, nib-image list and tone collection, made
  // when playback starts; false fails the start with ersErrOther.
  [[nodiscard]] virtual bool createPlayObjects() = 0;
  // Frees them: recording resumes or the recorder goes.
  virtual void freePlayObjects() = 0;
  // Empties the nib and tone caches.
  virtual void clearPlayCaches() = 0;

  // Every play call takes the recorder's cursor: a player changes the
  // cursor and the document and returns whether the packet played; it never
  // changes the recorder.

  // One packet that is neither a stroke start nor a point packet. pkt was
  // read and bounded by the recorder: the player reads only inside its body
  // (CEventPacketReader) and the recorder moves past it on success.
  [[nodiscard]] virtual bool playPacket(const SEventPacket& pkt, SEvPlayCursor& cur) = 0;

  // A stroke start of engine version 0, 1, 2, 4 or 5. figure: a figure
  // stroke (raw points, no correction). pkt is null for the start that point
  // packets without one imply: a stroke of the active layer. On success the
  // stroke is open (enbPlayStroke), waits between points when the recorder
  // is in step mode (enbPlayStrokeWait) and holds no points.
  [[nodiscard]] virtual bool playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure,
                                             SEvPlayCursor& cur) = 0;
  // The engine version of the player's stroke (TStroke::m_versionID), for
  // the implied start.
  [[nodiscard]] virtual int32_t playStrokeVersion() const = 0;
  // A point packet: its points become the cursor's strokeList (strokeCnt of
  // them, playStrokeCnt 0); nothing is drawn yet. last: the packet ends the
  // stroke (enbPlayStrokeEnd). The recorder then draws the points through
  // playStrokeDraw, one per step in step mode, and calls playStrokeEnd after
  // the last one.
  [[nodiscard]] virtual bool playStrokePoints(const SEventPacket& pkt, bool last,
                                              SEvPlayCursor& cur) = 0;
  // Draws the next undrawn point of strokeList and counts it: playStrokeCnt
  // grows by one (the recorder's step refuses a draw that does not count).
  [[nodiscard]] virtual bool playStrokeDraw(SEvPlayCursor& cur) = 0;
  // Ends the open stroke on the document; the cursor's stroke flags go
  // whatever the answer.
  [[nodiscard]] virtual bool playStrokeEnd(SEvPlayCursor& cur) = 0;
  // The first step after a figure stroke ended: the stroke and stroke-manager
  // settings are set as the playback-control rules give for that step.
  virtual void restoreFigureSettings(SEvPlayCursor& cur) = 0;
  // Recording resumes: the document resets its stroke managers.
  virtual void resetStrokeManagers() = 0;

  // The nib the replayed strokes draw with (CEventMngr::getPlayPenShapeObj);
  // nullptr for players without one.
  [[nodiscard]] virtual CPenShapeObj* getPlayPenShapeObj() const { return nullptr; }
  // The player's stroke, renderers and tone collection while they exist,
  // which the document takes while its window plays; nullptr otherwise.
  [[nodiscard]] virtual TStroke* getPlayStroke() const { return nullptr; }
  [[nodiscard]] virtual CPenRender* getPlayPenRender() const { return nullptr; }
  [[nodiscard]] virtual CPenRender5* getPlayPenRender5() const { return nullptr; }
  [[nodiscard]] virtual CToneMngr* getPlayToneMngr() const { return nullptr; }
};
