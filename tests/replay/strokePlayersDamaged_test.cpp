// Damaged and edge-case packets given to the stroke players one by one: each
// refused packet leaves the player's objects, caches and flags as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/brush/gradation.h"
#include "main/brush/penShape.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/toneMngr.h"
#include "main/events/objMap.h"
#include "main/imaging/imkPack.h"
#include "main/raster/dynArray.h"
#include "main/system/leBytes.h"
#include "replay/strokeReplayKit.h"
#include "main/paper/paperTestHooks.h"

namespace {

using replaykit::CReplay;

// Turns a record struct into the bytes of a packet's fixed part through StoreEvRecord.
template <class R>
std::vector<uint8_t> Rec(const R& r) {
  const auto a = StoreEvRecord(r);
  return std::vector<uint8_t>(a.begin(), a.end());
}

// Encodes raw bytes with the imaging library into a 1024-byte buffer taken with TryGetMem and
// freed before return.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& raw) {
  void* buffer = nullptr;
  uint64_t size = 1024;
  EXPECT_TRUE(TryGetMem(buffer, size));
  const uint64_t n = ImkDllEncodeToMemory(raw.data(), raw.size(), buffer, size);
  EXPECT_GT(n, 0u);
  const auto* p = static_cast<const uint8_t*>(buffer);
  std::vector<uint8_t> out(p, p + n);
  FreeMem(buffer);
  // Adds a zero byte when the count is odd; callers then pass this padded size as both the packed
  // count and the variable length.
  if (out.size() % 2 != 0) out.push_back(0);
  return out;
}

// A nib image packet's fixed part; packed: the packed count (the variable
// part is the bytes given).
std::vector<uint8_t> NibFixed(uint32_t id, uint16_t zoom, int32_t w, int32_t h, uint32_t raw,
                              uint32_t packed, uint32_t varLen) {
  // 40-byte fixed part, little-endian: id at 0, zoom at 4, width at 20, height at 24, raw count at
  // 28, packed count at 32 and variable length at 36; all other bytes stay zero.
  std::vector<uint8_t> f(40, 0);
  le::Store32(&f[0], id);
  le::Store16(&f[4], zoom);
  le::Store32(&f[20], uint32_t(w));
  le::Store32(&f[24], uint32_t(h));
  le::Store32(&f[28], raw);
  le::Store32(&f[32], packed);
  le::Store32(&f[36], varLen);
  return f;
}

class StrokePlayersDamaged : public ::testing::Test {
 protected:
  StrokePlayersDamaged() : play(32, 32) {}

  // Plays only the packet stored at offset at and returns that player's answer.
  bool Play(uint32_t at) { return play.PlayOne(play.PacketAt(at)); }
  bool PlayPacket(uint8_t g, uint8_t c, const std::vector<uint8_t>& fixed,
                  const std::vector<uint8_t>& var = {}) {
    // AppendPacket returns the new packet's offset, which Play then uses to find it.
    return Play(play.AppendPacket(g, c, fixed, var));
  }
  // The plain nib of engine 5, which a bitmap nib is made from.
  void PlainNib5() {
    // A linear map, then a radius-400 nib of shapeType 1; the level-5 checks below show that
    // shapeType 1 is what selects the image nib.
    SEvPenMap map;
    map.mapType = GMAP_LINEAR;
    ASSERT_TRUE(PlayPacket(0, escPen5Map, Rec(map)));
    SEvPenParam prm;
    prm.radius = 400;
    prm.flatRate = 1000;
    prm.radiusMin = 1000;
    prm.shapeType = 1;
    ASSERT_TRUE(PlayPacket(0, escPen5Param, Rec(prm)));
  }
  // A valid 4 x 4 nib image packet of identifier id.
  bool NibImage(uint32_t id) {
    // 16 raw bytes, 0, 16, ..., 240, exactly 4 x 4, so the raw count matches width times height.
    std::vector<uint8_t> raw(16);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 16);
    const std::vector<uint8_t> packed = Pack(raw);
    return PlayPacket(0, escPen5ShapeImage,
                      NibFixed(id, 100, 4, 4, 16, uint32_t(packed.size()),
                               uint32_t(packed.size())),
                      packed);
  }

  // Declared before play, so the shell is built before the replay object that is constructed after
  // it and destroyed after it.
  TestShell shell;
  CReplay play;
};

