// The free transform and the selection move a document runs
// (TPaperTransformRun): the two engines the window's run drives and the
// recorded applies render with, owned by the document as one part.
//
// Who starts and ends a run: the document alone (PaperTransformRun.cpp,
// PaperTransformEvents.cpp, PaperMultipleLayersSelectMove.cpp). It makes an
// engine (NewFreeTransformer, NewSelectSplitter), sets its first parameters,
// and only then hands it over with ReplaceFreeTransformer or
// ReplaceSelectSplitter while it holds its change lock
// (TPaper::lockForChange); nullptr ends the run. The engine replaced comes
// back to the caller, who frees it after releasing the lock, so no composite
// still draws through it. At most one transform and one move run at a time.
//
// What the composite reads: FreeTransformer and SelectSplitter, under the
// document's lock held shared. It draws the raster layers that follow a drag
// through the running engine (a transform only while TransformsImage and its
// preview frame is convex); the eyedropper reads the move alone.
//
// Threads: starts, steps and ends run on the main thread; the merge thread
// reads the engines only inside a composite, from the state each keeps safe
// to read then (the transform's snapshot of its frame, the move's atomic
// offsets). The document's stop flag reaches a running transform through
// CopyStopMergeFlag (TPaper::SetStopMergeFlag), on the thread that starts
// and ends runs, so that its preview pass stops with the composite; a
// transform started later begins with its own flag cleared.
#pragma once

#include <cstdint>
#include <memory>

class CLayerMngr;
class CMaskMngr;
class TSelectMove;
class TSelectTransform;

class TPaperTransformRun {
 public:
  TPaperTransformRun();
  ~TPaperTransformRun();
  TPaperTransformRun(const TPaperTransformRun&) = delete;
  TPaperTransformRun& operator=(const TPaperTransformRun&) = delete;

  // A new engine, not yet running: the transform on the document's layers,
  // masks and active layer. nullptr when memory runs out.
  [[nodiscard]] static std::unique_ptr<TSelectTransform> NewFreeTransformer(
      CLayerMngr* ALayerMngr, CMaskMngr* AMaskMngr, int32_t AActiveLayerIndex);
  [[nodiscard]] static std::unique_ptr<TSelectMove> NewSelectSplitter();

  // The running engines; nullptr while none runs.
  [[nodiscard]] TSelectTransform* FreeTransformer() const { return FFreeTransformer.get(); }
  [[nodiscard]] TSelectMove* SelectSplitter() const { return FSelectSplitter.get(); }
  // A transform runs, its first parameters are set and its target includes
  // the layers' pixels (TransformsImage) or the selection
  // (TransformsSelection).
  [[nodiscard]] bool TransformsImage() const;
  [[nodiscard]] bool TransformsSelection() const;

  // Under the document's change lock: the engine that runs from now on
  // (nullptr: none) in, the one it replaces out.
  [[nodiscard]] std::unique_ptr<TSelectTransform> ReplaceFreeTransformer(
      std::unique_ptr<TSelectTransform> AEngine);
  [[nodiscard]] std::unique_ptr<TSelectMove> ReplaceSelectSplitter(
      std::unique_ptr<TSelectMove> AEngine);

  // The document's stop flag into a running transform; nothing without one.
  void CopyStopMergeFlag(bool AValue);

 private:
  std::unique_ptr<TSelectTransform> FFreeTransformer;
  std::unique_ptr<TSelectMove> FSelectSplitter;
};
