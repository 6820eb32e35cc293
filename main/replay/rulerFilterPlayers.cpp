// The players' group-0 states (font records, ruler attributes, filter
// images), the filter packets and what the players own.
#include "main/replay/rulerFilterPlayers.h"

#include <cassert>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "main/brush/gradation.h"
#include "main/brush/stroke.h"
#include "main/events/eventFilterRecords.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/filters/blurReplay.h"
#include "main/filters/cloudsReplay.h"
#include "main/filters/distortReplay.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterWindow.h"
#include "main/filters/floorReplay.h"
#include "main/filters/kernelReplay.h"
#include "main/filters/legacyReplay.h"
#include "main/filters/lightingReplay.h"
#include "main/filters/motionBlur.h"
#include "main/filters/motionBlurReplay.h"
#include "main/filters/noiseReplay.h"
#include "main/filters/secondGenDistortReplay.h"
#include "main/filters/secondGenTilesReplay.h"
#include "main/filters/secondGenReplay.h"
#include "main/filters/selectionTransformReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/presets/gradSetFile.h"
#include "main/text/textData.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/raster/layerMode.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/replay/playCursorScope.h"

namespace {

// The filter group whose codes 40 and 99 are the floor filter, which
// consumes the texture images.
constexpr uint8_t kFilterGroupComplex = 38;
// Codes 40 and 99 of group 38 select the floor filter, which takes the kept textures whenever its
// packet plays.
constexpr uint8_t kFilterFloor = 40;
constexpr uint8_t kFilterFloor2 = 99;
// The state codes of the floor filter's two texture images.
constexpr uint8_t kFilterImage0 = 128;
// State codes 128 and 129 fill playTC0_ and playTC1_ respectively. The floor filter then uses them
// as texture 0 and texture 1.
constexpr uint8_t kFilterImage1 = 129;
// A floor whose record names a texture no image brought.
constexpr const char* kMsgFloorTextureMissing =
    "再生に必要な画像オブジェクトが不足しています (38, 99)";

}  // namespace

// Keeps references only, so the document and its recorder must outlive the players.
CRulerFilterPlayers::CRulerFilterPlayers(TPaper& paper, CEventMngr& mngr)
    : paper_(paper), mngr_(mngr) {}

CRulerFilterPlayers::~CRulerFilterPlayers() = default;

// CPaperEventPlayer sends group-0 codes here when this returns true and does not treat them as
// brush states. These are the same nine codes that the switch in playStatePacket handles, so a
// code added to one list needs to be added to the other.
bool CRulerFilterPlayers::IsRulerFilterStateCode(uint8_t code) {
  switch (code) {
    case escFontAttrA:
    case escFontText:
    case escFontAttr:
    case escCreateTextLayer:
    case escTextData:
    case escTextChar:
    case escRulerAttr:
    case kFilterImage0:
    case kFilterImage1:
      return true;
    default:
      return false;
  }
}

// Drops both kept textures, so a filter image from one play cannot reach a floor filter in a later
// play.
void CRulerFilterPlayers::freePlayObjects() {
  playTC0_.reset();
  playTC1_.reset();
}

// The valid range runs from 0 up to the ruler count, with the count itself excluded. The 64-bit
// parameter lets wide values be compared without narrowing them first.
bool CRulerFilterPlayers::isRulerIndex(int64_t idx) const {
  return idx >= 0 && idx < paper_.getRulerCount();
}

// Writes through cur_, so it can be called only while a play call's CPlayCursorScope holds a
// cursor.
void CRulerFilterPlayers::raise(std::initializer_list<eEvPlayUpdtFlag> flags) {
  for (eEvPlayUpdtFlag f : flags)
    cur_->updt.include(f);
}

// Raises the flags only when played is true, and passes played back so callers can return the
// result directly.
bool CRulerFilterPlayers::raiseIf(bool played, std::initializer_list<eEvPlayUpdtFlag> flags) {
  if (played) raise(flags);
  return played;
}

// ---------------------------------------------------------------------------
// Group 0