// The document has only layer 0: each other index must be refused with neither stroke flag set and
// the draw layer left at 0.
TEST_F(StrokePlayersDamaged, AStrokeStartOnALayerTheDocumentHasNotFails) {
  TStroke& s = *play.strokes().stroke();
  s.SetDrawLayer(0);
  for (uint16_t layer : {uint16_t(1), uint16_t(7), uint16_t(0xFFFF)}) {
    // The layer index is stored little-endian in the first two bytes, followed by two zero bytes.
    const uint32_t at = play.AppendPacket(80, 0, {uint8_t(layer), uint8_t(layer >> 8), 0, 0});
    EXPECT_FALSE(Play(at)) << layer;
    EXPECT_FALSE(play.cursor().has(enbPlayStroke));
    EXPECT_FALSE(play.cursor().has(enbPlayShape));
    EXPECT_EQ(s.m_drawLayer, 0);
  }
  // A figure start on layer 9 must fail just as a stroke start does, and must not switch on raw
  // points.
  const uint32_t figure = play.AppendPacket(81, 0, {9, 0, 0, 0});
  EXPECT_FALSE(Play(figure));
  EXPECT_FALSE(s.m_bRawPoint) << "a refused figure start sets nothing";
  // Called directly with no packet: engine version 3 is refused and version 5 starts on the active
  // layer.
  EXPECT_FALSE(play.strokes().playStrokeStart(nullptr, 3, false, play.cursor()))
      << "no engine version 3";
  EXPECT_TRUE(play.strokes().playStrokeStart(nullptr, 5, false, play.cursor()))
      << "the active layer";
  EXPECT_TRUE(play.cursor().has(enbPlayStroke));
}

TEST_F(StrokePlayersDamaged, ATargetRecordNamingNoLayerFails) {
  // A target of layer 3 with selection 0xFFFF fails and sets no target flag; layer 0xFFFF is
  // accepted, and the cached target then reads layer 0.
  SEvTrgtObj t;
  t.layer = 3;
  t.select = 0xFFFF;
  EXPECT_FALSE(PlayPacket(0, escTrgtObj, Rec(t)));
  EXPECT_FALSE(play.mngr().evEnbStat.contains(enbTrgtObj));
  t.layer = 0xFFFF;
  EXPECT_TRUE(PlayPacket(0, escTrgtObj, Rec(t)));
  EXPECT_TRUE(play.mngr().evEnbStat.contains(enbTrgtObj));
  EXPECT_EQ(getStateCache(play.mngr())->trgtObj.layer, 0);
}

TEST_F(StrokePlayersDamaged, APointPacketOf0Or17PointsFails) {
  ASSERT_TRUE(play.strokes().playStrokeStart(nullptr, 5, false, play.cursor()));
  // Each point is 12 bytes, the floats x, y and pressure; a packet of 0 or 17 points is refused,
  // as is a NaN or infinite y.
  const uint32_t none = play.AppendPacket(17, 0, {});
  EXPECT_FALSE(play.strokes().playStrokePoints(play.PacketAt(none), false, play.cursor()));
  const uint32_t many = play.AppendPacket(17, 17, std::vector<uint8_t>(17 * 12, 0));
  EXPECT_FALSE(play.strokes().playStrokePoints(play.PacketAt(many), false, play.cursor()));
  for (float bad : {std::nanf(""), INFINITY}) {
    uint8_t b[12];
    le::StoreF32(b, 4.0f);
    le::StoreF32(b + 4, bad);
    le::StoreF32(b + 8, 1.0f);
    const uint32_t at = play.AppendPacket(17, 1, std::vector<uint8_t>(b, b + 12));
    EXPECT_FALSE(play.strokes().playStrokePoints(play.PacketAt(at), false, play.cursor()))
        << bad;
  }
  // None of the refused packets added a point.
  EXPECT_EQ(play.cursor().strokeCnt, 0u);

  std::vector<uint8_t> pts;
  for (int32_t i = 0; i < 16; ++i) {
    uint8_t b[12];
    le::StoreF32(b, 4.0f + float(i));
    le::StoreF32(b + 4, 10.0f);
    le::StoreF32(b + 8, 1.0f);
    pts.insert(pts.end(), b, b + 12);
  }
  // Sixteen points at y 10, x 4 to 19, the most a packet may carry.
  const uint32_t full = play.AppendPacket(18, 16, pts);
  ASSERT_TRUE(play.strokes().playStrokePoints(play.PacketAt(full), true, play.cursor()));
  EXPECT_EQ(play.cursor().strokeCnt, 16u);
  int32_t drawn = 0;
  while (play.strokes().playStrokeDraw(play.cursor())) ++drawn;
  EXPECT_EQ(drawn, 16) << "and no seventeenth";
  EXPECT_TRUE(play.strokes().playStrokeEnd(play.cursor()));
  EXPECT_FALSE(play.cursor().has(enbStroking));
  // The drawn points cross (10, 10), so the layer is no longer white there.
  EXPECT_NE(play.paper().getLayerData(0)->Image()->getColor(10, 10), replaykit::kWhite);
}

