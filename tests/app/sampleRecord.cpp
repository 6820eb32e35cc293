/*
 * Paints a document in code through the paper's own edit events, the way a user would, and saves
 * the recorded events as a record file; MakeSampleRecord also saves the merged picture as a PNG.
 * Both makers hold a fixed millisecond clock for their whole run and stamp records with a fixed
 * record time, so repeated runs write the same record. Each maker builds its paper with
 * NewRecordedPaper, sets colour, layer and pen modes on the stroke shell's renderers, and then
 * paints every stroke through Stroke. Any failing step is reported on stderr through Failed, and
 * the maker answers false.
 */
#include "sampleRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/docfiles/paperEventFile.h"
#include "main/imaging/imkImage.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/dibTypes.h"
#include "main/raster/dynArray.h"
#include "main/raster/ttc.h"
#include "main/system/system.h"
#include "main/system/winRecords.h"
#include "support/strokeShell.h"

namespace {

struct SPoint {
  float x, y, p;
};

// A wave across the paper with the pressure rising and falling.
std::vector<SPoint> Wave(float x0, float x1, float y0, float amp, int32_t n) {
  // t runs from 0 to 1, so n must be at least 2 or the first step divides by zero. Pressure starts
  // at 0.3, peaks near 0.9 around t = 0.5 and ends near 0.32, while y swings by amp about 1.4
  // times.
  std::vector<SPoint> pts;
  for (int32_t i = 0; i < n; ++i) {
    const float t = float(i) / float(n - 1);
    pts.push_back({x0 + (x1 - x0) * t, y0 + amp * std::sin(t * 9.0f),
                   0.3f + 0.6f * std::sin(t * 3.1f)});
  }
  return pts;
}

// A constant clock installed by FixedClockScope, so time-based values in the record do not vary
// between runs.
uint32_t FixedMilliseconds() { return 123456; }

// Clears every field before setting the few used, so no leftover value reaches the record.
void FixedRecordTime(SYSTEMTIME& t) {
  t = SYSTEMTIME{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 12;
  t.wHour = 12;
}

// Switches the paper to the level first, then plays begin, each add and end for that level's
// engine; pts must not be empty, since pts[0] starts the stroke. The end's result is not checked.
bool Stroke(TPaper& p, TStroke& stroke, ePaintLevel level, const std::vector<SPoint>& pts) {
  TFlowImage& f = p.FlowImage();
  if (!p.switchPaintLevel(level)) return false;
  sBox box;
  switch (level) {
    case PAINT_LEVEL_Qr5:
      if (!p.eventStrokeBegin5(f, stroke, pts[0].x, pts[0].y, pts[0].p, true)) return false;
      for (size_t i = 1; i < pts.size(); ++i) {
        if (!p.eventStrokeAdd5(f, stroke, pts[i].x, pts[i].y, pts[i].p, true)) return false;
      }
      (void)p.eventStrokeEnd5(f, stroke, box, true);
      return true;
    case PAINT_LEVEL_Qr4:
      if (!p.eventStrokeBegin4(f, stroke, pts[0].x, pts[0].y, pts[0].p, true)) return false;
      for (size_t i = 1; i < pts.size(); ++i) {
        if (!p.eventStrokeAdd4(f, stroke, pts[i].x, pts[i].y, pts[i].p, true)) return false;
      }
      (void)p.eventStrokeEnd4(f, stroke, box, true);
      return true;
    default:
      if (!p.eventStrokeBegin2(f, stroke, pts[0].x, pts[0].y, pts[0].p, true)) return false;
      for (size_t i = 1; i < pts.size(); ++i) {
        (void)p.EventStrokeAdd2(f, stroke, pts[i].x, pts[i].y, pts[i].p, nullptr, true, nullptr);
      }
      (void)p.EventStrokeEnd(f, stroke, box, true);
      return true;
  }
}

// makeBMP24 allocates bits, which are freed whether or not the save succeeds; only
// IMKDLLERR_NOTHING counts as success.
bool SavePng(const TTC& image, int32_t dpi, const std::string& path) {
  BITMAPINFOHEADER info{};
  uint8_t* bits = nullptr;
  if (!image.makeBMP24(dpi, info, bits)) return false;
  const bool ok = pngSaveImage(path, info, bits, -1) == IMKDLLERR_NOTHING;
  FreeMem(bits);
  return ok;
}

// Says which step of the sample failed.
bool Failed(const char* step) {
  // Always answers false, so callers can write return Failed(...) or append || Failed(...).
  std::fprintf(stderr, "sample record: %s failed\n", step);
  return false;
}

// The fixed millisecond clock for the life of the scope, so that a record
// does not depend on when it is made.
class FixedClockScope {
 public:
  // Keeps the hook that was installed before and puts it back on destruction; copies are deleted
  // so it is restored exactly once.
  FixedClockScope() : previous_(platform::SetMillisecondClockHook(&FixedMilliseconds)) {}
  ~FixedClockScope() { platform::SetMillisecondClockHook(previous_); }
  FixedClockScope(const FixedClockScope&) = delete;
  FixedClockScope& operator=(const FixedClockScope&) = delete;

 private:
  platform::MillisecondClockHook previous_;
};

// A new document of AWidth x AHeight at 350 dpi named AName, recorded with
// the fixed record clock and painted with the version-5 engine; nullptr, the
// failed step reported, when a step fails.
std::unique_ptr<TPaper> NewRecordedPaper(const std::string& AName, int32_t AWidth,
                                         int32_t AHeight) {
  std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
  if (paper == nullptr) {
    Failed("TPaper::Create");
    return nullptr;
  }
  // Set before the document is created, so no event is recorded with the real clock.
  paper->SetRecordClock(&FixedRecordTime);
  if (!paper->eventEditCreate(AName, paper->FlowImage(), AWidth, AHeight, 350, false, false)) {
    Failed("eventEditCreate");
    return nullptr;
  }
  if (!paper->startPaintModeQR5()) {
    Failed("startPaintModeQR5");
    return nullptr;
  }
  return paper;
}

}  // namespace

bool MakeSampleRecord(const std::string& recordPath, const std::string& picturePath) {
  // Lives for the whole function, so every event, including the save, sees the fixed clock.
  const FixedClockScope clock;
  testsupport::CStrokeShell shell;
  std::unique_ptr<TPaper> paper = NewRecordedPaper("sample", 1024, 768);
  if (paper == nullptr) return false;
  TPaper& p = *paper;

  TStroke& stroke = shell.stroke;
  stroke.SetDrawLayer(0);
  SPenParam pen{};
  pen.reset(6.0f);
  // The version-4 renderer is given its pen and mode here, long before the first version-4 stroke
  // on layer 1 uses them.
  shell.render4.changePenParam(pen);
  shell.render4.changeMode(PRMODE_Std, 255, -1, 1);
  shell.render5.changePenParam(pen);

  // Version-5 strokes: pencil, watercolour, air brush.
  stroke.SetDrawColor(0x00203080u);
  shell.render5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  if (!(Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(60, 960, 150, 60, 120)))) return Failed("Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(60, 960, 150, 60, 120))");
  stroke.SetDrawColor(0x00C05020u);
  shell.render5.changeMode(PRMODE_WC, PSMODE_Std, 0, 0);
  SPenRenderAttr wc{};
  wc.param1 = 60;
  wc.param2 = 40;
  wc.param3 = 20;
  shell.render5.changeRenderParam(wc, 7);
  // A larger pen for the watercolour stroke; the next stroke resets it again.
  pen.reset(18.0f);
  shell.render5.changePenParam(pen);
  if (!(Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(80, 940, 260, 80, 120)))) return Failed("Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(80, 940, 260, 80, 120))");
  stroke.SetDrawColor(0x0030A040u);
  shell.render5.changeMode(PRMODE_Std, PSMODE_Std, 0, 0);
  shell.render5.changeGradeParam(SGradeMapParam{GMAP_PINTOP, 300, 200});
  pen.reset(30.0f);
  shell.render5.changePenParam(pen);
  if (!(Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(100, 920, 380, 50, 80)))) return Failed("Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(100, 920, 380, 50, 80))");

  // A layer in multiply mode at half opacity, renamed, with a version-4 and
  // a level-2 stroke on it.
  TFlowImage* flow = &p.FlowImage();
  // Layer 1 has the same 1024 x 768 size as the paper and starts in standard mode at full opacity;
  // mode, opacity and name are then changed as separate recorded events.
  if (!(p.eventLayerAdd(flow, 1, 1024, 768, LM_STD, 255, true, true))) return Failed("p.eventLayerAdd(flow, 1, 1024, 768, LM_STD, 255, true, true)");
  if (!(p.EventLayerMode(1, LM_MUL, true))) return Failed("p.EventLayerMode(1, LM_MUL, true)");
  if (!(p.EventLayerTrans(1, 128, true))) return Failed("p.EventLayerTrans(1, 128, true)");
  if (!(p.eventLayerName(flow, 1, "影", true))) return Failed("p.eventLayerName(flow, 1, \"影\", true)");
  stroke.SetDrawLayer(1);
  stroke.SetDrawColor(0x00804020u);
  if (!(Stroke(p, stroke, PAINT_LEVEL_Qr4, Wave(120, 900, 520, 70, 100)))) return Failed("Stroke(p, stroke, PAINT_LEVEL_Qr4, Wave(120, 900, 520, 70, 100))");
  stroke.SetDrawColor(0x00208040u);
  if (!(Stroke(p, stroke, PAINT_LEVEL_Qr2, Wave(140, 880, 640, 40, 100)))) return Failed("Stroke(p, stroke, PAINT_LEVEL_Qr2, Wave(140, 880, 640, 40, 100))");

  // A second layer, and a set made of the two upper layers.
  if (!(p.eventLayerAdd(flow, 2, 1024, 768, LM_STD, 255, true, true))) return Failed("p.eventLayerAdd(flow, 2, 1024, 768, LM_STD, 255, true, true)");
  stroke.SetDrawLayer(2);
  stroke.SetDrawColor(0x00A02080u);
  // The level is switched here so the version-5 renderer's mode and pen are changed on the active
  // engine before the stroke.
  if (!(p.switchPaintLevel(PAINT_LEVEL_Qr5))) return Failed("p.switchPaintLevel(PAINT_LEVEL_Qr5)");
  shell.render5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  pen.reset(5.0f);
  shell.render5.changePenParam(pen);
  if (!(Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(200, 820, 700, 30, 60)))) return Failed("Stroke(p, stroke, PAINT_LEVEL_Qr5, Wave(200, 820, 700, 30, 60))");
  // Groups layers 1 and 2 into a set placed at index 3.
  if (!(p.eventLayersetCreateFromSelectedLayers(3, LM_STD, "セット", {1, 2}, true))) return Failed("p.eventLayersetCreateFromSelectedLayers(3, LM_STD, \"セット\", {1, 2}, true)");

  // An undo and a redo.
  TRect rect{0, 0, 0, 0};
  udUpdateType type = 0;
  // Undoes and redoes the active layer's last change; rect and type are outputs.
  if (!(p.eventLayerUndo(p.FlowImage(), p.ActiveLayer(), rect, type))) return Failed("p.eventLayerUndo(p.FlowImage(), p.ActiveLayer(), rect, type)");
  if (!(p.eventLayerRedo(p.FlowImage(), p.ActiveLayer(), rect, type))) return Failed("p.eventLayerRedo(p.FlowImage(), p.ActiveLayer(), rect, type)");

  // The record is saved before merging; makeMergedImage then composites all layers so GetVRAM
  // holds the whole picture written as the PNG.
  if (!(SaveEventFile(recordPath, p, true, true, -1, -1))) return Failed("SaveEventFile(recordPath, p, true, true, -1, -1)");
  p.makeMergedImage();
  return SavePng(p.GetVRAM(), p.PaperDPI(), picturePath) || Failed("SavePng");
}