bool CRulerFilterPlayers::playStatePacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupState) return false;
  // Without a state cache no group-0 state can be kept, so the packet fails.
  SEvStateCache* cache = getStateCache(mngr_);
  if (cache == nullptr) return false;
  const CEventPacketReader rd(mngr_, pkt);
  // The font records are only kept: the text fills and selections that
  // follow them replay from their coverage images, and text layers from the
  // character records (47), which carry their own fonts and outlines.
  switch (pkt.hdr.code) {
    case escFontAttrA: {
      SEvFontAttrA r;
      if (!readStateRecord(rd, r)) return false;
      cache->fontAttrA = r;
      cur_->markState(enbFontAttr);
      return true;
    }
    case escFontAttr: {
      SEvFontAttr r;
      if (!readStateRecord(rd, r)) return false;
      cache->fontAttr = r;
      cur_->markState(enbFontAttr);
      return true;
    }
    // The text is read into a local first, so a failed read leaves the cached font text as it was.
    case escFontText: {
      std::u16string text;
      if (!readFontText(rd, text)) return false;
      try {
        cache->fontText = std::move(text);
      } catch (const std::bad_alloc&) {
        return false;
      }
      cur_->markState(enbFontText);
      return true;
    }
    // The index is not checked here; each ruler packet that uses the attribute checks it with
    // isRulerIndex.
    case escRulerAttr: {
      // Kept as recorded; each ruler packet checks the index it uses.
      SEvRulerAttr r;
      if (!readStateRecord(rd, r)) return false;
      cache->rulerAttr = r;
      cur_->markState(enbRulerAttr);
      return true;
    }
    // Each image replaces the texture kept for its code, whatever was kept there before.
    case kFilterImage0:
      return playFilterImage(rd, playTC0_);
    case kFilterImage1:
      return playFilterImage(rd, playTC1_);
    case escCreateTextLayer:
      return playCreateTextLayer(rd);
    case escTextData:
      return playTextData(rd, *cache);
    case escTextChar:
      return playTextChar(rd, *cache);
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Text layers

bool CRulerFilterPlayers::playCreateTextLayer(const CEventPacketReader& rd) {
  // The new layer is added through the flow image and then marked as a text layer.
  SEvCreateTextLayer r;
  if (!readStateRecord(rd, r)) return false;
  using detail::documentPlayers::IsPlayedSide;
  // A new layer goes at most directly above the top one.
  if (r.idx > paper_.getLayerCount() || r.blendMode >= LM_MAX_NUM || !IsPlayedSide(r.width) ||
      !IsPlayedSide(r.height))
    return false;
  if (!paper_.eventLayerAdd(&paper_.FlowImage(), r.idx, r.width, r.height,
                            TLayerMode(r.blendMode), r.opacity, true, false))
    return false;
  // The layer type is set on whichever layer is active after the add.
  CLayerData* layer = paper_.getActiveLayerData();
  if (layer == nullptr) return false;
  layer->SetLayerType(ltText);
  raise({updtLayerWin});
  cur_->markState(enbTextLayer);
  return true;
}

// The record is cached before it is checked. playTextChar later reads its idx and mask from this
// cache to find the layer and list that characters go into.
bool CRulerFilterPlayers::playTextData(const CEventPacketReader& rd, SEvStateCache& cache) {
  SEvTextData r;
  if (!readStateRecord(rd, r)) return false;
  cache.textData = r;
  CLayerData* layer = paper_.getLayerData(r.idx);
  if (layer == nullptr || r.align > taRight) return false;
  const bool mask = r.mask != 0;
  // The position and box are captured before initTextParam runs, so that they can be put back
  // below when resv2 is 1.
  const TPoint pos = layer->textDstPos();
  const sBox box = layer->textBox();
  (void)paper_.initTextParam(r.idx, mask);
  try {
    // A non-zero mask selects the mask list; otherwise the text list is used. A missing list is
    // made, handed to the layer, and then set up through the pointer taken before the move.
    TFontList* list = mask ? layer->textMaskList() : layer->textList();
    if (list == nullptr) {
      auto made = std::make_unique<TFontList>();
      list = made.get();
      if (mask)
        (void)layer->setTextMaskList(std::move(made));
      else
        (void)layer->setTextList(std::move(made));
    }
    // The earlier check against taRight keeps this cast within the alignment values.
    list->FAlign = TTextAlignType(r.align);
    list->FVert = r.vert != 0;
    list->FMask = mask;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Version 1 of the editor's start keeps the layer's text where it was.
  if (r.resv2 == 1) {
    layer->setTextDstPos(pos);
    layer->setTextBox(box);
  }
  cur_->markState(enbFontAttr);
  return true;
}

// Each character record becomes one edit item. It is added to the layer and list that the last
// text-data record cached, and a refresh is raised.
bool CRulerFilterPlayers::playTextChar(const CEventPacketReader& rd, const SEvStateCache& cache) {
  SEvTextChar ch;
  if (!readTextChar(rd, ch)) return false;
  std::unique_ptr<TEditTextData> item = EditTextFromEvChar(ch);
  if (item == nullptr) return false;
  if (!paper_.eventAddText(cache.textData.idx, std::move(item), cache.textData.mask != 0))
    return false;
  raise({updtRefresh});
  cur_->markState(enbFontText);
  return true;
}

// ---------------------------------------------------------------------------
// Filters

namespace {

// The recorded program versions up to this one passed no transparency lock:
// their filters replay with it off.
constexpr int32_t kLastVersionWithoutFilterLock = 206;

// The parameter words of the groups 32 to 35.
int32_t FilterWords(uint8_t AGroup) {
  // Gives the number of 4-byte parameter words that follow the 4-byte head: 0, 2, 4 or 6. Any
  // other group gives -1, and the packet is then rejected.
  switch (AGroup) {
    case kEvGroupFilter0:
      return 0;
    case kEvGroupFilter2:
      return 2;
    case kEvGroupFilter4:
      return 4;
    case kEvGroupFilter6:
      return 6;
    default:
      return -1;
  }
}

bool NotZero(uint8_t AByte) {
  return AByte != 0;
}

}  // namespace

// Records from program versions up to 206 always replay without the lock. Later records use the
// layer's MaskProtected state, and a missing layer counts as unlocked.
bool CRulerFilterPlayers::filterLock(int32_t AIndex) const {
  if (mngr_.getRecordedVersion() <= kLastVersionWithoutFilterLock) return false;
  const CLayerData* layer = paper_.getLayerData(AIndex);
  return layer != nullptr && layer->MaskProtected();
}

// Takes the layer's rectangle before the filter runs, clipped to the mask when a mask image is
// active and enabled, and then prepares the flow image for that layer. The return value says
// whether a rectangle existed.
bool CRulerFilterPlayers::beginFilter(int32_t AIndex, sRect& AFirst) {
  AFirst = sRect{};
  const bool clip = paper_.hasActiveMaskImage() && paper_.isMaskEnable();
  const bool have = paper_.calcLayerRect(AIndex, AFirst, clip);
  (void)paper_.SetFlow(paper_.FlowImage(), AIndex, false);
  return have;
}

// With rectangles both before and after, the two are joined. With only the after rectangle, that
// one is used. With only the before rectangle, that one is used. With neither, r stays the zeroed
// rectangle, x1 > x0 fails and no update rectangle is set. A refresh is raised in every case.
void CRulerFilterPlayers::endFilter(int32_t AIndex, const sRect& AFirst, bool AHadFirst) {
  const bool clip = paper_.hasActiveMaskImage() && paper_.isMaskEnable();
  sRect r{};
  if (paper_.calcLayerRect(AIndex, r, clip)) {
    if (AHadFirst) SRectUnion(r, AFirst);
  } else {
    r = AFirst;
  }
  if (AHadFirst || r.x1 > r.x0) paper_.SetLastUpdateRect(r);
  raise({updtRefresh});
}

// Falls back to the owned headless window when no window is set or when the set window belongs to
// another document.
IFilterWindow& CRulerFilterPlayers::filterWindow() {
  // A window of another document would filter that one.
  if (window_ == nullptr || &window_->paper() != &paper_) {
    assert(window_ == nullptr);
    return headless_;
  }
  return *window_;
}

// Handles groups 32 to 35. Each packet has the layer index (u16 at 0) and a second u16 (at 2),
// then the group's words.
bool CRulerFilterPlayers::playFilterPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  const int32_t words = FilterWords(pkt.hdr.group);
  if (words < 0) return false;
  const CEventPacketReader rd(mngr_, pkt);
  uint16_t idx16 = 0;
  uint16_t midx = 0;
  // Zeroed so that the words beyond a group's count reach the players as 0.
  LDATA d[6] = {};
  if (!rd.readU16(0, idx16) || !rd.readU16(2, midx)) return false;
  // For a group with four words, the words are read at offsets 4, 8, 12 and 16; the first failed
  // read rejects the packet.
  for (int32_t i = 0; i < words; ++i)
    if (!rd.readI32(uint32_t(4 + 4 * i), d[i].all)) return false;
  const int32_t idx = idx16;

  sRect first{};
  // beginFilter runs before the filter and endFilter after it, whatever the filter's result, so
  // the update rectangle and the refresh follow even a failed filter.
  const bool hadFirst = beginFilter(idx, first);
  bool played = false;
  try {
    // An allocation failure inside a filter becomes a false result, and endFilter still runs.
    played = playFilterCode(pkt.hdr.group, pkt.hdr.code, idx, d);
  } catch (const std::bad_alloc&) {
    played = false;
  }
  endFilter(idx, first, hadFirst);
  return played;
}

// Every player receives the same flow image, a null out pointer and a false rec flag. The words
// are passed on as the code's signature needs: raw, as floats, bundled into sFltObj records, or as
// single-byte flags.
bool CRulerFilterPlayers::playFilterCode(uint8_t AGroup, uint8_t ACode, int32_t AIndex,
                                         const LDATA (&d)[6]) {
  IFilterWindow& window = filterWindow();
  TFlowImage& flow = paper_.FlowImage();
  CBlockVMTC* out = nullptr;
  const bool rec = false;
  switch (AGroup) {
    case kEvGroupFilter0:
      switch (ACode) {
        case kFltCodeLegacySharpen:
          return playLegacySharpen(window, flow, AIndex, out, rec);
        case kFltCodeLegacySharpenMore:
          return playLegacySharpenMore(window, flow, AIndex, out, rec);
        case kFltCodeLegacyGrayscale:
          return playLegacyGrayscale(window, flow, AIndex, out, rec);
        case kFltCodeInvert:
          return playFilterInvert(window, flow, AIndex, out, rec);
        case kFltCodeGrayscale:
          return playFilterGrayscale(window, flow, AIndex, out, rec);
        case kFltCodeSharpen:
          return playFilterSharpen(window, flow, AIndex, out, rec);
        case kFltCodeSharpenMore:
          return playFilterSharpenMore(window, flow, AIndex, out, rec);
        // This older code draws with the active stroke's colour, so it fails when there is no
        // active stroke.
        case kFltCodeLuminanceToAlphaOld: {
          const TStroke* stroke = paper_.getActiveStroke();
          if (stroke == nullptr) return false;
          return playLuminanceToAlphaOld(window, flow, AIndex, out, rec, stroke->m_drawColor);
        }
        case kFltCodeFindEdges:
          return playFilterFindEdges(window, flow, AIndex, out, rec);
        case kFltCodeSolarize:
          return playFilterSolarize(window, flow, AIndex, out, rec);
        case kFltCodeBlurOld:
          // The old and the current blur codes share one player, told apart by the bool.
          return playFilterBlur(window, flow, AIndex, out, rec, false);
        case kFltCodeBlur:
          return playFilterBlur(window, flow, AIndex, out, rec, true);
        case kFltCodeBlurMoreOld:
          return playFilterBlurMore(window, flow, AIndex, out, rec, false);
        case kFltCodeBlurMore:
          return playFilterBlurMore(window, flow, AIndex, out, rec, true);
        case kFltCodeFlipHorizontal:
          return playFilterFlipHorizontal(window, flow, AIndex, out, rec);
        case kFltCodeFlipVertical:
          return playFilterFlipVertical(window, flow, AIndex, out, rec);
        case kFltCodeRotate180:
          return playFilterRotate180(window, flow, AIndex, out, rec);
        default:
          return false;
      }
    case kEvGroupFilter2:
      switch (ACode) {
        case kFltCodeLegacyMotionBlur:
          return playLegacyMotionBlur(window, flow, AIndex, out, rec, d[0]._float, d[1]._float,
                                      filterLock(AIndex));
        case kFltCodeLegacyBrightnessContrast:
          return playLegacyBrightnessContrast(window, flow, AIndex, out, rec, d[0], d[1]);
        case kFltCodeLegacyGaussianBlur:
          return playLegacyGaussianBlur(window, flow, AIndex, out, rec, d[0]);
        case kFltCodeLegacyPosterize:
          return playLegacyPosterize(window, flow, AIndex, out, rec, d[0]);
        case kFltCodeLegacySharpenCustom:
          return playLegacySharpenCustom(window, flow, AIndex, out, rec, d[0]._float);
        case kFltCodeLegacyNoise:
          return playLegacyNoise(window, flow, AIndex, out, rec, d[0], d[1]);
        case kFltCodeLegacyMosaic:
          return playLegacyMosaic(window, flow, AIndex, out, rec, d[0], filterLock(AIndex));
        case kFltCodeLegacyEmboss:
          return playLegacyEmboss(window, flow, AIndex, out, rec, d[0], d[1]);
        case kFltCodeMotionBlur:
          return playFilterMotionBlur(window, flow, AIndex, out, rec, d[0], d[1],
                                      filterLock(AIndex));
        case kFltCodePosterize:
          return playFilterPosterize(window, flow, AIndex, out, rec, d[0]);
        case kFltCodeRadialBlur:
          return playFilterRadialBlur(window, flow, AIndex, out, rec, d[0], d[1]);
        case kFltCodeThreshold:
          return playFilterThreshold(window, flow, AIndex, out, rec, sFltObj2{d[0], d[1]});
        case kFltCodeSharpenCustom:
          return playFilterSharpenCustom(window, flow, AIndex, out, rec, d[0]);
        case kFltCodeLuminanceToAlpha:
          // Only the first byte of the second word is used as the flag.
          return playLuminanceToAlpha(window, flow, AIndex, out, rec, d[0], NotZero(d[1].b0));
        case kFltCodeGaussianBlurOld:
          return playFilterGaussianBlurOld(window, flow, AIndex, out, rec, d[0], d[1]);
        case kFltCodeGaussianBlur:
          return playFilterGaussianBlur(window, flow, AIndex, out, rec, d[0], d[1]);
        case kFltCodeMosaic:
          return playFilterMosaic(window, flow, AIndex, out, rec, d[0], filterLock(AIndex));
        case kFltCodeMedian:
          return playFilterMedian(window, flow, AIndex, out, rec, sFltObj2{d[0], d[1]});
        case kFltCodeRotateOld:
          return playFilterRotate(window, flow, AIndex, out, rec, d[0], d[1], filterLock(AIndex));
        case kFltCodeRotate:
          return playFilterRotate2(window, flow, AIndex, out, rec, d[0], d[1], filterLock(AIndex));
        case kFltCodePolarCoordinatesOld:
          return playFilterPolarCoordinatesOld(window, flow, AIndex, out, rec, d[0],
                                               filterLock(AIndex));
        case kFltCodePolarCoordinates:
          return playFilterPolarCoordinates(window, flow, AIndex, out, rec, d[0],
                                            filterLock(AIndex));
        case kFltCodeTwirl:
          return playFilterTwirl(window, flow, AIndex, out, rec, d[0], d[1]);
        case kFltCodeWaveOld:
          // The three wave codes share one player and pass variants 0, 1 and 2.
          return playFilterWave(window, flow, AIndex, out, rec, d[0], d[1], 0);
        case kFltCodeWaveOld2:
          return playFilterWave(window, flow, AIndex, out, rec, d[0], d[1], 1);
        case kFltCodeWave:
          return playFilterWave(window, flow, AIndex, out, rec, d[0], d[1], 2);
        default:
          return false;
      }
    case kEvGroupFilter4:
      switch (ACode) {
        case kFltCodeLegacyRadialBlur:
          return playLegacyRadialBlur(window, flow, AIndex, out, rec, d[0], d[1], d[2],
                                      filterLock(AIndex));
        case kFltCodeLegacyTiles:
          // The four words are turned into the older tiles record before the call.
          return playLegacyTiles(window, flow, AIndex, out, rec,
                                 TilesOldRecord(d[0], d[1], d[2], d[3]));
        case kFltCodeLegacyHueSaturation:
          return playLegacyHueSaturation(window, flow, AIndex, out, rec, d[0], d[1], d[2]);
        case kFltCodeLegacyTwist:
          return playLegacyTwist(window, flow, AIndex, out, rec, d[0], d[1], d[2], d[3]);
        // Both colour balance codes go to the same player with the same three words.
        case kFltCodeColorBalanceGamma:
        case kFltCodeColorBalance:
          return playLegacyColorBalance(window, flow, AIndex, out, rec, d[0], d[1], d[2]);
        case kFltCodeHueSaturationOld:
          return playFilterHueSaturationOld(window, flow, AIndex, out, rec, d[0], d[1], d[2],
                                            NotZero(d[3].b0), NotZero(d[3].b1));
        case kFltCodeHueSaturation:
          return playFilterHueSaturation(window, flow, AIndex, out, rec, d[0], d[1], d[2],
                                         NotZero(d[3].b0), NotZero(d[3].b1));
        case kFltCodeBrightnessContrast:
          return playFilterBrightnessContrast(window, flow, AIndex, out, rec, d[0], d[1],
                                              NotZero(d[2].b0));
        case kFltCodeEmboss:
          return playFilterEmboss(window, flow, AIndex, out, rec, d[0], d[1], d[2]);
        case kFltCodeTiles:
          return playFilterTiles(window, flow, AIndex, out, rec, sFltObj4{d[0], d[1], d[2], d[3]});
        case kFltCodeNoise:
          return playFilterNoise(window, flow, AIndex, out, rec, d[0], d[1], d[2]);
        case kFltCodeColorHalftone:
          return playFilterColorHalftone(window, flow, AIndex, out, rec,
                                         sFltObj4{d[0], d[1], d[2], d[3]});
        case kFltCodeDiffuse:
          return playFilterDiffuse(window, flow, AIndex, out, rec, d[0], d[1], d[2], d[3],
                                   filterLock(AIndex));
        case kFltCodeScaleOld:
          return playFilterScale(window, flow, AIndex, out, rec, d[0], d[1], d[2],
                                 filterLock(AIndex));
        case kFltCodeScale:
          return playFilterScale2(window, flow, AIndex, out, rec, d[0], d[1], d[2],
                                  filterLock(AIndex));
        case kFltCodeClouds:
          return playFilterClouds(window, flow, AIndex, out, rec, sFltObj4{d[0], d[1], d[2], d[3]});
        case kFltCodePlasma:
          return playFilterPlasma(window, flow, AIndex, out, rec, sFltObj4{d[0], d[1], d[2], d[3]});
        default:
          return false;
      }
    case kEvGroupFilter6:
      switch (ACode) {
        case kFltCodeLegacyLevels:
          return playLegacyLevels(window, flow, AIndex, out, rec, d[0], d[1], d[2], d[3], d[4]);
        case kFltCodeLegacyWave:
          return playLegacyWave(window, flow, AIndex, out, rec, d[0], d[1], d[2], d[3], d[4]);
        case kFltCodeLegacyClouds:
          return playLegacyCloudsRocks(window, flow, AIndex, out, rec, d[0], d[1], d[2], d[3], d[4]);
        case kFltCodeLegacyRocks:
          return playLegacyCloudsRocks2(window, flow, AIndex, out, rec, d[0], d[1], d[2], d[3], d[4]);
        case kFltCodeLevels:
          // The first byte of the sixth word is passed as a flag after the five level words.
          return playFilterLevels(window, flow, AIndex, out, rec, d[0], d[1], d[2], d[3], d[4],
                                  NotZero(d[5].b0));
        case kFltCodeCloudsRocks:
          return playFilterCloudsRocks(window, flow, AIndex, out, rec,
                                       sFltObj6{d[0], d[1], d[2], d[3], d[4], d[5]});
        default:
          return false;
      }
    default:
      return false;
  }
}

// Handles group 38. Its head carries lengths, a count and eight parameter words, followed by the
// code's own data.
bool CRulerFilterPlayers::playFilterComplexPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kFilterGroupComplex) return false;
  // The floor filter consumes its textures whether or not it runs.
  const bool floor = pkt.hdr.code == kFilterFloor || pkt.hdr.code == kFilterFloor2;
  std::unique_ptr<TMTC> tex0, tex1;
  // The textures are moved out before the head is read, so every floor packet, including one that
  // fails, leaves both slots empty.
  if (floor) {
    tex0 = std::move(playTC0_);
    tex1 = std::move(playTC1_);
  }
  const CEventPacketReader rd(mngr_, pkt);
  SEvFilterComplex head;
  // The head holds the layer at 0, select at 2, allLen at 4, count at 6, eachLen at 8, resv0 at 10
  // and resv1 at 14, followed by data0 to data7 at 18 to 46.
  bool ok = rd.readU16(0, head.layer) && rd.readU16(2, head.select) &&
            rd.readU16(4, head.allLen) && rd.readU16(6, head.count) &&
            rd.readU16(8, head.eachLen) && rd.readU32(10, head.resv0) &&
            rd.readU32(14, head.resv1);
  LDATA* words[8] = {&head.data0, &head.data1, &head.data2, &head.data3,
                     &head.data4, &head.data5, &head.data6, &head.data7};
  for (uint32_t i = 0; ok && i < 8; ++i)
    ok = rd.readI32(18 + 4 * i, words[i]->all);
  if (!ok) return false;
  const int32_t idx = head.layer;

  sRect first{};
  const bool hadFirst = beginFilter(idx, first);
  bool played = false;
  try {
    // Each code is compared on its own. A code that matches none of them leaves played false,
    // although beginFilter and endFilter still run.
    if (pkt.hdr.code == kFltCodeGradientMap) played = playGradientMap(rd, head, idx);
    if (pkt.hdr.code == kFltCodeCustom) played = playCustom(rd, head, idx);
    if (pkt.hdr.code == kFltCodeLighting) played = playLighting(rd, head, idx);
    if (pkt.hdr.code == kFltCodeLegacyLighting) played = playLightingOld(rd, head, idx);
    if (floor) played = playFloor(rd, head, idx, std::move(tex0), std::move(tex1));
  } catch (const std::bad_alloc&) {
    played = false;
  }
  endFilter(idx, first, hadFirst);
  return played;
}