// The images of nib packets: a raw length other than width x height, a size
// beyond 10000, a packed count beyond the packet and damaged packed bytes.
TEST_F(StrokePlayersDamaged, ANibImageMustUnpackToExactlyItsSize) {
  PlainNib5();
  std::vector<uint8_t> raw17(17, 9);
  std::vector<uint8_t> raw16(16, 9);
  const std::vector<uint8_t> p17 = Pack(raw17);
  const std::vector<uint8_t> p16 = Pack(raw16);
  std::vector<uint8_t> broken = p16;
  // Flips the bits of one byte past the middle of the packed block with 0x5A so that it no longer
  // unpacks as written.
  broken[broken.size() / 2 + 4] ^= 0x5A;
  struct Case {
    const char* what;
    int32_t w, h;
    uint32_t raw;
    const std::vector<uint8_t>* var;
    uint32_t packed;
  };
  const Case cases[] = {
      {"raw above w x h", 4, 4, 17, &p17, uint32_t(p17.size())},
      {"raw below w x h", 4, 4, 15, &p16, uint32_t(p16.size())},
      {"raw w x h, block of 17", 4, 4, 16, &p17, uint32_t(p17.size())},
      {"too wide", 10001, 1, 10001, &p16, uint32_t(p16.size())},
      {"no width", 0, 16, 0, &p16, uint32_t(p16.size())},
      {"negative", -4, -4, 16, &p16, uint32_t(p16.size())},
      {"packed beyond the packet", 4, 4, 16, &p16, uint32_t(p16.size()) + 2},
      {"damaged block", 4, 4, 16, &broken, uint32_t(broken.size())},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(PlayPacket(0, escPen5ShapeImage,
                            NibFixed(7, 100, c.w, c.h, c.raw, c.packed, uint32_t(c.var->size())),
                            *c.var))
        << c.what;
    // After each refusal neither the stroke players nor the event manager's map hold a nib.
    EXPECT_EQ(play.strokes().penShapeCount(), 0u) << c.what;
    EXPECT_EQ(play.mngr().mapPenShapeObj->getCount(), 0u) << c.what;
  }
  // The same identifier 7 succeeds once the image is valid, so the refusals kept nothing.
  EXPECT_TRUE(NibImage(7));
  EXPECT_EQ(play.strokes().penShapeCount(), 1u);
}

