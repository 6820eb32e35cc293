// The players of ruler packets (group 14), of the group-0 states that ruler,
// text and filter packets read (the ruler attributes, the font records, the
// filters' texture images) and of filter packets (groups 32 to 35 and 38):
// each reads its packet's body and calls the document operation that
// recorded it, with the record flag off.
//
// Every field is read inside the packet's body; a ruler index, whether the
// ruler attributes' or one the packet carries, is checked against the
// document before anything is called, so a damaged packet fails with the
// document as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "main/events/eventMngr.h"
#include "main/events/eventFilterRecords.h"
#include "main/events/eventPlayCursor.h"
#include "main/filters/filterWindow.h"
#include "main/raster/cellBits.h"
#include "main/raster/geomRecords.h"

class TPaper;
class TMTC;
class CEventPacketReader;
struct SEvRulerAttr;
struct SEvStateCache;

class CRulerFilterPlayers {
 public:
  CRulerFilterPlayers(TPaper& paper, CEventMngr& mngr);
  ~CRulerFilterPlayers();
  CRulerFilterPlayers(const CRulerFilterPlayers&) = delete;
  CRulerFilterPlayers& operator=(const CRulerFilterPlayers&) = delete;

  // The state codes these players take: the font records 32 to 34, the text
  // codes 35, 46 and 47, the ruler attributes 80 and the filter images 128
  // and 129.
  [[nodiscard]] static bool IsRulerFilterStateCode(uint8_t code);

  [[nodiscard]] bool playStatePacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playRulerPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  // Groups 32 to 35: the filter's parameters by the group's width, handed to
  // the filter's replay entry; a filter with a transparency lock takes the
  // layer's lock from records of versions after 2.06 and none from older
  // ones. Group 38: filters with a parameter block of their own; the
  // gradient map (54) reads its gradation back from the block. Whether the
  // filter ran or not, once the head was read the document's last update
  // rectangle covers the layer before and after it and the view refreshes.
  // A short body, a block whose sizes do not match its filter and a code
  // without a filter fail. Code 52 takes the drawing colour of the stroke
  // that paints while the record plays; without one it fails.
  // The floor (group 38 codes 40 and 99) takes the texture images kept
  // before it and frees them whether it runs or not; a texture its record
  // names but no image brought is reported and made from the layer.
  [[nodiscard]] bool playFilterPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playFilterComplexPacket(const SEventPacket& pkt, SEvPlayCursor& cur);

  // The window the filters of the record run in (not owned; it must outlive
  // its installation and show this document); nullptr: none, the headless
  // window. A window shows the hourglass while a filter runs, renders and
  // repaints its view where a replayed filter refreshes it, and reports a
  // filter's failure in its own boxes.
  void SetFilterWindow(IFilterWindow* AWindow) { window_ = AWindow; }

  // The texture images of the next floor filter (state codes 128 and 129);
  // nullptr while none is held.
  [[nodiscard]] const TMTC* playTC0() const { return playTC0_.get(); }
  [[nodiscard]] const TMTC* playTC1() const { return playTC1_.get(); }
  // Frees both texture images: playback ends or starts again.
  void freePlayObjects();

 private:
  bool playFilterImage(const CEventPacketReader& rd, std::unique_ptr<TMTC>& slot);

  // The text layer made (35): a layer at most directly above the top one,
  // of a played size and a known blend mode. The text layer the next text
  // packets apply to (46): the layer must exist; its list (or mask list)
  // begins again with the recorded alignment and direction. A character
  // (47) appended to that list.
  bool playCreateTextLayer(const CEventPacketReader& rd);
  bool playTextData(const CEventPacketReader& rd, SEvStateCache& cache);
  bool playTextChar(const CEventPacketReader& rd, const SEvStateCache& cache);

  // The filter packets: the layer's rectangle and the flow image bound to the
  // layer before; the last update rectangle and the refresh after.
  bool beginFilter(int32_t AIndex, sRect& AFirst);
  void endFilter(int32_t AIndex, const sRect& AFirst, bool AHadFirst);
  bool playFilterCode(uint8_t AGroup, uint8_t ACode, int32_t AIndex, const LDATA (&d)[6]);
  bool playGradientMap(const CEventPacketReader& rd, const SEvFilterComplex& AHead,
                       int32_t AIndex);
  bool playCustom(const CEventPacketReader& rd, const SEvFilterComplex& AHead, int32_t AIndex);
  bool playLighting(const CEventPacketReader& rd, const SEvFilterComplex& AHead, int32_t AIndex);
  bool playLightingOld(const CEventPacketReader& rd, const SEvFilterComplex& AHead,
                       int32_t AIndex);
  bool playFloor(const CEventPacketReader& rd, const SEvFilterComplex& AHead, int32_t AIndex,
                 std::unique_ptr<TMTC> ATex0, std::unique_ptr<TMTC> ATex1);
  // The transparency lock a replayed filter takes.
  [[nodiscard]] bool filterLock(int32_t AIndex) const;

  // The ruler packets, by the operation's kind.
  bool playRulerCreate(const CEventPacketReader& rd, const SEvRulerAttr& attr);
  bool playRulerList(const CEventPacketReader& rd, uint8_t code);
  bool playRulerName(const CEventPacketReader& rd, const SEvRulerAttr& attr);
  bool playRulerPaste(const CEventPacketReader& rd, const SEvRulerAttr& attr);
  bool playPersEdit(const CEventPacketReader& rd, uint8_t code, int32_t idx);
  bool playPersOption(const CEventPacketReader& rd, const SEvRulerAttr& attr);
  bool playGuideEdit(const CEventPacketReader& rd, uint8_t code, int32_t idx);
  bool playCircleEdit(const CEventPacketReader& rd, uint8_t code, int32_t idx);

  [[nodiscard]] bool isRulerIndex(int64_t idx) const;
  void raise(std::initializer_list<eEvPlayUpdtFlag> flags);
  // The flags raised when the operation played; its result.
  bool raiseIf(bool played, std::initializer_list<eEvPlayUpdtFlag> flags);

  // The installed window, else the headless one.
  [[nodiscard]] IFilterWindow& filterWindow();

  TPaper& paper_;
  CEventMngr& mngr_;
  IFilterWindow* window_ = nullptr;
  CHeadlessFilterWindow headless_{paper_};
  // The cursor of the play call running (CPlayCursorScope); null outside one.
  SEvPlayCursor* cur_ = nullptr;
  std::unique_ptr<TMTC> playTC0_;
  std::unique_ptr<TMTC> playTC1_;
};
