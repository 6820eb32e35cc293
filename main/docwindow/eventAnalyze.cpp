// The playback step of version 1.1 records: one instruction of the stream
// mapped onto the document's operations of the old behaviour.
#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "main/brush/stroke.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/newFileName.h"
#include "main/events/eventPacket11Codes.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/rectConvert.h"
#include "main/raster/warning.h"

namespace {

// The player passes over this whole range, which holds the protection
// markers, wherever it meets it.
constexpr uint16_t kPassedOverFirst = 0x300;
constexpr uint16_t kPassedOverLast = 0x37F;

// True for codes inside the passed-over range, both ends included.
bool IsPassedOver(uint16_t code) {
  return code >= kPassedOverFirst && code <= kPassedOverLast;
}

// Reads a little-endian 16-bit code at offset at; the caller makes sure two bytes remain. For
// example, bytes 0x05 then 0x03 give 0x0305.
uint16_t PeekCode(std::span<const uint8_t> bytes, size_t at) {
  return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

// Where the anchor of a resize record lands on the document's 3 x 3 grid,
// which reads the grid in the other order.
constexpr uint8_t kResizeAnchor[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};

// A colour of three record bytes: c1 x 65536 + c2 x 256 + c3.
Cardinal ColourOf(uint8_t c1, uint8_t c2, uint8_t c3) {
  return (Cardinal(c1) << 16) | (Cardinal(c2) << 8) | Cardinal(c3);
}

// A box with zero or negative width or height counts as empty, and the other box is returned as it
// is. Extents are computed in 64 bits and clamped to INT32_MAX. For example, (0,0,10,10) and
// (5,5,10,10) give (0,0,15,15).
sBox UnionBox(const sBox& a, const sBox& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const int64_t x0 = std::min<int64_t>(a.x, b.x);
  const int64_t y0 = std::min<int64_t>(a.y, b.y);
  const int64_t x1 = std::max<int64_t>(int64_t(a.x) + a.w, int64_t(b.x) + b.w);
  const int64_t y1 = std::max<int64_t>(int64_t(a.y) + a.h, int64_t(b.y) + b.h);
  return sBox{{{int32_t(x0), int32_t(y0), int32_t(std::min<int64_t>(x1 - x0, INT32_MAX)),
                int32_t(std::min<int64_t>(y1 - y0, INT32_MAX))}}};
}

}  // namespace

// Empty boxes are skipped. Otherwise the merged images are rebuilt for the box before the view
// repaints it, so the repaint shows the new merge.
void TDrawWindow::RefreshOwnBox(const sBox& ABox) {
  if (ABox.w <= 0 || ABox.h <= 0) return;
  FPaper->UpdateMergedImages(&ABox);
  FView.RefreshPaperBox(ABox);
}

// Plays one step of the stream and returns whether playback goes on. It returns true also when the
// next record is not yet whole, so the caller can try again later, and false on a failure or an
// end or unknown code. ARefresh asks the caller for a full refresh. AInst receives the instruction
// handled, which is the stroke's own code while points are being fed. While a stroke is open, each
// call feeds one point and redraws only the box it touched.
bool TDrawWindow::EventAnalyze(TEventPacket& AEvent, TStroke& AStroke, bool& ARefresh,
                               uint16_t& AInst) {
  ARefresh = false;
  if (FPaper == nullptr) return false;
  TPaper& paper = *FPaper;
  TFlowImage& flow = paper.FlowImage();
  const TMyMemory& stream = AEvent.Stream();
  // Bytes written but not yet read, clamped at zero so that a position beyond the written end
  // gives an empty span.
  const int32_t remain = std::max(0, stream.m_writed - stream.m_position);
  const std::span<const uint8_t> bytes(stream.m_buffer + stream.m_position, size_t(remain));

  if (AEvent.IfStroking()) {
    // The loader saw the whole point list; a stream still being written may
    // not hold the next point yet.
    if (remain < kEv11StrokePointBytes) return true;
    // Point calls report the instruction that began the stroke, kept in FStrokeInst.
    AInst = FStrokeInst;
    int32_t x = 0, y = 0;
    Single p = 0;
    const bool last = AEvent.PopEventStroke(x, y, p);
    // cntStroking counts the points fed since the stroke began; the begin instruction resets it to
    // zero.
    ++cntStroking;
    sBox box{};
    (void)paper.EventStrokeAdd(flow, AStroke, Single(x), Single(y), p, this, true, &box);
    // On the last point the stroke is closed, and its end box is merged with the point's box so
    // that one refresh covers both.
    if (last) {
      sBox whole{};
      (void)paper.EventStrokeEnd(flow, AStroke, whole, true);
      FStroking = false;
      box = UnionBox(box, whole);
    }
    RefreshOwnBox(box);
    return true;
  }

  // Nothing is read until the next record is whole, markers before it
  // included, so that an incomplete tail is tried again once it is written.
  size_t at = 0;
  while (bytes.size() - at >= 2 && IsPassedOver(PeekCode(bytes, at)))
    at += 2;
  if (bytes.size() - at < 2) return true;
  // When the bytes after the markers hold no whole record, true is returned and nothing has been
  // consumed, since everything above only peeks.
  const SEv11Record record = MeasureEv11Record(bytes.subspan(at));
  if (record.fit == EEv11Fit::kShort) return true;

  // AInst takes the first code popped, which may be a passed-over marker. The loop then pops
  // markers until it reaches the instruction the peek above proved is present.
  uint16_t code = AEvent.PopInstruction();
  AInst = code;
  while (IsPassedOver(code))
    code = AEvent.PopInstruction();

  // In network mode the document-building instructions still pop their operands, so the stream
  // advances, but they are not applied. Activation, visibility, opacity, mode, layer flips, fills,
  // moves, cuts, lines and layer undo run in every mode.
  const bool network = paper.PaperMode() == PM_NETWORK;
  // Shows the warning, marks the playback as failed and requests a refresh, then returns false so
  // that the caller stops.
  const auto fail = [&](const char* text) {
    ShowWarning(text);
    FTbvFailed = true;
    ARefresh = true;
    return false;
  };

  switch (code) {
    case kEv11StrokePen:
    case kEv11StrokeWC:
    case kEv11StrokeBlur:
    case kEv11StrokeErase:
    case kEv11StrokeBlur2: {
      static constexpr TDrawMode kModes[] = {DM_PEN, DM_WC, DM_BLUR, DM_ERASE, DM_BLUR2};
      // The instruction code indexes the mode table directly.
      AStroke.SetDrawMode(kModes[code]);
      int32_t x = 0, y = 0;
      Single p = 0;
      // Pops the first point, which begins the stroke; any later points arrive one per call
      // through the IfStroking branch above.
      AEvent.PopEventStrokeBegin(AStroke, x, y, p);
      FStrokeInst = code;
      cntStroking = 0;
      FStroking = true;
      (void)paper.EventStrokeBegin(flow, AStroke, Single(x), Single(y), p, true);
      if (!AEvent.IfStroking()) {
        // A stroke without points begins and ends at once.
        sBox whole{};
        (void)paper.EventStrokeEnd(flow, AStroke, whole, true);
        FStroking = false;
        RefreshOwnBox(whole);
      }
      return true;
    }
    case kEv11LayerAdd: {
      int32_t mode = 0;
      AEvent.PopEventLayerAdd(mode);
      if (!network) (void)paper.orgEventLayerAdd(&flow, TLayerMode(mode));
      ARefresh = true;
      return true;
    }
    case kEv11LayerDelete: {
      int32_t layer = 0;
      AEvent.PopEventLayerDelete(layer);
      if (!network) (void)paper.orgEventLayerDelete(&flow, layer);
      ARefresh = true;
      return true;
    }
    case kEv11LayerCombine:
      if (!network) (void)paper.EventLayerCombine(flow);
      ARefresh = true;
      return true;
    case kEv11LayerCopy: {
      int32_t layer = 0;
      AEvent.PopEventLayerCopy(layer);
      if (!network) (void)paper.orgEventLayerCopy(&flow, layer);
      ARefresh = true;
      return true;
    }
    case kEv11LayerInsert: {
      int32_t source = 0, destination = 0;
      AEvent.PopEventLayerInsert(source, destination);
      if (!network) (void)paper.EventLayerInsert(&flow, source, destination, false);
      ARefresh = true;
      return true;
    }
    case kEv11LayerCombLower: {
      int32_t layer = 0;
      AEvent.PopEventLayerCombLower(layer);
      if (!network) (void)paper.EventLayerCombLower(flow, layer, false);
      ARefresh = true;
      return true;
    }
    case kEv11LayerUndo: {
      int32_t layer = 0;
      AEvent.PopEventLayerUndo(layer);
      TRect rect{};
      // The redrawn box is the paper's last update rectangle; nothing is redrawn when no undo took
      // place.
      if (paper.orgEventLayerUndo(flow, layer, rect))
        RefreshOwnBox(SRectToSBox(paper.LastUpdateRect()));
      return true;
    }
    case kEv11LayerActive: {
      int32_t layer = 0;
      AEvent.PopEventLayerActive(layer);
      // In normal mode activation goes through EventLayerActive; in any other mode only SetFlow is
      // called for the layer.
      if (paper.PaperMode() == PM_NORMAL) {
        (void)paper.EventLayerActive(&flow, layer);
      } else {
        (void)paper.SetFlow(flow, layer, false);
      }
      return true;
    }
    case kEv11LayerVisible: {
      int32_t layer = 0;
      bool visible = false;
      AEvent.PopEventLayerVisible(layer, visible);
      (void)paper.EventLayerVisible(layer, visible, false);
      ARefresh = true;
      return true;
    }
    case kEv11LayerTrans: {
      int32_t layer = 0, opacity = 0;
      AEvent.PopEventLayerTrans(layer, opacity);
      (void)paper.EventLayerTrans(layer, uint8_t(opacity), false);
      ARefresh = true;
      return true;
    }
    case kEv11LayerMode: {
      int32_t layer = 0, mode = 0;
      AEvent.PopEventLayerMode(layer, mode);
      // A byte that names no raster layer's mode changes nothing.
      if (mode >= 0 && mode < int32_t(LM_PASSTHROUGH))
        (void)paper.EventLayerMode(layer, TLayerMode(mode), false);
      ARefresh = true;
      return true;
    }
    case kEv11LayerVisibleFlip: {
      int32_t layer = 0;
      AEvent.PopEventLayerVisibleFlip(layer);
      (void)paper.orgEventLayerVisibleFlip(layer);
      ARefresh = true;
      return true;
    }
    case kEv11LayerUpsideDown:
    case kEv11LayerMirror:
    case kEv11Layer180:
    case kEv11LayerNegaposi:
    case kEv11LayerClear: {
      int32_t layer = 0;
      switch (code) {
        case kEv11LayerUpsideDown:
          AEvent.PopEventLayerUpsideDown(layer);
          break;
        case kEv11LayerMirror:
          AEvent.PopEventLayerMirror(layer);
          break;
        case kEv11Layer180:
          AEvent.PopEventLayer180(layer);
          break;
        case kEv11LayerNegaposi:
          AEvent.PopEventLayerNegaposi(layer);
          break;
        default:
          AEvent.PopEventLayerClear(layer);
          break;
      }
      (void)paper.orgUndoStock(layer);
      switch (code) {
        case kEv11LayerUpsideDown:
          (void)paper.orgEventLayerUpsideDown(flow, layer, false);
          break;
        case kEv11LayerMirror:
          (void)paper.orgEventLayerMirror(flow, layer, false);
          break;
        case kEv11Layer180:
          (void)paper.orgEventLayer180(flow, layer, false);
          break;
        case kEv11LayerNegaposi:
          (void)paper.orgEventLayerNegaposi(flow, layer, false);
          break;
        default:
          (void)paper.EventLayerClear(flow, layer, false);
          break;
      }
      ARefresh = true;
      return true;
    }
    case kEv11LayerFill: {
      int32_t layer = 0;
      uint8_t c1 = 0, c2 = 0, c3 = 0;
      AEvent.PopEventLayerFill(layer, c1, c2, c3);
      (void)paper.orgUndoStock(layer);
      (void)paper.orgEventLayerFill(flow, layer, ColourOf(c1, c2, c3));
      ARefresh = true;
      return true;
    }
    case kEv11LayerMove: {
      int32_t layer = 0, x = 0, y = 0;
      AEvent.PopEventLayerMove(layer, x, y);
      (void)paper.orgUndoStock(layer);
      (void)paper.orgEventLayerMove(flow, layer, x, y);
      ARefresh = true;
      return true;
    }
    case kEv11LayerRectCut:
    case kEv11LayerRectFill: {
      int32_t layer = 0, x = 0, y = 0, w = 0, h = 0;
      uint8_t c1 = 0, c2 = 0, c3 = 0;
      if (code == kEv11LayerRectCut) {
        AEvent.PopEventLayerRectCut(layer, x, y, w, h);
      } else {
        AEvent.PopEventLayerRectFill(layer, x, y, w, h, c1, c2, c3);
      }
      // The stock grows its box to whole tiles; the refresh keeps the record's.
      sBox stock{{{x, y, w, h}}};
      (void)paper.orgUndoStockPart(layer, stock);
      if (code == kEv11LayerRectCut) {
        (void)paper.EventLayerRectCut(flow, layer, x, y, w, h);
      } else {
        (void)paper.EventLayerRectFill(flow, layer, x, y, w, h, ColourOf(c1, c2, c3));
      }
      RefreshOwnBox(sBox{{{x, y, w, h}}});
      return true;
    }
    case kEv11LayerPolyCut:
    case kEv11LayerPolyFill: {
      // The buffer is sized before the record is popped, so that the pop can fill it; a failed
      // allocation ends playback through fail.
      std::vector<TPoint> points;
      try {
        // The count the measure above found whole in the stream.
        const size_t countAt = at + (code == kEv11LayerPolyCut ? 3 : 6);
        points.resize(PeekCode(bytes, countAt));
      } catch (const std::bad_alloc&) {
        return fail("メモリ不足のため実行できませんでした");
      }
      int32_t layer = 0;
      uint8_t c1 = 0, c2 = 0, c3 = 0;
      int32_t count = 0;
      if (code == kEv11LayerPolyCut) {
        AEvent.PopEventLayerPolyCut(layer, count, points);
      } else {
        AEvent.PopEventLayerPolyFill(layer, c1, c2, c3, count, points);
      }
      int32_t x = 0, y = 0, w = 0, h = 0;
      // The bounds of the popped points serve as both the stock box and the refresh box.
      TPaper::CalcPointsBounds(points.data(), count, x, y, w, h);
      sBox stock{{{x, y, w, h}}};
      (void)paper.orgUndoStockPart(layer, stock);
      // Without a selection manager the stock is still taken and the box refreshed, but the
      // polygon is neither cut nor filled.
      if (TSelectMng* store = paper.Select(); store != nullptr) {
        if (code == kEv11LayerPolyCut) {
          (void)paper.EventLayerPolyCut(flow, layer, *store, points.data(), count);
        } else {
          (void)paper.EventLayerPolyFill(flow, layer, *store, points.data(), count,
                                         ColourOf(c1, c2, c3));
        }
      }
      RefreshOwnBox(sBox{{{x, y, w, h}}});
      return true;
    }
    case kEv11LayerLine: {
      int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      AEvent.PopEventLayerLine(AStroke, x1, y1, x2, y2);
      (void)paper.EventLayerLine(flow, AStroke, x1, y1, x2, y2);
      // The box between the end points leaves out the pen's width (and all
      // of a straight vertical or horizontal line): what the stroke changed
      // is merged with it.
      const sBox ends{{{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)}}};
      RefreshOwnBox(UnionBox(ends, SRectToSBox(paper.LastUpdateRect())));
      return true;
    }
    // The size is checked before the document is created, and a bad size or a failed creation
    // stops playback through fail. In network mode neither happens, but the navigator is still
    // told the size.
    case kEv11EditCreate: {
      int32_t w = 0, h = 0;
      AEvent.PopEventEditCreate(w, h);
      if (!network) {
        if (!IsEv11DocumentSize(uint64_t(w), uint64_t(h))) return fail("画像サイズが不正です");
        if (!paper.LayerCreate(MakeNewFileName(UseDateFileName), flow, int32_t(w), int32_t(h)))
          return fail("メモリ不足のため実行できませんでした");
      }
      tellNavigatorSize();
      ARefresh = true;
      return true;
    }
    case kEv11EditPC: {
      uint8_t c1 = 0, c2 = 0, c3 = 0;
      AEvent.PopEventEditPC(c1, c2, c3);
      if (!network) (void)paper.EventEditPC(ColourOf(c1, c2, c3), false);
      ARefresh = true;
      return true;
    }
    case kEv11EditResize: {
      int32_t w = 0, h = 0, anchor = 0;
      AEvent.PopEventEditResize(w, h, anchor);
      if (!network) {
        // The anchor must be one of the nine grid cells, 0 to 8, and it is passed on through
        // kResizeAnchor; a bad size or anchor stops playback.
        if (!IsEv11DocumentSize(uint64_t(w), uint64_t(h)) || anchor < 0 || anchor >= 9)
          return fail("画像サイズが不正です");
        (void)paper.orgEventEditResize(flow, int32_t(w), int32_t(h), kResizeAnchor[anchor]);
      }
      tellNavigatorSize();
      ARefresh = true;
      return true;
    }
    case kEv11EditReso: {
      int32_t x = 0, y = 0;
      AEvent.PopEventEditReso(x, y);
      if (!network) (void)paper.orgEventEditResolution(flow, int32_t(x), int32_t(y));
      tellNavigatorSize();
      ARefresh = true;
      return true;
    }
    case kEv11EditRotateRight:
    case kEv11EditRotateLeft:
      // Rotates right for kEv11EditRotateRight and left for kEv11EditRotateLeft.
      if (!network) (void)paper.EventEditRotate(flow, code == kEv11EditRotateRight, false);
      tellNavigatorSize();
      ARefresh = true;
      return true;
    // The history is disposed only outside network mode, though the navigator is told the size
    // either way.
    case kEv11EditUndoDispose:
      if (!network) paper.EventEditUndoDispose();
      tellNavigatorSize();
      ARefresh = true;
      return true;
    // Runs in network mode as well, unlike the whole-history dispose above.
    case kEv11EditUndoDisposeIndex: {
      int32_t layer = 0;
      AEvent.PopEventEditUndoDisposeIndex(layer);
      (void)paper.EventEditUndoDisposeIndex(layer);
      tellNavigatorSize();
      ARefresh = true;
      return true;
    }
    case kEv11EditUpsideDown:
    case kEv11EditMirror:
    case kEv11Edit180:
    case kEv11EditNegaPosi:
      if (!network) {
        switch (code) {
          case kEv11EditUpsideDown:
            (void)paper.EventEditUpsideDown(flow, true);
            break;
          case kEv11EditMirror:
            (void)paper.EventEditMirror(flow, true);
            break;
          case kEv11Edit180:
            (void)paper.EventEdit180(flow, true);
            break;
          default:
            (void)paper.EventEditNegaPosi(flow, true);
            break;
        }
      }
      ARefresh = true;
      return true;
    default:
      // The end marker, and any code the player does not know, end the
      // playback.
      ARefresh = true;
      return false;
  }
}
