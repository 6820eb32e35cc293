/*
 * Tints a greyscale strip of glyphs into three images per glyph: normal, hot and disabled. In each
 * strip pixel the green byte picks an ink weight and the red byte becomes the alpha. Images are
 * stored glyph by glyph, with the state inner, at glyph × kStates + state. A lazily built
 * singleton holds the embedded strip, and two 22-entry tables map tool numbers to glyph types.
 */
#include "main/ui/glyphManager.h"

#include "main/ui/appearance.h"

namespace {

#include "glyphStripPixels.inc"

// Checks that the embedded strip is one glyph wide and QrGlyphTypeNum glyphs tall, so the default
// constructor passes SetGlyphs' size check.
static_assert(kGlyphStripWidth == QrGlyphSize && kGlyphStripHeight == QrGlyphSize * QrGlyphTypeNum);
static_assert(sizeof(kGlyphStripPixels) / sizeof(kGlyphStripPixels[0]) ==
              size_t(kGlyphStripWidth) * size_t(kGlyphStripHeight));

// The colour of each ink weight (by the strip's green byte) in one state.
using TTintTable = std::array<TColor32, 256>;

// Every channel mixed between the red parts of Paper and Ink, so that the
// glyph is a grey whatever the colours' hue.
TTintTable GreyTints(TColor32 Paper, TColor32 Ink) {
  TTintTable table{};
  for (int g = 0; g < 256; ++g) {
    // Green 255 is pure paper and green 0 is full ink; for example, g = 128 gives t = 127 / 255,
    // about 0.498.
    const float t = float(255 - g) / 255.0f;
    const uint8_t v = LerpByteSingle(Paper.r, Ink.r, t);
    // Alpha is left at 0 here; SetGlyphs replaces it with the strip's red byte.
    table[size_t(g)] = MakeColor32(v, v, v, 0);
  }
  return table;
}

// Each channel mixed between its own parts of Paper and Ink.
TTintTable ColourTints(TColor32 Paper, TColor32 Ink) {
  TTintTable table{};
  for (int g = 0; g < 256; ++g) {
    const float t = float(255 - g) / 255.0f;
    table[size_t(g)] =
        MakeColor32(LerpByteSingle(Paper.b, Ink.b, t), LerpByteSingle(Paper.g, Ink.g, t),
                    LerpByteSingle(Paper.r, Ink.r, t), 0);
  }
  return table;
}

// Indexed by tool number; qgBlur1 sits at both 0 and 5.
constexpr std::array<TQrGlyphType, 22> kPaintModeGlyphs = {
    qgBlur1,      qgPencil1, qgEraser1,     qgWaterColor1, qgAirBrush1, qgBlur1,
    qgFingertip1, qgBurn1,   qgDodge1,      qgPencil4,     qgEraser4,   qgWaterColor4,
    qgAirBrush4,  qgBlur4,   qgFingertip4,  qgSpread4,     qgBurn4,     qgDodge4,
    qgPencil5,    qgEraser5, qgWaterColor5, qgAirBrush5};

constexpr std::array<TQrGlyphType, 22> kToolDetailGlyphs = {
    qgPencil5,   qgPencil4,     qgPencil1,     qgEraser5,     qgSeedEraser, qgEraser4,
    qgEraser1,   qgWaterColor5, qgWaterColor4, qgWaterColor1, qgAirBrush5,  qgAirBrush4,
    qgAirBrush1, qgBlur4,       qgFingertip4,  qgSpread4,     qgBlur1,      qgFingertip1,
    qgBurn4,     qgDodge4,      qgBurn1,       qgDodge1};

TQrGlyphType Lookup(const std::array<TQrGlyphType, 22>& Table, int32_t Number) {
  // A number outside 0..21 gives QrGlyphNothing rather than reading past the table.
  if (Number < 0 || Number >= int32_t(Table.size())) return QrGlyphNothing;
  return Table[size_t(Number)];
}

}  // namespace