bool MakeLongRecord(const std::string& recordPath, const SLongRecord& shape) {
  // Wave needs at least 2 samples per stroke; at least 64 pixels per side keeps the stroke
  // placement below meaningful.
  if (shape.layers < 1 || shape.samplesPerStroke < 2 || shape.width < 64 || shape.height < 64)
    return Failed("the shape of the long record");
  const FixedClockScope clock;
  testsupport::CStrokeShell shell;
  const int32_t w = shape.width, h = shape.height;
  std::unique_ptr<TPaper> paper = NewRecordedPaper("long", w, h);
  if (paper == nullptr) return false;
  TPaper& p = *paper;

  // The layers, each in the next blend mode (pass-through is for sets).
  TFlowImage* flow = &p.FlowImage();
  for (int32_t i = 1; i < shape.layers; ++i) {
    if (!p.eventLayerAdd(flow, i, w, h, LM_STD, 255, true, true)) return Failed("eventLayerAdd");
    // Mode indices run 1, 2, … up to LM_MAX_NUM - 2, then wrap to 0; when the index equals LM_STD,
    // the mode event is skipped because the layer was added that way.
    const auto mode = TLayerMode(i % (LM_MAX_NUM - 1));
    if (mode != LM_STD && !p.EventLayerMode(i, mode, true)) return Failed("EventLayerMode");
    // Opacity stays between 96 and 255; for example, layer 1 gets 255 - 37 = 218 and layer 2 gets
    // 255 - 74 = 181.
    if (!p.EventLayerTrans(i, uint8_t(255 - (i * 37) % 160), true))
      return Failed("EventLayerTrans");
  }

  TStroke& stroke = shell.stroke;
  SPenParam pen{};
  SPenRenderAttr attr{};
  attr.param1 = 60;
  attr.param2 = 40;
  attr.param3 = 20;
  const ePaintLevel levels[] = {PAINT_LEVEL_Qr5, PAINT_LEVEL_Qr4, PAINT_LEVEL_Qr2};
  // Rounded up: 600 samples at 40 per stroke give 15 strokes, and 601 give 16.
  const int32_t strokes = (shape.samples + shape.samplesPerStroke - 1) / shape.samplesPerStroke;
  int32_t left = shape.samples;
  for (int32_t s = 0; s < strokes; ++s) {
    // The last stroke takes what is left, but never fewer than 2; with 601 samples, the 16th
    // stroke has 1 left and paints 2.
    const int32_t n = std::max(2, std::min(shape.samplesPerStroke, left));
    left -= n;
    // A run of strokes on one layer after another, as a picture is painted.
    stroke.SetDrawLayer(int32_t(int64_t{s} * shape.layers / strokes));
    // The colour is masked to its low 24 bits.
    stroke.SetDrawColor(uint32_t(s) * 0x00254F13u & 0x00FFFFFFu);
    // The paint level changes with every stroke, while the render mode advances every third
    // stroke, so each mode is used at all three levels.
    const ePaintLevel level = levels[s % 3];
    const auto mode = uint8_t((s / 3) % PRMODE_MAX_NUM);
    // Pen size cycles between 4 and 31.
    pen.reset(float(4 + (s * 7) % 28));
    shell.render4.changePenParam(pen);
    shell.render5.changePenParam(pen);
    shell.render4.changeMode(mode, 255, 0, uint8_t(s % 2));
    shell.render5.changeMode(mode, PSMODE_Std, 0, uint8_t(s % 2));
    shell.render5.changeRenderParam(attr, 7);
    // y stays between 40 and h - 41, so with h = 120 it falls between 40 and 79; x0 is below w / 3
    // and the wave spans 0.6 w, so with w = 160 it ends before x = 149.
    const float y = float(40 + (s * 197) % (h - 80));
    const float x0 = float((s * 131) % (w / 3));
    const float x1 = x0 + float(w) * 0.6f;
    if (!Stroke(p, stroke, level, Wave(x0, x1, y, float(h) * 0.05f, n))) return Failed("Stroke");
  }
  // Only the record is saved; no picture is written for the long record.
  if (!SaveEventFile(recordPath, p, true, true, -1, -1)) return Failed("SaveEventFile");
  return true;
}
