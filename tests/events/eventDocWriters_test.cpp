/*
 * Checks the recorder's push writers byte for byte, then the frame of a recording and the calls
 * the writers must refuse. Each golden case runs its writer on a fresh recorder from
 * PrimedRecorder, so no state carries between cases. It compares only the packets written after
 * the earlier length: an optional target-state packet, then the event's own packet. The same cases
 * also run on a recorder set up with start rather than startRecording; there nothing may be
 * written and only the answer is checked. The frame tests put a creation before the begin and pair
 * pushEventFin with removeEventFin. Refused calls must return false and leave the length and the
 * enbTrgtObj flag as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/eventWriterTestKit.h"

namespace event_doc_writers_test {
namespace {

using namespace writertest;

// Layer attributes shared by the attribute writers. In their goldens, index 2 is 02 00, LM_STD
// shows as 03, opacity 200 is C8 and the flag word is 05 00. Turning visibility off leaves 04,
// clipping off leaves 01 and mask protection makes 07, so visible, protected and clipped show as
// 01, 02 and 04.
SEvLayerAttr Attr() {
  SEvLayerAttr a;
  a.index = 2;
  a.mode = LM_STD;
  a.opacity = 200;
  a.flags = kEvLayerVisible | kEvLayerClipped;
  return a;
}

// Property values for pushEventLayerProperties. The golden shows X of -1 as the 16-bit FF FF and Y
// as 02 00. The sheet colour 0x00ABCDEF appears as EF CD AB 00. The name "N" is a 4-byte length
// followed by 4E 00 00 00, its UTF-16 unit and terminator.
TLayerOptionValue Options() {
  TLayerOptionValue v;
  v.X = -1;
  v.Y = 2;
  v.Crop = true;
  v.Name = u"N";
  v.LayerMode = LM_STD;
  v.Opaque = 0x80;
  v.SheetColor = {8, 0x00ABCDEF};
  v.Dither = true;
  v.DitherDensity = 0x20;
  return v;
}

// The multi-layer goldens write these indices as 02 00 05 00.
const std::vector<uint16_t> kTwoIndices = {2, 5};
// Corners as 32-bit floats: 0 is 00 00 00 00 and 1 is 00 00 80 3F.
const sFPos kUnitSquare[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// 0.5 is written as 00 00 00 3F and 1.0 as 00 00 80 3F.
const sFPos kOnePoint[1] = {{0.5f, 1.0f}};

using Writer = std::function<bool(CEventMngr&, const SEvBasicState&)>;

// ---------------------------------------------------------------------------
// Golden packets

struct SWriterCase {
  const char* name;
  // The call under test. GoldenPackets requires it to answer true, while
  // NothingIsWrittenWhileNotRecording compares its answer with idleAnswer.
  Writer write;
  std::string packet;       // the event's last packet: header, then body
  bool states = true;       // the event begins with the target state
  bool stale = false;       // the target state is stale afterwards
  bool idleAnswer = false;  // the answer while not recording
};

// Expected packets are hex text with | marks between fields for reading; runs from ZeroBytes are
// spliced in where a body holds zeros. All numbers are little-endian, so CreatePaper's 640 (0x280)
// reads 80 02 00 00 and 480 (0x1E0) reads E0 01 00 00.
const SWriterCase kWriterCases[] = {
    // Group 2
    {.name = "CreatePaper",
     .write = [](CEventMngr& m, auto&) { return m.pushEventCreatePaper(640, 480, 800, 600); },
     .packet = "02 00 | 80 02 00 00 E0 01 00 00 20 03 00 00 58 02 00 00",
     .states = false,
     .idleAnswer = true},
    {.name = "CreatePaperExHiddenCanvasOpaqueLayer",
     .write =
         [](CEventMngr& m, auto&) {
           // 350 is 5E 01 00 00. The sixth and seventh arguments show as 00 and FF here, and as FF
           // and 00 when swapped in the next case. The last argument, 1, shows as 01 00.
           return m.pushEventCreatePaperEx(640, 480, 800, 600, 350, true, false, 1);
         },
     .packet = "02 08 | 80 02 00 00 E0 01 00 00 20 03 00 00 58 02 00 00 5E 01 00 00 | 00 FF | "
               "01 00 | 00 00 00 00",
     .states = false},
    {.name = "CreatePaperExShownCanvasTransparentLayer",
     .write = [](CEventMngr& m,
                 auto&) { return m.pushEventCreatePaperEx(1, 2, 3, 4, 72, false, true, 1); },
     .packet = "02 08 | 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 48 00 00 00 | FF 00 | "
               "01 00 | 00 00 00 00",
     .states = false},
    {.name = "PaperColor",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventPaperColor(st, 0x00FFEEDD); },
     .packet = "02 01 | DD EE FF 00"},
    {.name = "ResolutionOld",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventResolutionOld(st, 1200, 900, 2, {}); },
     .packet = "02 03 | 02 00 B0 04 00 00 84 03 00 00"},
    {.name = "ResolutionHQ",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventResolutionHQ(st, 1200, 900, 2, {}); },
     .packet = "02 09 | 02 00 B0 04 00 00 84 03 00 00"},
    {.name = "ResolutionHQ2",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventResolutionHQ2(st, 1200, 900, 3, {}); },
     .packet = "02 27 | 03 00 B0 04 00 00 84 03 00 00"},
    {.name = "GlobalCmdRotate",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventGlobalCmd(st, 4); },
     .packet = "02 04"},
    {.name = "GlobalCmdInvertAll",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventGlobalCmd(st, 35); },
     .packet = "02 23"},
    {.name = "Crop",
     .write =
         [](CEventMngr& m, auto& st) {
           // Layer index 2 as 16 bits, then the box as four 32-bit values.
           return m.pushEventCrop(st, 2, sBox{{{10, 20, 30, 40}}});
         },
     .packet = "02 06 | 02 00 | 0A 00 00 00 14 00 00 00 1E 00 00 00 28 00 00 00"},
    {.name = "GlobalData2",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventGlobalData2(st, 13, 5, 0x0102, 0x03040506, ~0u); },
     .packet = "02 0D | 05 00 02 01 06 05 04 03 FF FF FF FF"},
    {.name = "GlobalVis",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventGlobalVis(st, 4, 1, 25); },
     .packet = "02 19 | 04 00 01 00",
     .stale = true},
    {.name = "CropEx",
     .write =
         [](CEventMngr& m, auto& st) {
           // Both small arguments, 1 and 2, come before the box, and -5 appears as FB FF FF FF.
           return m.pushEventCropEx(st, 1, sBox{{{-5, 6, 100, 200}}}, 2);
         },
     .packet = "02 24 | 01 00 02 00 | FB FF FF FF 06 00 00 00 64 00 00 00 C8 00 00 00"},
    {.name = "Resize",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventResize(st, 1024, 768, 4, 1); },
     .packet = "02 25 | 04 01 | 00 04 00 00 00 03 00 00"},
    // Group 4
    {.name = "LayerCreate",
     .write =
         [](CEventMngr& m, auto& st) {
           // 300 is 2C 01 00 00 and 200 is C8 00 00 00. LM_STD and opacity 128 give 03 80, and the
           // two true flags together give 03 00.
           return m.pushEventLayerCreate(st, 2, 300, 200, LM_STD, 128, true, true);
         },
     .packet = "04 00 | 02 00 2C 01 00 00 C8 00 00 00 | 03 80 | 03 00",
     .stale = true},
    {.name = "LayerCreateEx",
     .write =
         [](CEventMngr& m, auto& st) {
           // The colour 0xFF112233 appears as 33 22 11 FF. The title "ab" is three UTF-16 units
           // with its terminator, hence the byte length 06 00 before 61 00 62 00 00 00.
           return m.pushEventLayerCreateEx(st, 1, 16, 8, LM_STD, 255, 0xFF112233, u"ab", true,
                                           false);
         },
     .packet = "04 0E | 01 00 10 00 00 00 08 00 00 00" + ZeroBytes(8) +
               "03 FF 01 00 | 33 22 11 FF" + ZeroBytes(14) + "06 00 | 61 00 62 00 00 00",
     .stale = true},
    {.name = "LayerCmdCopy",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerCmd(st, 5, 4, 3); },
     .packet = "04 03 | 05 00 04 00",
     .stale = true},
    {.name = "LayerCmdRotate90",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerCmd(st, 2, 0, 36); },
     .packet = "04 24 | 02 00 00 00"},
    {.name = "LayerCmdDeleteWithMask",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerCmd(st, 1, 0, 143); },
     .packet = "04 8F | 01 00 00 00"},
    {.name = "LayerCmdExZoom",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventLayerCmdEx(st, 1, 2, -1, 0x10000, 39); },
     .packet = "04 27 | 01 00 02 00 FF FF FF FF 00 00 01 00"},
    {.name = "LayerCmdExBindBelowEx",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerCmdEx(st, 3, 2, 0, 7, 85); },
     .packet = "04 55 | 03 00 02 00 00 00 00 00 07 00 00 00",
     .stale = true},
    {.name = "LayerMove",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerMove(st, 3, -2, 7); },
     .packet = "04 06 | 03 00 00 00 FE FF FF FF 07 00 00 00"},
    {.name = "LayerMoveEx",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerMoveEx(st, 3, 1, 10, 20, 2); },
     .packet = "04 07 | 03 00 01 02 0A 00 00 00 14 00 00 00"},
    {.name = "LayerMoveEx2",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerMoveEx2(st, 4, 5, 6, true); },
     .packet = "04 49 | 04 00 01 00 05 00 00 00 06 00 00 00"},
    {.name = "LayerSelectMove",
     .write =
         [](CEventMngr& m, auto& st) {
           // The point {3, -4} is 03 00 00 00 FC FF FF FF, followed by eight zero bytes.
           return m.pushEventLayerSelectMove(st, 1, 2, TPoint{3, -4});
         },
     .packet = "04 0C | 01 00 02 00 03 00 00 00 FC FF FF FF" + ZeroBytes(8)},
    {.name = "LayerSelectMoveEx",
     .write =
         [](CEventMngr& m, auto& st) {
           // The extra value 0x0A0B lands after the point as 0B 0A, followed by six zero bytes.
           return m.pushEventLayerSelectMoveEx(st, 1, 2, 0x0A0B, TPoint{3, -4});
         },
     .packet = "04 0D | 01 00 02 00 03 00 00 00 FC FF FF FF | 0B 0A" + ZeroBytes(6)},
    {.name = "LayerMoveSelectArea",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventLayerMoveSelectArea(st, 1, 2, 30, 40, true); },
     .packet = "04 60 | 01 00 02 00 1E 00 00 00 28 00 00 00 01 00 00 00 00 00 00 00"},
    {.name = "LayerMode",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerMode(st, Attr(), 0x0B); },
     .packet = "04 10 | 02 00 0B C8 05 00"},
    {.name = "LayerTrans",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerTrans(st, Attr(), 0x40); },
     .packet = "04 11 | 02 00 03 40 05 00"},
    {.name = "LayerVisibleOff",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerVisible(st, Attr(), false); },
     .packet = "04 12 | 02 00 03 C8 04 00",
     .stale = true},
    {.name = "LayerMaskProtected",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventLayerMaskProtected(st, Attr(), true); },
     .packet = "04 14 | 02 00 03 C8 07 00"},
    {.name = "LayerClippingOn",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerClipping(st, Attr(), true); },
     .packet = "04 34 | 02 00 03 C8 05 00",
     .stale = true},
    {.name = "LayerClippingOff",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerClipping(st, Attr(), false); },
     .packet = "04 35 | 02 00 03 C8 01 00",
     .stale = true},
    {.name = "LayerDither",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventLayerDither(st, AttrEx(), true, 0x40, 0xCAFEBABE); },
     .packet = "04 15 | 01 00 03 FF 11 00 | 40 01 | BE BA FE CA" + ZeroBytes(6)},
    {.name = "LayerRasterizeText",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerRasterizeText(st, AttrEx()); },
     .packet = "04 46 | 01 00 03 FF 01 00 | 80 01 | 44 33 22 11" + ZeroBytes(6)},
    {.name = "LayerClippingGroupData",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventLayerClippingGroupData(st, 55, 6, 1, 2, 3); },
     .packet = "04 37 | 06 00 01 00 02 00 00 00 03 00 00 00"},
    {.name = "LayerLink",
     .write = [](CEventMngr& m, auto&) { return m.pushEventLayerLink(64, 3, 5); },
     .packet = "04 40 | 03 00 05 00",
     .states = false,
     .idleAnswer = true},
    {.name = "LayerLinkMove",
     .write =
         [](CEventMngr& m, auto& st) {
           // Index 2 is followed by two zero bytes, then the point {-1, 1} as two 32-bit values.
           return m.pushEventLayerLinkMove(st, 2, TPoint{-1, 1});
         },
     .packet = "04 42 | 02 00 00 00 FF FF FF FF 01 00 00 00"},
    {.name = "LayerLinkSelectMove",
     .write =
         [](CEventMngr& m, auto& st) {
           return m.pushEventLayerLinkSelectMove(st, 2, 0, TPoint{8, 9});
         },
     .packet = "04 43 | 02 00 00 00 08 00 00 00 09 00 00 00" + ZeroBytes(8)},
    {.name = "LayerName",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerName(st, 7, u"Ab"); },
     .packet = "04 1A | 07 00 06 00 | 41 00 62 00 00 00"},
    {.name = "LayerNameEmpty",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayerName(st, 7, u""); },
     .packet = "04 1A | 07 00 02 00 | 00 00"},
    {.name = "LayerMoveText",
     .write = [](CEventMngr& m, auto&) { return m.pushEventLayerMoveText(1, 2, 3); },
     .packet = "04 45 | 01 00 02 00 00 00 03 00 00 00 00 00 00 00",
     .states = false,
     .idleAnswer = true},
    {.name = "LayersVisible",
     .write =
         [](CEventMngr& m, auto& st) {
           // The body holds the first flag as 01 00, the target count 3 as 03 00, and then one
           // byte per target.
           const uint8_t targets[] = {1, 0, 1};
           return m.pushEventLayersVisible(st, true, targets);
         },
     .packet = "04 51 | 01 00 03 00 | 01 00 01"},
    {.name = "LayersCmd",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventLayersCmd(st, 114, 9, kTwoIndices, 0xAABBCCDD); },
     .packet = "04 72 | 09 00 02 00 DD CC BB AA 00 00 00 00 | 02 00 05 00"},
    {.name = "LayersMove",
     .write =
         [](CEventMngr& m, auto& st) {
           return m.pushEventLayersMove(st, 129, kTwoIndices, -3, 4, 1, 0, true);
         },
     .packet = "04 81 | 01 00 00 00 FD FF FF FF 04 00 00 00 02 00 01 00 00 00 00 00 00 00 | "
               "02 00 05 00"},
    {.name = "LayersMoveSelectedAreaUsesTheActiveLayer",
     .write =
         [](CEventMngr& m, auto& st) {
           // The first field reads 03, a value no argument carries. It is the same 03 that the
           // target-state packet shows from Basic(), which is what the case name refers to.
           const uint16_t one[] = {2};
           return m.pushEventLayersMoveSelectedArea(st, one, 1, 5, 6, false);
         },
     .packet = "04 82 | 03 00 01 00 05 00 00 00 06 00 00 00 01 00 00 00 00 00 00 00 00 00 | 02 00"},
    {.name = "LayerFreeTransform",
     .write =
         [](CEventMngr& m, auto&) {
           // Code 56 is the header's 38. Each corner is two floats, and the true flag ends the
           // body as 01 00. No state packet comes before it.
           return m.pushEventLayerFreeTransform(kUnitSquare[0], kUnitSquare[1], kUnitSquare[2],
                                                kUnitSquare[3], true, 56);
         },
     .packet = "04 38 | 00 00 00 00 00 00 00 00 | 00 00 80 3F 00 00 00 00 | 00 00 80 3F 00 00 80 3F"
               " | 00 00 00 00 00 00 80 3F | 01 00",
     .states = false,
     .idleAnswer = true},
    {.name = "FreeTransformExLayer",
     .write =
         [](CEventMngr& m, auto& st) {
           // Code 80 in group 4 gives the header 04 50. The body ends with the single point, 0.5
           // and 1.0.
           return m.pushEventFreeTransformEx(st, 2, 1, false, 3, 2, 0x105, 4, kOnePoint, 80);
         },
     .packet = "04 50 | 02 00 01 00 03 02 05 04 01 00 00 00 00 00 | 00 00 00 3F 00 00 80 3F"},
    {.name = "FreeTransformExSelection",
     .write =
         [](CEventMngr& m, auto& st) {
           // With the selection flag set, the same writer uses group 0A and code 33 (21), and the
           // flag shows as the fourth body byte, 01.
           return m.pushEventFreeTransformEx(st, 2, 1, true, 3, 2, 0, 4, kOnePoint, 33);
         },
     .packet = "0A 21 | 02 00 01 01 03 02 00 04 01 00 00 00 00 00 | 00 00 00 3F 00 00 80 3F"},
    {.name = "SelectedLayersTransform",
     .write =
         [](CEventMngr& m, auto&) {
           // The point {2, -1} is 00 00 00 40 and 00 00 80 BF. This writer takes no state and
           // answers true while idle.
           const sFPos pt[] = {{2.0f, -1.0f}};
           return m.pushEventSelectedLayersTransform(3, kTwoIndices, 1, true, 0, 1, 0, 5, pt);
         },
     .packet = "04 83 | 03 00 01 01 00 01 00 05 | 01 00 02 00 00 00 | 02 00 05 00 | "
               "00 00 00 40 00 00 80 BF",
     .states = false,
     .idleAnswer = true},
    {.name = "LayerPropertiesWithName",
     .write = [](CEventMngr& m, auto&) { return m.pushEventLayerProperties(4, Options(), 0x11); },
     .packet = "04 A0 | 04 00 11 00 | 01 03 80 01 20 08 | EF CD AB 00 | FF FF 02 00 | 04 00 00 00"
               " | 4E 00 00 00",
     .states = false,
     .idleAnswer = true},
    {.name = "LayerPropertiesWithoutName",
     .write = [](CEventMngr& m, auto&) { return m.pushEventLayerProperties(4, Options(), 0x10); },
     .packet = "04 A0 | 04 00 10 00 | 01 03 80 01 20 08 | EF CD AB 00 | FF FF 02 00 | 00 00 00 00",
     .states = false,
     .idleAnswer = true},
    // Group 5
    {.name = "GroupIn",
     .write =
         [](CEventMngr& m, auto& st) {
           // Both tables follow the fixed part, t0 then t1, as 01 02 03 0A 0B 0C. With the first
           // flag false the code becomes 01, and with a count of 0 no table bytes follow, as
           // GroupOutEmpty shows.
           const uint8_t t0[] = {1, 2, 3}, t1[] = {0xA, 0xB, 0xC};
           return m.pushEventGroupIn(st, 4, true, 3, t0, t1);
         },
     .packet = "05 00 | 04 00 03 00 00 00 01 02" + ZeroBytes(4) + "06 00 00 00" + ZeroBytes(8) +
               "| 01 02 03 0A 0B 0C"},
    {.name = "GroupOutEmpty",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventGroupIn(st, 2, false, 0, {}, {}); },
     .packet = "05 01 | 02 00 00 00 00 00 01 02" + ZeroBytes(16)},
    {.name = "GroupData2Visible",
     .write = [](CEventMngr& m,
                 auto& st) { return m.pushEventGroupData2(st, 16, 5, 0x0102, 0x00030001, ~0u); },
     .packet = "05 10 | 05 00 02 01 01 00 03 00 FF FF FF FF"},
    {.name = "GroupData2Insert",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventGroupData2(st, 11, 1, 7, 2, 0); },
     .packet = "05 0B | 01 00 07 00 02 00 00 00 00 00 00 00"},
    {.name = "GroupMove",
     .write =
         [](CEventMngr& m, auto& st) {
           // Code 9 heads the packet as 05 09. The -1 in the 16-bit field is FF FF, and the point
           // {-2, 5} is FE FF FF FF 05 00 00 00.
           return m.pushEventGroupMovePos(st, 9, 3, -1, TPoint{-2, 5}, 4, 0);
         },
     .packet = "05 09 | 03 00 FF FF FE FF FF FF 05 00 00 00 04 00 00 00 00 00 00 00"},
    {.name = "GroupSelectMove",
     .write =
         [](CEventMngr& m, auto& st) {
           // Code 10 gives 05 0A, and the last argument 0x11223344 ends the body as 44 33 22 11.
           return m.pushEventGroupMovePos(st, 10, 3, 1, TPoint{6, 7}, 2, 0x11223344);
         },
     .packet = "05 0A | 03 00 01 00 06 00 00 00 07 00 00 00 02 00 00 00 44 33 22 11"},
    // Group 7
    {.name = "LayersetCreate",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayersetCreate(st, 2, 3, u"S"); },
     .packet = "07 01 | 02 00" + ZeroBytes(16) + "03" + ZeroBytes(21) + "04 00 | 53 00 00 00",
     .stale = true},
    {.name = "LayersetInsert",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayersetInsert(st, 4, 1); },
     .packet = "07 02 | 04 00 01 00" + ZeroBytes(8),
     .stale = true},
    {.name = "LayersetDelete",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayersetDelete(st, 5); },
     .packet = "07 03 | 05 00" + ZeroBytes(10),
     .stale = true},
    {.name = "LayersetMerge",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayersetMerge(st, 5, 2); },
     .packet = "07 04 | 05 00 00 00 02 00 00 00 00 00 00 00",
     .stale = true},
    {.name = "LayersetDuplicate",
     .write = [](CEventMngr& m, auto& st) { return m.pushEventLayersetDuplicate(st, 5, true); },
     .packet = "07 05 | 05 00 00 00 01 00 00 00 00 00 00 00",
     .stale = true},
    {.name = "LayersetCreateFromLayers",
     .write =
         [](CEventMngr& m, auto& st) {
           // An empty caption still writes a length of 2 and a two-byte terminator, as
           // LayerNameEmpty does, before the indices 02 00 05 00.
           return m.pushEventLayersetCreateFromLayers(st, 1, 3, u"", kTwoIndices);
         },
     .packet = "07 10 | 01 00" + ZeroBytes(16) + "03" + ZeroBytes(19) +
               "02 00 02 00 | 00 00 | 02 00 05 00",
     .stale = true},
};

// Every case gets its own primed recorder. Only packets written after start are compared, so the
// priming never enters the goldens.
TEST(EventDocWriters, GoldenPackets) {
  const SEvBasicState st = Basic();
  for (const SWriterCase& c : kWriterCases) {
    SCOPED_TRACE(c.name);
    auto m = PrimedRecorder(st);
    // The flag must be set beforehand, so a missing flag at the end can only mean the writer
    // cleared it.
    ASSERT_TRUE(m->evEnbStat.contains(enbTrgtObj));
    const uint32_t start = m->getCurLength();
    const uint32_t events = m->getEventCnt();

    ASSERT_TRUE(c.write(*m, st));

    const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
    // Exactly two packets are expected when the event begins with the target state, otherwise one;
    // any extra packet fails here before the bytes are compared.
    ASSERT_EQ(pkts.size(), c.states ? 2u : 1u);
    if (c.states) {
      // The target-state packet comes from Basic() and is the same for every case that has one.
      EXPECT_EQ(pkts.front().hex, Norm("00 08 | 03 00 01 00"));
    }
    EXPECT_EQ(pkts.back().hex, Norm(c.packet));
    // One committed event.
    EXPECT_EQ(m->getEventCnt(), events + 1);
    // The top event position moving to the end of the stream shows that the event was closed and
    // not left open.
    EXPECT_EQ(m->getTopEventPos(), m->getCurLength());
    EXPECT_EQ(m->evEnbStat.contains(enbTrgtObj), !c.stale);
  }
}

TEST(EventDocWriters, NothingIsWrittenWhileNotRecording) {
  const SEvBasicState st = Basic();
  for (const SWriterCase& c : kWriterCases) {
    SCOPED_TRACE(c.name);
    // start, unlike startRecording, leaves the recorder not recording, so each writer must keep
    // the length and the event count at zero.
    CEventMngr m(nullptr, 1 << 20, 65536);
    ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
    EXPECT_EQ(c.write(m, st), c.idleAnswer);
    EXPECT_EQ(m.getCurLength(), 0u);
    EXPECT_EQ(m.getEventCnt(), 0u);
  }
}

// ---------------------------------------------------------------------------
// The frame of a recording

constexpr SYSTEMTIME kStartTime = {2024, 3, 5, 15, 9, 30, 45, 123};

// Kinds lists each packet as group,code. The creation 2,8 forms its own event. The begin event
// follows, made of the group 0 state packets, the time 1,17 and the begin mark 2,254.
TEST(EventDocWriters, CreatingADocumentRecordsTheCreationThenTheBegin) {
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  const SEvBasicState st = Basic();

  // The creation comes before the begin; its end length, created, is where the second event
  // starts.
  ASSERT_TRUE(m.pushEventCreatePaperEx(640, 480, 640, 480, 350, true, false, 1));
  const uint32_t created = m.getCurLength();
  ASSERT_TRUE(m.pushEventBegin(st, kStartTime));

  EXPECT_EQ(Kinds(m, 0, m.getCurLength()),
            (std::vector<std::string>{"0,0", "2,8", "0,1", "0,2", "0,3", "0,4", "0,5", "0,8",
                                      "0,12", "1,17", "2,254"}));
  const std::vector<SPacketDump> pkts = Packets(m, 0, m.getCurLength());
  EXPECT_EQ(pkts[0].hex, Norm("00 00 | 05 00 09 02 00 00 00 00 00 00 00 00"));
  // The canvas is hidden (0) and the layer opaque (255).
  const std::vector<uint8_t> create = Bytes(pkts[1].hex);
  // 2 header bytes plus 28 body bytes: five 32-bit values, the two visibility bytes, 01 00 and
  // four zeros. Offsets 22 and 23 are the first two bytes after the five values.
  ASSERT_EQ(create.size(), 30u);
  EXPECT_EQ(create[2 + 20], 0);
  EXPECT_EQ(create[2 + 21], 255);
  // The time packet holds a 32-bit length of 16, then the eight SYSTEMTIME fields of kStartTime in
  // order, each as 16 bits.
  EXPECT_EQ(pkts[9].hex,
            Norm("01 11 | 10 00 00 00 | E8 07 03 00 05 00 0F 00 09 00 1E 00 2D 00 7B 00"));
  EXPECT_EQ(pkts[10].hex, Norm("02 FE"));
  // Two events: the creation, then the states and the begin.
  EXPECT_EQ(m.getEventCnt(), 2u);
  // The ring's top holds the start of the last event, which is the end of the creation.
  EXPECT_EQ(m.getRing().getTopValue(), created);
  EXPECT_EQ(m.getTopEventPos(), m.getCurLength());
}

// Without a time argument the packet content depends on the clock, so only the kinds of the last
// two packets are checked.
TEST(EventDocWriters, BeginWithoutATimeReadsTheClock) {
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(m.pushEventBegin(Basic()));
  const std::vector<std::string> kinds = Kinds(m, 0, m.getCurLength());
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[kinds.size() - 2], "1,17");
  EXPECT_EQ(kinds.back(), "2,254");
}

TEST(EventDocWriters, FinEndsTheRecordingAndRemovingItRestoresTheStream) {
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(m.pushEventBegin(Basic(), kStartTime));
  const std::vector<uint8_t> before = StreamBytes(m, 0, m.getCurLength());
  const uint32_t events = m.getEventCnt();

  // Fin ends the recording with the header-only packet 02 FF, counted as one more event.
  ASSERT_TRUE(m.pushEventFin());
  EXPECT_EQ(m.getStatus(), esEnd);
  EXPECT_EQ(Packets(m, uint32_t(before.size()), m.getCurLength()).back().hex, Norm("02 FF"));
  EXPECT_EQ(m.getEventCnt(), events + 1);
  // A finished recording writes nothing more.
  EXPECT_TRUE(m.pushEventLayerMoveText(1, 2, 3));
  // Only the two bytes of 02 FF were added, so the writer above answered true without writing
  // anything.
  EXPECT_EQ(m.getCurLength(), before.size() + 2);

  // Removing the fin restores the recording status, the exact bytes from before and the event
  // count. A second removal finds no closing event and fails.
  ASSERT_TRUE(m.removeEventFin());
  EXPECT_EQ(m.getStatus(), esRecording);
  EXPECT_EQ(StreamBytes(m, 0, m.getCurLength()), before);
  EXPECT_EQ(m.getEventCnt(), events);
  EXPECT_FALSE(m.removeEventFin());
}

TEST(EventDocWriters, RemoveEventFinNeedsAClosingEvent) {
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
  ASSERT_TRUE(m.pushEventBegin(Basic(), kStartTime));
  // Ended, but the last event is the begin.
  m.curStatus = esEnd;
  // removeEventFin checks the last event, not only the status, and refuses here, changing neither
  // the count nor the status.
  EXPECT_FALSE(m.removeEventFin());
  EXPECT_EQ(m.getEventCnt(), 1u);
  EXPECT_EQ(m.getStatus(), esEnd);
}

// ---------------------------------------------------------------------------
// Refusals

struct SRefusalCase {
  const char* name;
  Writer write;
};

// Each call must be refused: codes the writer does not accept, tables that disagree with the
// count, a negative count, and lengths that overflow their 16-bit fields. A text of 0x7FFF units
// plus its terminator is 0x10000 bytes, one past 0xFFFF, and 0x10000 targets is one past a 16-bit
// count.
const SRefusalCase kRefusals[] = {
    {"LayerCmdCode6", [](CEventMngr& m, auto& st) { return m.pushEventLayerCmd(st, 0, 0, 6); }},
    {"LayerCmdExCode11",
     [](CEventMngr& m, auto& st) { return m.pushEventLayerCmdEx(st, 0, 0, 0, 0, 11); }},
    {"GlobalCmdBegin", [](CEventMngr& m, auto& st) { return m.pushEventGlobalCmd(st, 254); }},
    {"GlobalCmdCode7", [](CEventMngr& m, auto& st) { return m.pushEventGlobalCmd(st, 7); }},
    {"GlobalData2Code11",
     [](CEventMngr& m, auto& st) { return m.pushEventGlobalData2(st, 11, 0, 0, 0, 0); }},
    {"GlobalVisCode28", [](CEventMngr& m, auto& st) { return m.pushEventGlobalVis(st, 0, 0, 28); }},
    {"ClippingGroupDataCode56",
     [](CEventMngr& m, auto& st) { return m.pushEventLayerClippingGroupData(st, 56, 0, 0, 0, 0); }},
    {"LayerLinkCode66", [](CEventMngr& m, auto&) { return m.pushEventLayerLink(66, 0, 0); }},
    {"GroupData2Code9",
     [](CEventMngr& m, auto& st) { return m.pushEventGroupData2(st, 9, 0, 0, 0, 0); }},
    {"GroupData2Code14",
     [](CEventMngr& m, auto& st) { return m.pushEventGroupData2(st, 14, 0, 0, 0, 0); }},
    {"GroupMovePosCode11",
     [](CEventMngr& m, auto& st) { return m.pushEventGroupMovePos(st, 11, 0, 0, {}, 0, 0); }},
    {"GroupInTableShorterThanCount",
     [](CEventMngr& m, auto& st) {
       // The count is 3 but each table holds only 2 entries.
       const uint8_t t[] = {1, 2};
       return m.pushEventGroupIn(st, 0, true, 3, t, t);
     }},
    {"GroupInTablesOfTwoLengths",
     [](CEventMngr& m, auto& st) {
       const uint8_t t0[] = {1, 2}, t1[] = {1};
       return m.pushEventGroupIn(st, 0, true, 2, t0, t1);
     }},
    {"GroupInNegativeCount",
     [](CEventMngr& m, auto& st) { return m.pushEventGroupIn(st, 0, false, -1, {}, {}); }},
    {"LayersCmdCode119",
     [](CEventMngr& m, auto& st) { return m.pushEventLayersCmd(st, 119, 0, kTwoIndices, 0); }},
    {"LayersMoveCode130",
     [](CEventMngr& m, auto& st) {
       return m.pushEventLayersMove(st, 130, kTwoIndices, 0, 0, 0, 0, false);
     }},
    {"LayerFreeTransformCode58",
     [](CEventMngr& m, auto&) {
       return m.pushEventLayerFreeTransform(kUnitSquare[0], kUnitSquare[1], kUnitSquare[2],
                                            kUnitSquare[3], false, 58);
     }},
    {"FreeTransformExCode34",
     [](CEventMngr& m, auto& st) {
       return m.pushEventFreeTransformEx(st, 0, 0, false, 0, 0, 0, 0, kOnePoint, 34);
     }},
    {"NameTooLongForItsLength",
     [](CEventMngr& m, auto& st) {
       return m.pushEventLayerName(st, 0, std::u16string(0x7FFF, u'x'));
     }},
    {"LayerTitleTooLong",
     [](CEventMngr& m, auto& st) {
       return m.pushEventLayerCreateEx(st, 0, 1, 1, LM_STD, 255, 0, std::u16string(0x7FFF, u'x'),
                                       true, false);
     }},
    {"LayerSetCaptionTooLong",
     [](CEventMngr& m, auto& st) {
       return m.pushEventLayersetCreate(st, 0, 0, std::u16string(0x7FFF, u'x'));
     }},
    {"TooManyVisibilityTargets",
     [](CEventMngr& m, auto& st) {
       return m.pushEventLayersVisible(st, true, std::vector<uint8_t>(0x10000, 1));
     }},
    {"PropertiesNameTooLong",
     [](CEventMngr& m, auto&) {
       TLayerOptionValue v;
       v.Name = std::u16string(0x7FFF, u'x');
       return m.pushEventLayerProperties(0, v, kEvLayerPropertyName);
     }},
};

// An unchanged length and a still-set enbTrgtObj show that not even the target-state packet was
// written before the refusal.
TEST(EventDocWriters, RefusedCallsWriteNothing) {
  const SEvBasicState st = Basic();
  for (const SRefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    auto m = PrimedRecorder(st);
    const uint32_t len = m->getCurLength();
    EXPECT_FALSE(c.write(*m, st));
    EXPECT_EQ(m->getCurLength(), len);
    EXPECT_TRUE(m->evEnbStat.contains(enbTrgtObj));
  }
}

TEST(EventDocWriters, LongestNameThatFitsIsWritten) {
  const SEvBasicState st = Basic();
  auto m = PrimedRecorder(st);
  const uint32_t start = m->getCurLength();
  // 0x7FFE units plus the terminator make 0x7FFF units, or 0xFFFE bytes, the largest byte length
  // that fits.
  ASSERT_TRUE(m->pushEventLayerName(st, 0, std::u16string(0x7FFE, u'x')));
  const std::vector<SPacketDump> pkts = Packets(*m, start, m->getCurLength());
  ASSERT_EQ(pkts.size(), 2u);
  // The first 17 characters cover the header 04 1A, the index 00 00 and the byte length FE FF.
  EXPECT_EQ(pkts.back().hex.substr(0, 17), "04 1A 00 00 FE FF");
}

// ---------------------------------------------------------------------------

}  // namespace
}  // namespace event_doc_writers_test