// The floor's 63 parameter bytes after the head; the textures the images
// before it brought, or ones made from the layer for those that are missing.
bool CRulerFilterPlayers::playFloor(const CEventPacketReader& rd, const SEvFilterComplex& AHead,
                                    int32_t AIndex, std::unique_ptr<TMTC> ATex0,
                                    std::unique_ptr<TMTC> ATex1) {
  // Both lengths must equal the 63-byte floor record; otherwise the packet fails, with the
  // textures already consumed.
  if (AHead.allLen != SFltFloorParam::kSize || AHead.eachLen != SFltFloorParam::kSize)
    return false;
  const uint32_t at = SEvFilterComplex::kSize;
  SFltFloor floor;
  InitFltFloor(floor);
  SFltFloorParam& f = floor.sfloor;
  // The offsets run from 0 to 62. Colours are read byte by byte in B, G, R, A order, and resv4
  // covers the last four bytes.
  const bool read =
      rd.readI32(at + 0, f.x) && rd.readF32(at + 4, f.y) && rd.readI32(at + 8, f.z) &&
      rd.readF32(at + 12, f.head) && rd.readF32(at + 16, f.pitch) &&
      rd.readF32(at + 20, f.bank) && rd.readI32(at + 24, f.eye2scr) &&
      rd.readI32(at + 28, f.skyheight) && rd.readI32(at + 32, f.alpha) &&
      rd.readU8(at + 36, f.farcol.B) && rd.readU8(at + 37, f.farcol.G) &&
      rd.readU8(at + 38, f.farcol.R) && rd.readU8(at + 39, f.farcol.A) &&
      rd.readU8(at + 40, f.useOrgPic) && rd.readU8(at + 41, f.clear) &&
      rd.readU8(at + 42, f.texEnbFlag) && rd.readU8(at + 43, f.texTypeFlag) &&
      rd.readU8(at + 44, f.drawfar) && rd.readU8(at + 45, f.version) &&
      rd.readU8(at + 46, f.maxfar) && rd.readU16(at + 47, f.tex0w) &&
      rd.readU16(at + 49, f.tex0h) && rd.readU16(at + 51, f.tex1w) &&
      rd.readU16(at + 53, f.tex1h) && rd.readU32(at + 55, f.resv3) &&
      rd.readU32(at + 59, f.resv4);
  if (!read) return false;

  // A texture the record names whose image did not come is reported; the
  // replay goes on with one made from the layer.
  if ((FloorTexture1Enabled(f) && ATex0 == nullptr) ||
      (FloorTexture2Enabled(f) && ATex1 == nullptr))
    ShowWarning(kMsgFloorTextureMissing);
  std::unique_ptr<TMTC> substitute;
  // One substitute is made from the layer's filter rectangle whenever either texture is missing.
  // If both are missing, both slots share it.
  if (ATex0 == nullptr || ATex1 == nullptr) {
    const CLayerData* layer = paper_.getLayerData(AIndex);
    sRect r{};
    if (layer == nullptr || !GetFilterRect(*layer, paper_.getActiveMaskData(), r)) return false;
    substitute = MakeFloorSubstitute(paper_.FlowImage().Image(), r, f.version);
    if (substitute == nullptr) return false;
  }
  // Texture 0 takes its dpi from data0.w0, and texture 1 from data0.w1.
  floor.stex[0].tc = ATex0 != nullptr ? ATex0.get() : substitute.get();
  floor.stex[0].dpi = AHead.data0.w0;
  floor.stex[1].tc = ATex1 != nullptr ? ATex1.get() : substitute.get();
  floor.stex[1].dpi = AHead.data0.w1;
  IFilterWindow& window = filterWindow();
  CBlockVMTC* out = nullptr;
  return playFloorByVersion(window, paper_.FlowImage(), AIndex, out, false, floor);
}

