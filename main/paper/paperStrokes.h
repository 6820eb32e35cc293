// The stroke state of a document: the stroke managers of the two newest
// engines, the switches that tell composites how to show the flow image
// strokes are rendered into, and the walk state of the level-2 engine.
//
// The paint level says which manager draws: the version-4 manager at the
// three older levels (nullptr until the document has it), the version-5
// manager at PAINT_LEVEL_Qr5. Both managers exist together or, at a document
// that never went past level 2, neither; only the version-4 one after
// startPaintModeQR4 alone. Everything here belongs to the document's thread;
// composites on the merge thread read the two flow switches (with the flow
// image the document keeps beside this part) under the document's shared
// lock, so they change only under its change lock.
#pragma once

#include <cstdint>
#include <memory>

#include "main/paper/paperHost.h"
#include "main/raster/geomRecords.h"

class CStrokeMngr;
class CStrokeMngr5;

struct TPaperStrokes {
  TPaperStrokes();
  TPaperStrokes(const TPaperStrokes&) = delete;
  TPaperStrokes& operator=(const TPaperStrokes&) = delete;
  ~TPaperStrokes();

  // The manager the level draws with (a CStrokeMngr or a CStrokeMngr5, as the
  // recorder takes it); nullptr while that manager does not exist.
  [[nodiscard]] void* ActiveManager(ePaintLevel ALevel) const;
  // Both managers freed.
  void FreeManagers();

  std::unique_ptr<CStrokeMngr> strokeMngr4;
  std::unique_ptr<CStrokeMngr5> strokeMngr5;

  // The view shows the flow image in place of its layer.
  bool FUseFlowImage = false;
  // The flow image is composited over all layers instead.
  bool FMergeFlowImageLast = false;

  // The level-2 walk: the major axis of the last segment (columns when
  // m_bDirW), the previous segment's (-1 before the first) and the last
  // position walked to, in flow coordinates.
  bool m_bDirW = false;
  int32_t m_bDirWold = -1;
  sFPos m_lastPos{0, 0};
  // The dabs the level-2 walk handed to their dab function. A dab that cannot
  // reach the flow image is skipped (its state carried on) unless
  // m_level2DrawEveryDab, the plain path tests compare the skipping against.
  uint64_t m_level2DabsDrawn = 0;
  bool m_level2DrawEveryDab = false;
};