// An identifier names one image from a begin packet to the next.
TEST_F(StrokePlayersDamaged, ARepeatedNibIdentifierFailsUntilTheCachesEmpty) {
  PlainNib5();
  ASSERT_TRUE(NibImage(5));
  const CPenShapeObj* nib = play.strokes().penShapeImg();
  ASSERT_NE(nib, nullptr);
  EXPECT_EQ(nib->getID(), 5);
  // At level 5 the played nib is the image nib, because of shapeType 1; at level 2 it is not.
  ASSERT_TRUE(play.paper().switchPaintLevel(PAINT_LEVEL_Qr5));
  EXPECT_EQ(play.mngr().getPlayPenShapeObj(), nib) << "shapeType 1 at level 5";
  ASSERT_TRUE(play.paper().switchPaintLevel(PAINT_LEVEL_Qr2));
  EXPECT_NE(play.mngr().getPlayPenShapeObj(), nib) << "the plain nib at level 2";
  SEvPenParam plain4;
  plain4.radius = 300;
  plain4.shapeType = 0;
  // A version-4 plain nib of shapeType 0, so that level 4 must also give a nib that is not the
  // image.
  ASSERT_TRUE(PlayPacket(0, escPen4Param, Rec(plain4)));
  ASSERT_TRUE(play.paper().switchPaintLevel(PAINT_LEVEL_Qr4));
  EXPECT_NE(play.mngr().getPlayPenShapeObj(), nib) << "shapeType 0 at level 4";
  EXPECT_NE(play.mngr().getPlayPenShapeObj(), nullptr);

  // Identifier 5 is taken, so a second image under it fails and the first stays in use, while 6 is
  // new and accepted.
  EXPECT_FALSE(NibImage(5));
  EXPECT_EQ(play.strokes().penShapeCount(), 1u);
  EXPECT_EQ(play.strokes().penShapeImg(), nib) << "the nib in use stays";
  EXPECT_TRUE(NibImage(6));

  SEvPenShapeID id;
  id.serial = 5;
  id.zoom = 0;
  // A zoom of 0 still selects nib 5, entering with a zoom rate of at least 1.
  EXPECT_TRUE(PlayPacket(0, escPen5ShapeID, Rec(id))) << "a zoom of 0 is clamped";
  ASSERT_NE(play.strokes().penShapeImg(), nullptr);
  EXPECT_GE(play.strokes().penShapeImg()->zoomRate, 1);
  id.serial = 99;
  EXPECT_FALSE(PlayPacket(0, escPen5ShapeID, Rec(id))) << "never received";

  // Clearing the caches forgets every nib, so 5 is unknown to the identifier packet until an image
  // under that number comes again.
  play.player().clearPlayCaches();
  EXPECT_EQ(play.strokes().penShapeCount(), 0u);
  id.serial = 5;
  EXPECT_FALSE(PlayPacket(0, escPen5ShapeID, Rec(id))) << "forgotten at the begin packet";
  EXPECT_TRUE(NibImage(5)) << "and accepted again";
}