TQrGlyphManager::TQrGlyphManager(const uint32_t* Strip, int32_t Width, int32_t Height)
    : FNothing(QrGlyphSize, QrGlyphSize, SysColor32BtnFaceClear) {
  // Transparent in the colour each state mixes towards, so that a glyph
  // stays invisible when the strip cannot be read.
  TColor32 greyClear = SysColor32GrayText;
  greyClear.a = 0;
  for (size_t i = 0; i < FGlyphs.size(); ++i) {
    // i % kStates is the state, because the images run state by state within each glyph.
    FGlyphs[i].SetColor(i % kStates == gsDisabled ? greyClear : SysColor32BtnFaceClear);
    (void)FGlyphs[i].SetSize(QrGlyphSize, QrGlyphSize);
  }
  (void)SetGlyphs(Strip, Width, Height);
}

TQrGlyphManager::TQrGlyphManager()
    : TQrGlyphManager(kGlyphStripPixels, kGlyphStripWidth, kGlyphStripHeight) {}

bool TQrGlyphManager::SetGlyphs(const uint32_t* Strip, int32_t Width, int32_t Height) {
  // On a null or wrongly sized strip every image keeps its current pixels.
  if (Strip == nullptr || Width != QrGlyphSize || Height != QrGlyphSize * QrGlyphTypeNum) {
    return false;
  }
  // Built from the system colours at each call, so a later call tints with whatever they hold
  // then.
  const std::array<TTintTable, kStates> tints = {
      GreyTints(SysColor32Window, SysColor32WindowText),
      ColourTints(SysColor32HighlightText, SysColor32Highlight),
      GreyTints(SysColor32BtnFace, SysColor32GrayText)};
  for (int32_t glyph = 0; glyph < QrGlyphTypeNum; ++glyph) {
    // Glyphs are stacked vertically, so glyph g starts g × size × size pixels in.
    const uint32_t* src = Strip + size_t(glyph) * QrGlyphSize * QrGlyphSize;
    for (int32_t state = 0; state < kStates; ++state) {
      TMemoryGraphic& image = FGlyphs[size_t(glyph * kStates + state)];
      // An image whose SetSize failed is skipped and keeps its fill colour.
      if (!image.GetPrepared()) continue;
      const TTintTable& tint = tints[size_t(state)];
      PColor32 dst = image.Image();
      for (int32_t i = 0; i < QrGlyphSize * QrGlyphSize; ++i) {
        const TColor32 p = TColor32::FromBGRA(src[i]);
        TColor32 c = tint[p.g];
        c.a = p.r;
        dst[i] = c;
      }
    }
  }
  return true;
}

const TMemoryGraphic& TQrGlyphManager::GetGlyphs(int32_t Glyph, int32_t State) const {
  // Out-of-range input yields FNothing, a transparent glyph-sized image, never a bad index.
  if (Glyph < 0 || Glyph >= QrGlyphTypeNum || State < 0 || State >= kStates) return FNothing;
  return FGlyphs[size_t(Glyph * kStates + State)];
}

std::array<const TMemoryGraphic*, 3> TQrGlyphManager::GetGlyphSet(int32_t Glyph) const {
  // The array order is gsNone, gsActive, gsDisabled.
  return {&GetGlyphs(Glyph, gsNone), &GetGlyphs(Glyph, gsActive), &GetGlyphs(Glyph, gsDisabled)};
}

TQrGlyphManager& GlyphManager() {
  // Built on first call, from the embedded strip.
  static TQrGlyphManager manager;
  return manager;
}

TQrGlyphType ToolGlyphIndex(int32_t Number) {
  return Lookup(kPaintModeGlyphs, Number);
}

TQrGlyphType ToolGlyphIndexAlt(int32_t Number) {
  return Lookup(kToolDetailGlyphs, Number);
}
