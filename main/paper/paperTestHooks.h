// Test-only access to a document's private state: the fixtures of the tests
// and benchmarks put their own managers, sizes and switches in place, and
// white-box tests read the parts (views, strokes) they check. Only tests,
// benchmarks and fuzz targets include this header; the program reaches a
// document through its public operations.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventState.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"

struct TPaperTestHooks {
  // The parts.
  static TPaperViews& Views(TPaper& APaper) { return APaper.views_; }
  static TPaperStrokes& Strokes(TPaper& APaper) { return APaper.strokes_; }
  static TPaperUndoHandler& UndoHandler(TPaper& APaper) { return APaper.FUndoHandler; }

  // The managers, to be replaced by a fixture's own.
  static std::unique_ptr<CLayerMngr>& LayerMngr(TPaper& APaper) { return APaper.layerMngr; }
  static std::unique_ptr<CMaskMngr>& MaskMngr(TPaper& APaper) { return APaper.maskMngr; }
  static std::unique_ptr<CUndoMngrEx>& UndoMngr(TPaper& APaper) { return APaper.undoMngrEx; }
  static std::unique_ptr<CEventMngr>& EventMngr(TPaper& APaper) { return APaper.eventMngr; }
  static std::unique_ptr<TRulerMngr>& RulerMngr(TPaper& APaper) { return APaper.FRulerMngr; }
  static std::unique_ptr<TSelectMng>& Select(TPaper& APaper) { return APaper.m_select; }

  // The fields fixtures set without the operations that would set them.
  static sSize& PaperSize(TPaper& APaper) { return APaper.m_paperSize; }
  static sRect& LastUpdateRect(TPaper& APaper) { return APaper.FLastUpdateRect; }
  static std::vector<int32_t>& SelectedLayers(TPaper& APaper) {
    return APaper.FSelectedLayerIndexList;
  }
  static std::vector<int32_t>& TemporaryOpacities(TPaper& APaper) {
    return APaper.FTemporaryOpacityList;
  }
  static bool& VisCanvasCol(TPaper& APaper) { return APaper.bVisCanvasCol; }
  static bool& VisBGPat(TPaper& APaper) { return APaper.bVisBGPat; }
  static bool& EnbMask(TPaper& APaper) { return APaper.bEnbMask; }
  static bool& VisMask(TPaper& APaper) { return APaper.bVisMask; }
  static uint32_t& CanvasColor(TPaper& APaper) { return APaper.m_canvascolor; }
  static ePaintLevel& ActPaintLevel(TPaper& APaper) { return APaper.actPaintLevel; }
  static ePaintLevel& MaxPaintLevel(TPaper& APaper) { return APaper.maxPaintLevel; }
  static bool& Ready(TPaper& APaper) { return APaper.m_ready; }
  static std::string& FileName(TPaper& APaper) { return APaper.m_filename; }
  static TPaperMode& PaperMode(TPaper& APaper) { return APaper.m_paperMode; }
  static int32_t& NetConnect(TPaper& APaper) { return APaper.m_netConnect; }
  static bool& NowUndoOrRedo(TPaper& APaper) { return APaper.FNowUndoOrRedo; }
  static std::atomic<bool>& StopMergeFlag(TPaper& APaper) { return APaper.FStopMergeFlag; }
  static CGradation& Gradation(TPaper& APaper) { return APaper.m_grad; }

  // The basic states the document writes ahead of its events, for tests
  // that write an event's packet themselves.
  static SEvBasicState BasicState(const TPaper& APaper) { return detail::MakeBasicState(APaper); }
  // The band workers the document's composites run on (nullptr: the shared
  // pool).
  static platform::BandPool*& ComposePool(TPaper& APaper) { return APaper.composePool_; }
};
