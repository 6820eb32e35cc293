// A render run's window is never activated, yet what its record paints
// through the document's selection must come out as it was painted: the
// run's window reads the document's mask for the pixel writers as a window
// on a screen does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/app/renderRun.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/drawWindow.h"
#include "main/files/imageFile.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "support/fileTestDir.h"
#include "support/strokeShell.h"

namespace {

namespace fs = std::filesystem;

// The live document's merged picture, flattened onto its canvas colour as
// the run's PNG is.
std::unique_ptr<TMTC> Flattened(TPaper& p) {
  p.makeMergedImage();
  const TTC& merged = p.GetVRAM();
  auto out = std::make_unique<TMTC>();
  if (!out->Resize(merged.Width(), merged.Height()) || !out->CopyFrom(merged)) return nullptr;
  out->convert32to24(p.CanvasColor());
  return out;
}

// A 64 x 48 document: a rectangle selected, then a thick stroke across the
// whole width through it, painted live in an active window (its document
// the writers' window) and recorded at record; live receives its picture.
void MakeMaskedRecord(const fs::path& record, std::unique_ptr<TMTC>& live) {
  testsupport::CStrokeShell shell{9.0f};
  std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  TPaper& p = *paper;
  ASSERT_TRUE(p.eventEditCreate("masked", p.FlowImage(), 64, 48, 350, false, false));
  ASSERT_TRUE(p.startPaintModeQR5());
  const TPaperPixelWriterDocument activeWindow(p);
  SetPixelWriterWindow(&activeWindow);
  TFlowImage& f = p.FlowImage();
  ASSERT_TRUE(p.eventSelectRect(f, 0, sFPos{20, 8}, sFPos{44, 40}, matNew, true));
  shell.stroke.SetDrawLayer(0);
  shell.stroke.SetDrawColor(0x00203080u);
  ASSERT_TRUE(p.eventStrokeBegin5(f, shell.stroke, 2, 24, 0.8f, true));
  for (int32_t i = 1; i <= 20; ++i)
    ASSERT_TRUE(p.eventStrokeAdd5(f, shell.stroke, 2.0f + 3.0f * float(i),
                                  24.0f + 2.0f * std::sin(float(i)), 0.8f, true));
  sBox box{};
  ASSERT_TRUE(p.eventStrokeEnd5(f, shell.stroke, box, true));
  SetPixelWriterWindow(nullptr);
  ASSERT_TRUE(SaveEventFile(record.string(), p, true, true, -1, -1));
  live = Flattened(p);
  ASSERT_NE(live, nullptr);
  // The selection cut the stroke: painted inside it, not left of it.
  ASSERT_NE(live->getColor(32, 24), live->getColor(6, 24));
  ASSERT_EQ(live->getColor(6, 24), live->getColor(6, 4));
}

// The render run's PNG of record, written into the folder out.
std::unique_ptr<TMTC> RenderedPicture(const fs::path& record, const fs::path& out) {
  fs::create_directories(out);
  EXPECT_EQ(RunProgram(std::vector<std::string>{"-render", "-png", "-o" + out.string(),
                                                record.string()}),
            kRenderDone);
  return LoadImageFile((out / (record.stem().string() + ".png")).string());
}

void ExpectSamePicture(const TMTC& a, const TMTC& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      ASSERT_EQ(a.getColor(x, y), b.getColor(x, y)) << x << ", " << y;
}

class RenderRunWriters : public testsupport::CFileTestDir {};

// The render run gives the live picture: the stroke cut at the selection's
// edges.
TEST_F(RenderRunWriters, AStrokeThroughASelectionRendersCutAsItWasPainted) {
  const fs::path record = dir_ / "masked.qv5";
  std::unique_ptr<TMTC> live;
  ASSERT_NO_FATAL_FAILURE(MakeMaskedRecord(record, live));

  const std::unique_ptr<TMTC> rendered = RenderedPicture(record, dir_ / "out");
  EXPECT_EQ(GetPixelWriterWindow(), nullptr) << "the run's window gave up the writers' role";
  ASSERT_NE(rendered, nullptr);
  ExpectSamePicture(*rendered, *live);
}

// Two windows: the active one holds the writers' role with a selection of
// its own elsewhere; the other plays the record. Each step paints with the
// playing window's document, so the picture is the render run's, and the
// active window holds the role again after every step.
TEST_F(RenderRunWriters, AnInactiveWindowPlaysWithItsOwnDocument) {
  const fs::path record = dir_ / "masked.qv5";
  std::unique_ptr<TMTC> live;
  ASSERT_NO_FATAL_FAILURE(MakeMaskedRecord(record, live));
  const std::unique_ptr<TMTC> rendered = RenderedPicture(record, dir_ / "out");
  ASSERT_NE(rendered, nullptr);

  testsupport::CStrokeShell shell{9.0f};
  SRenderSettings settings;
  TDrawWindow active(settings);
  ASSERT_NE(active.paper(), nullptr);
  TPaper& a = *active.paper();
  ASSERT_TRUE(a.eventEditCreate("active", a.FlowImage(), 64, 48, 350, false, false));
  ASSERT_TRUE(a.eventSelectRect(a.FlowImage(), 0, sFPos{0, 0}, sFPos{8, 48}, matNew, true));
  active.TakeWriterRole();
  const IPixelWriterDocument* role = GetPixelWriterWindow();
  ASSERT_NE(role, nullptr);

  TDrawWindow playing(settings);
  ASSERT_TRUE(playing.openQVS(record.string()));
  for (int32_t n = 0; playing.isEventPlaying() && n < 10000; ++n) {
    (void)playing.playEventQVS();
    ASSERT_EQ(GetPixelWriterWindow(), role) << "step " << n;
  }
  ASSERT_FALSE(playing.isEventPlaying());
  const std::unique_ptr<TMTC> played = Flattened(*playing.paper());
  ASSERT_NE(played, nullptr);
  ExpectSamePicture(*played, *rendered);

  active.ReleaseWriterRole();
  EXPECT_EQ(GetPixelWriterWindow(), nullptr);
}

bool SameSelection(const SStrokePixelWriterSelection& a, const SStrokePixelWriterSelection& b) {
  return a.writer8 == b.writer8 && a.writer32 == b.writer32 && a.mix8 == b.mix8 &&
         a.mix32 == b.mix32 && a.airMap == b.airMap;
}

// An active window with nothing selected paints a stroke across its
// document while another window plays the masked record, a step between
// every two samples. Each step leaves the active window's writers installed
// (not the record's masked ones, which would paint nothing without a mask),
// so the stroke comes out as it does without the playback; the record comes
// out as the render run gives it, its stroke going on over several steps
// with its own writers.
TEST_F(RenderRunWriters, AnOpenStrokeKeepsItsWritersOverAnotherWindowsSteps) {
  const fs::path record = dir_ / "masked.qv5";
  std::unique_ptr<TMTC> live;
  ASSERT_NO_FATAL_FAILURE(MakeMaskedRecord(record, live));
  const std::unique_ptr<TMTC> rendered = RenderedPicture(record, dir_ / "out");
  ASSERT_NE(rendered, nullptr);

  testsupport::CStrokeShell shell{9.0f};
  SRenderSettings settings;
  shell.stroke.SetDrawLayer(0);
  shell.stroke.SetDrawColor(0x00802030u);
  // The active window's stroke; between its samples, AStep.
  const auto paint = [&](TDrawWindow& AWindow, const std::function<void()>& AStep) {
    TPaper& a = *AWindow.paper();
    ASSERT_TRUE(a.eventEditCreate("active", a.FlowImage(), 64, 48, 350, false, false));
    ASSERT_TRUE(a.startPaintModeQR5());
    AWindow.TakeWriterRole();
    TFlowImage& f = a.FlowImage();
    ASSERT_TRUE(a.eventStrokeBegin5(f, shell.stroke, 2, 30, 0.8f, false));
    const SStrokePixelWriterSelection open = GetStrokePixelWriterSelection();
    for (int32_t i = 1; i <= 20; ++i) {
      AStep();
      ASSERT_TRUE(SameSelection(GetStrokePixelWriterSelection(), open)) << "sample " << i;
      ASSERT_TRUE(a.eventStrokeAdd5(f, shell.stroke, 2.0f + 3.0f * float(i),
                                    30.0f + 2.0f * std::cos(float(i)), 0.8f, false));
    }
    sBox box{};
    ASSERT_TRUE(a.eventStrokeEnd5(f, shell.stroke, box, false));
  };

  TDrawWindow alone(settings);
  ASSERT_NO_FATAL_FAILURE(paint(alone, [] {}));
  const std::unique_ptr<TMTC> expected = Flattened(*alone.paper());
  ASSERT_NE(expected, nullptr);
  alone.ReleaseWriterRole();

  TDrawWindow active(settings);
  TDrawWindow playing(settings);
  ASSERT_TRUE(playing.openQVS(record.string()));
  ASSERT_NO_FATAL_FAILURE(paint(active, [&] {
    if (playing.isEventPlaying()) (void)playing.playEventQVS();
  }));
  for (int32_t n = 0; playing.isEventPlaying() && n < 10000; ++n) (void)playing.playEventQVS();
  ASSERT_FALSE(playing.isEventPlaying());
  const std::unique_ptr<TMTC> painted = Flattened(*active.paper());
  ASSERT_NE(painted, nullptr);
  ExpectSamePicture(*painted, *expected);
  const std::unique_ptr<TMTC> played = Flattened(*playing.paper());
  ASSERT_NE(played, nullptr);
  ExpectSamePicture(*played, *rendered);
  active.ReleaseWriterRole();
}

}  // namespace