// The gradation the event carries after its head, read back as the gradation
// record it was written as, in place in the stream when it lies in one
// segment. The gradation must be one the recorder could have written and
// the preset loader would take: packed, as many stops as data0 says, and
// repeated at least once.
bool CRulerFilterPlayers::playGradientMap(const CEventPacketReader& rd,
                                          const SEvFilterComplex& AHead, int32_t AIndex) {
  // Exactly one item is allowed, and its length must equal the non-zero total length.
  if (AHead.count != 1 || AHead.allLen != AHead.eachLen || AHead.allLen == 0) return false;
  // view gives a pointer only when the bytes lie in one segment of the stream. Otherwise they are
  // copied once into joined, which must outlive the stream below.
  const uint8_t* bytes = rd.view(SEvFilterComplex::kSize, AHead.allLen);
  std::vector<uint8_t> joined;
  if (bytes == nullptr) {
    // Across two segments of the stream: joined once.
    joined.resize(AHead.allLen);
    if (!rd.read(SEvFilterComplex::kSize, joined.data(), AHead.allLen)) return false;
    bytes = joined.data();
  }
  // Only read from: the stream never writes into the recorder's memory.
  CFixedMemStream stream(const_cast<uint8_t*>(bytes), AHead.allLen);
  // The gradation is read into a group of 16 slots.
  CColorSlotGroup stops(16);
  SGradAttr attr{};
  // Any non-zero result from ReadGradChunk rejects the packet.
  if (ReadGradChunk(stream, stops, attr) != 0) return false;
  // With data0 = 3, the highest slot index must be 2. The group must also be packed, and the
  // repeat count must be at least 1.
  if (!stops.refresh() || !stops.isPacked() || stops.getSlotMaxIdx() + 1 != AHead.data0.all ||
      attr.gradRepCnt < 1)
    return false;
  IFilterWindow& window = filterWindow();
  CBlockVMTC* out = nullptr;
  // The first byte of data1 is passed as the gradient map's flag.
  return playFilterGradientMap(window, paper_.FlowImage(), AIndex, out, false, stops, attr,
                               AHead.data1.b0 != 0, filterLock(AIndex));
}