TEST_F(StrokePlayersDamaged, AToneObjectChecksItsImageKindAndIdentifier) {
  const auto tone = [&](uint32_t id, uint16_t kind, uint16_t bpp, int32_t w, int32_t h,
                        uint32_t raw, const std::vector<uint8_t>& packed) {
    // 160-byte fixed part: id at 0, bits per pixel at 12, kind at 14, width at 36, height at 40,
    // the name "dot" at 84, raw count at 148, packed count at 152 and variable length at 156.
    std::vector<uint8_t> f(160, 0);
    le::Store32(&f[0], id);
    le::Store16(&f[12], bpp);
    le::Store16(&f[14], kind);
    le::Store16(&f[16], 3);
    le::Store32(&f[24], 100);
    le::Store32(&f[36], uint32_t(w));
    le::Store32(&f[40], uint32_t(h));
    std::memcpy(&f[84], "dot", 3);
    le::Store32(&f[148], raw);
    le::Store32(&f[152], uint32_t(packed.size()));
    le::Store32(&f[156], uint32_t(packed.size()));
    return PlayPacket(0, escToneObj, f, packed);
  };
  std::vector<uint8_t> raw(8 * 8);
  // An 8 x 8 image of values i * 4, 0 to 252, so that each pixel can be traced back to its raw
  // index.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 4);
  const std::vector<uint8_t> packed = Pack(raw);
  CToneMngr& tones = *play.strokes().toneMngr();
  EXPECT_FALSE(tone(3, 0, 8, 8, 8, 65, packed)) << "raw above w x h";
  EXPECT_FALSE(tone(3, 0, 8, 8, 7, 56, packed)) << "raw not w x h";
  EXPECT_FALSE(tone(3, 0, 16, 8, 8, 64, packed)) << "bits per pixel";
  EXPECT_FALSE(tone(3, 2, 8, 8, 8, 64, packed)) << "kind";
  EXPECT_FALSE(tone(3, 0, 8, 8, 8, 64, {})) << "a pattern without an image";
  EXPECT_FALSE(tone(3, 1, 8, 0, 0, 0, {})) << "a generated tone without a ruling";
  // No refused tone was stored, and the tone flag stays off.
  EXPECT_EQ(tones.count(), 0);
  EXPECT_FALSE(play.mngr().evEnbStat.contains(enbToneObj));

  ASSERT_TRUE(tone(3, 0, 8, 8, 8, 64, packed));
  ASSERT_EQ(tones.count(), 1);
  EXPECT_EQ(tones.getCurIndex(), 0);
  EXPECT_EQ(tones.getActiveTone()->name(), "dot");
  // Pixel (1, 0) comes from raw row 7, index 7 * 8 + 1 = 57, so the expected value is 57 * 4 =
  // 228.
  EXPECT_EQ(tones.effectScreenTone(1, 0, 255), uint32_t(raw[size_t(7 * 8 + 1)]))
      << "the channel's rows are stored bottom-up";
  EXPECT_FALSE(tone(3, 0, 8, 8, 8, 64, packed)) << "the identifier again";
  EXPECT_EQ(tones.count(), 1);

  SEvToneID id;
  id.serial = 3;
  id.flags = 1;
  id.zoom = 100;
  // Flags 1 inverts the tone: the same pixel becomes 255 - 228 = 27.
  EXPECT_TRUE(PlayPacket(0, escToneID, Rec(id)));
  EXPECT_EQ(tones.effectScreenTone(1, 0, 255), uint32_t(255 - raw[size_t(7 * 8 + 1)]));
  id.serial = 4;
  // Identifier 4 was never received, so it is refused.
  EXPECT_FALSE(PlayPacket(0, escToneID, Rec(id)));
}

TEST_F(StrokePlayersDamaged, AGradationGroupNeedsWholeSlots) {
  const auto group = [&](const std::vector<uint8_t>& slots) {
    std::vector<uint8_t> f(12, 0);
    // Offset 6 holds the byte length of the slots, so the count always matches the variable part.
    le::Store16(&f[6], uint16_t(slots.size()));
    return PlayPacket(0, escGradGroup, f, slots);
  };
  // An empty group and one of 25 bytes are both refused, and the group flag stays off.
  EXPECT_FALSE(group({}));
  EXPECT_FALSE(group(std::vector<uint8_t>(25, 0)));
  EXPECT_FALSE(play.mngr().evEnbStat.contains(enbGradGroup));
  std::vector<uint8_t> slots;
  for (int32_t i = 0; i < 2; ++i) {
    // Full width 65536, opaque, enabled and used slots, stored with StoreSCRSlot in their packet
    // form.
    sCRSlot s{};
    s.col.all = i == 0 ? 0x000000FFu : 0x0000FF00u;
    s.width = 65536;
    s.opaque = 255;
    s.enable = 1;
    s.used = 1;
    std::array<uint8_t, kSCRSlotSize> b;
    StoreSCRSlot(s, b);
    slots.insert(slots.end(), b.begin(), b.end());
  }
  EXPECT_TRUE(group(slots));
  EXPECT_TRUE(play.mngr().evEnbStat.contains(enbGradGroup));
}