// The one kernel the event carries after its head.
bool CRulerFilterPlayers::playCustom(const CEventPacketReader& rd, const SEvFilterComplex& AHead,
                                     int32_t AIndex) {
  // Both lengths must equal exactly one kernel record.
  if (AHead.count != 1 || AHead.eachLen != kFltCustomSize || AHead.allLen != kFltCustomSize)
    return false;
  SFltCustom kernel{};
  // The kernel bytes are copied as they stand into the zeroed record.
  if (!rd.read(SEvFilterComplex::kSize, &kernel, kFltCustomSize)) return false;
  IFilterWindow& window = filterWindow();
  CBlockVMTC* out = nullptr;
  return playFilterCustom(window, paper_.FlowImage(), AIndex, out, false, kernel);
}

// The one light the event carries after its head.
bool CRulerFilterPlayers::playLighting(const CEventPacketReader& rd, const SEvFilterComplex& AHead,
                                       int32_t AIndex) {
  if (AHead.count != 1 || AHead.eachLen != kFltLightSize || AHead.allLen != kFltLightSize)
    return false;
  SFltLight light{};
  if (!rd.read(SEvFilterComplex::kSize, &light, kFltLightSize)) return false;
  // All eight head words are copied and passed along with the light.
  const LDATA words[8] = {AHead.data0, AHead.data1, AHead.data2, AHead.data3,
                          AHead.data4, AHead.data5, AHead.data6, AHead.data7};
  IFilterWindow& window = filterWindow();
  CBlockVMTC* out = nullptr;
  return playFilterLighting(window, paper_.FlowImage(), AIndex, out, false, words, light);
}