// Records of program versions 2.98 and 2.99 (and before 2.82) take their
// gradation colours from the stroke even after a group packet; later ones
// keep the replayed group. The document takes the group while playing.
TEST_F(StrokePlayersDamaged, GradationColoursOfOldRecordsComeFromTheStroke) {
  CEventMngr& m = play.mngr();
  std::vector<uint8_t> slots;
  for (Cardinal c : {0x00102030u, 0x00405060u}) {
    sCRSlot s{};
    s.col.all = c;
    s.width = 65536;
    s.opaque = 255;
    s.enable = 1;
    s.used = 1;
    std::array<uint8_t, kSCRSlotSize> b;
    StoreSCRSlot(s, b);
    slots.insert(slots.end(), b.begin(), b.end());
  }
  std::vector<uint8_t> f(12, 0);
  le::Store16(&f[6], uint16_t(slots.size()));
  TStroke& st = *play.strokes().stroke();
  // Colours the old versions use instead of the slots: the background for slot 0 and the draw
  // colour for slot 1.
  st.m_bgCol = 0x00FFEEDD;
  st.m_drawColor = 0x00332211;
  struct Case {
    uint16_t major, minor;
    bool fromStroke;
  };
  // Versions 2.98, 2.99 and 2.81 take the stroke's colours; 5.521 and 2.82 keep the slots; each
  // case first plays its application state packet.
  for (const Case c : {Case{5, 521, false}, Case{2, 98, true}, Case{2, 99, true},
                       Case{2, 81, true}, Case{2, 82, false}}) {
    SEvAppStat app;
    app.verMajor = c.major;
    app.verMinor = c.minor;
    ASSERT_TRUE(PlayPacket(0, escAppStat, Rec(app)));
    ASSERT_TRUE(PlayPacket(0, escGradGroup, f, slots));
    const CColorSlotGroup* g = m.getPlayGradGroup();
    ASSERT_NE(g, nullptr);
    // The document's current gradation group is the one the replay made.
    EXPECT_EQ(play.paper().getCurGradColorGroup(), g);
    ASSERT_NE(g->getSlot(1), nullptr);
    // Masked to the low 24 bits, so only the colour is compared and the top byte is ignored.
    const Cardinal first = g->getSlot(0)->col.all & 0xFFFFFF;
    const Cardinal second = g->getSlot(1)->col.all & 0xFFFFFF;
    if (c.fromStroke) {
      // The background 0x00FFEEDD arrives with its low three bytes reversed, as 0x00DDEEFF.
      EXPECT_EQ(first, 0x00DDEEFFu) << c.minor << ": the background, red first";
      EXPECT_EQ(second, 0x00112233u) << c.minor;
    } else {
      EXPECT_EQ(first, 0x00102030u) << c.minor;
      EXPECT_EQ(second, 0x00405060u) << c.minor;
    }
  }
}

// The text, ruler, filter-image and colour-range codes of group 0 belong to
// other players: the stroke players refuse them.
TEST_F(StrokePlayersDamaged, TextRulerAndImageCodesAreNotTheStrokePlayers) {
  for (uint8_t code : {32, 33, 34, 35, 46, 47, 80, 136}) {
    // The size comes from the manager's table, so each packet is well formed and only its code can
    // cause the refusal.
    const int32_t fixed = CEventMngr::getPacketFixedLength(SEventHdr{0, code});
    ASSERT_GE(fixed, 0) << int(code);
    const uint32_t at = play.AppendPacket(0, code, std::vector<uint8_t>(size_t(fixed), 0));
    EXPECT_FALSE(
        play.Settle(play.strokes().playStatePacket(play.PacketAt(at), play.cursor())))
        << int(code);
  }
}

// A target naming another mask makes it current, unrecorded; one naming a
// mask the document lacks fails with the current mask kept.
TEST_F(StrokePlayersDamaged, ATargetNamingAnotherMaskActivatesIt) {
  TPaper& p = play.paper();
  // Adds mask 1 and then makes mask 0 current, so that the document has two masks with 0 active.
  ASSERT_TRUE(p.eventSelectInsert(p.FlowImage(), 0, 1, false));
  ASSERT_TRUE(p.eventSelectActivate(p.FlowImage(), 0, 0, false));
  ASSERT_EQ(p.getMaskCount(), 2);
  SEvTrgtObj t;
  t.layer = 0;
  t.select = 2;
  // Mask 2 does not exist: the target fails, no flag is set and mask 0 stays current.
  EXPECT_FALSE(PlayPacket(0, escTrgtObj, Rec(t)));
  EXPECT_FALSE(play.mngr().evEnbStat.contains(enbTrgtObj));
  EXPECT_EQ(p.getActiveMaskIndex(), 0);
  t.select = 1;
  EXPECT_TRUE(PlayPacket(0, escTrgtObj, Rec(t)));
  EXPECT_TRUE(play.mngr().evEnbStat.contains(enbTrgtObj));
  EXPECT_EQ(p.getActiveMaskIndex(), 1);
  // Switching the mask requests an update of the selection window, and the mask count stays 2.
  EXPECT_TRUE(play.cursor().updt.contains(updtSelectWin));
  EXPECT_EQ(p.getMaskCount(), 2);
}

// Spacing, radius and zoom of 0 enter the engines at their minima.
TEST_F(StrokePlayersDamaged, ZeroSpacingAndRadiusAreClamped) {
  SEvPen5StrokeParam s5;
  // Spacing 0 in both stroke engines and radius 0 in both nibs come out at kMinStrokeSpacing and
  // kMinPenRadiusX100.
  s5.spacing = 0;
  s5.opaque = 1000;
  ASSERT_TRUE(PlayPacket(0, escPen5StrokeParam, Rec(s5)));
  EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr5->param().spacing, kMinStrokeSpacing);
  SEvPen4StrokeParam s4;
  s4.spacing = 0;
  ASSERT_TRUE(PlayPacket(0, escPen4StrokeParam, Rec(s4)));
  EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr4->param().spacing, kMinStrokeSpacing);
  SEvPenParam prm;
  prm.radius = 0;
  ASSERT_TRUE(PlayPacket(0, escPen5Param, Rec(prm)));
  EXPECT_EQ(play.strokes().penRender5()->getPenParam().radius, kMinPenRadiusX100);
  ASSERT_TRUE(PlayPacket(0, escPen4Param, Rec(prm)));
  EXPECT_EQ(play.strokes().penRender()->getPenParam().radius, kMinPenRadiusX100);

  SEvPen5StrokeParam bad;
  // Interpolation type 2, and render and draw modes equal to their MAX_NUM counts, are refused.
  bad.interpolateType = 2;
  EXPECT_FALSE(PlayPacket(0, escPen5StrokeParam, Rec(bad)));
  SEvPenRenderMode mode;
  mode.renderMode = PRMODE_MAX_NUM;
  EXPECT_FALSE(PlayPacket(0, escPen5RenderMode, Rec(mode)));
  SEvPenAttr attr;
  attr.mode = DM_MAX_NUM;
  EXPECT_FALSE(PlayPacket(0, escPenAttr, Rec(attr)));
}

// A figure stroke draws raw points with linear interpolation and no
// smoothing; its end restores only the version-4 correction.
TEST_F(StrokePlayersDamaged, AFigureStrokeSetsAndClearsItsSwitches) {
  TStroke& s = *play.strokes().stroke();
  // Layer bytes 0 0, so layer 0, followed by FF FF.
  const uint32_t at = play.AppendPacket(81, 0, {0, 0, 0xFF, 0xFF});
  ASSERT_TRUE(Play(at));
  EXPECT_TRUE(play.cursor().has(enbPlayShape));
  EXPECT_TRUE(s.m_bRawPoint);
  EXPECT_TRUE(s.m_bDrawShape);
  // Starting a figure switches the document to paint level 5, with linear interpolation and
  // smoothing 0.
  EXPECT_EQ(play.paper().getActPaintLevel(), PAINT_LEVEL_Qr5);
  EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr5->getInterpolateType(), iptLinear);
  EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr5->getSmoothLevel(), 0);
  ASSERT_TRUE(play.strokes().playStrokeEnd(play.cursor()));
  EXPECT_FALSE(play.cursor().has(enbPlayShape));
  EXPECT_FALSE(s.m_bRawPoint);
  // The end clears raw points but leaves the linear interpolation in place.
  EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr5->getInterpolateType(), iptLinear) << "kept";

  // Group 49 sets the version-4 engine's correction to raw, and the stroke end puts back corAvr.
  const uint32_t at4 = play.AppendPacket(49, 0, {0, 0, 0xFF, 0xFF});
  ASSERT_TRUE(Play(at4));
  EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr4->getCorrection(), corRaw);
  ASSERT_TRUE(play.strokes().playStrokeEnd(play.cursor()));
  EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr4->getCorrection(), corAvr);
}

}  // namespace