// The one light of the older lighting after its head, with the ambient
// colour (data0) and brightness (data1).
bool CRulerFilterPlayers::playLightingOld(const CEventPacketReader& rd,
                                          const SEvFilterComplex& AHead, int32_t AIndex) {
  if (AHead.count != 1 || AHead.eachLen != kFltLightSize || AHead.allLen != kFltLightSize)
    return false;
  SFltLight light{};
  if (!rd.read(SEvFilterComplex::kSize, &light, kFltLightSize)) return false;
  IFilterWindow& window = filterWindow();
  CBlockVMTC* out = nullptr;
  // Passes the single light as a pointer with a count of 1, then the ambient colour (data0) and
  // brightness (data1).
  return playLegacyLighting(window, paper_.FlowImage(), AIndex, out, false, &light, 1, AHead.data0,
                            AHead.data1);
}

// The image replaces the one kept for its code; its name and header are not
// kept.
bool CRulerFilterPlayers::playFilterImage(const CEventPacketReader& rd,
                                          std::unique_ptr<TMTC>& slot) {
  // A packet that fails to read leaves the slot unchanged. One that reads replaces and frees the
  // previous texture.
  SPlayedImage img;
  if (!readImagePacket(rd, img)) return false;
  slot = std::move(img.image);
  return true;
}
