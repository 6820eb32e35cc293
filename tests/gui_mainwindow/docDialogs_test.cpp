/*
 * Drives the document dialogs through a scripted modal runner. Each queued callback receives the
 * form where it would run modally, checks its starting widgets, edits controls and returns a modal
 * result. The test then checks what the Execute function wrote back into the value it was given.
 * The cases cover the new-layer, layer, mask, selection-amount, JPEG and event-report forms. They
 * also cover the install/remove hooks that route the document window's calls to these forms, and a
 * corrupted event record whose playback must end in the error report; `Runs()` shows whether a
 * form was shown at all.
 */
#include "gui/mainwindow/docDialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docwindow/drawWindow.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/shell/appProfile.h"
#include "support/fileTestDir.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"
#include "support/strokeShell.h"

namespace docDialogs_test {
namespace {

using testsupport::ScriptedModalRunner;

// Casts the dialog handed to a callback to the expected form type, recording a non-fatal failure
// when it is some other dialog.
template <class TForm>
TForm& As(QDialog& d) {
  auto* form = dynamic_cast<TForm*>(&d);
  EXPECT_NE(form, nullptr);
  return *form;
}

class DocDialogs : public ::testing::Test {
 protected:
  // Forms are Qt widgets, so an application object must exist before any of them is built.
  void SetUp() override { testsupport::EnsureQtApp(); }
};

TEST_F(DocDialogs, NewLayerColoursOpacityAndNeutralEntry) {
  // Per case: colour entry, transparency, opacity percent, then the Color and Opacity expected
  // back. Transparent yields colour 0 whatever the entry. The percent maps onto 0..255, so 50
  // gives 128 (127.5 rounded), 0 gives 0 and 100 gives 255.
  const struct {
    int colour;
    bool transparent;
    float percent;
    uint32_t color;
    int32_t opacity;
  } cases[] = {
      {1, true, 50, 0u, 128}, {1, false, 0, 0xFF000000u, 0}, {0, false, 100, 0xFFFFFFFFu, 255}};
  for (const auto& c : cases) {
    // A fresh runner per iteration, so each `ExecuteNewLayerForm` call meets its own callback.
    ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) {
      TFormNewLayer& f = As<TFormNewLayer>(d);
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8("新規レイヤ"));
      EXPECT_EQ(f.EdtName->text(), QStringLiteral("Layer 2"));
      EXPECT_EQ(f.CmbMode->count(), 22);
      EXPECT_EQ(f.CmbColor->currentIndex(), 0);
      EXPECT_TRUE(f.ChkTransparent->isChecked());
      f.CmbColor->setCurrentIndex(c.colour);
      f.ChkTransparent->setChecked(c.transparent);
      f.Opaque.Num.SetValue(c.percent);
      // The track bar follows the number as a 0..1 fraction, so 50 percent puts it at 0.5.
      EXPECT_FLOAT_EQ(f.Opaque.Track->GetPosition(), c.percent / 100);
      f.EdtName->setText(QStringLiteral("ink"));
      return int(mrOk);
    });
    TNewLayerValue v;
    v.Name = "Layer 2";
    // The seeded name is what the edit shows first; OK writes back name, colour, opacity and the
    // untouched standard mode.
    ASSERT_TRUE(ExecuteNewLayerForm(v));
    EXPECT_EQ(v.Color, c.color);
    EXPECT_EQ(v.Opacity, c.opacity);
    EXPECT_EQ(v.Name, "ink");
    EXPECT_EQ(v.LayerMode, LM_STD);
  }
  // A mode with a neutral colour selects its entry and marks it; Cancel
  // leaves the value as it came.
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormNewLayer& f = As<TFormNewLayer>(d);
    for (int k = 0; k < f.CmbMode->count(); ++k) {
      // Combo index k is taken as blend mode k + 1; modes whose `NeutralColorEntry` is negative
      // have no neutral colour and are skipped.
      const SLayerParam& p = GetLayerParam(BlendModeToLayerMode(TBlendMode(k + 1)));
      const int32_t e = NeutralColorEntry(p);
      if (e < 0) continue;
      f.CmbMode->setCurrentIndex(k);
      EXPECT_EQ(f.CmbColor->currentIndex(), e);
      EXPECT_EQ(f.CmbColor->itemText(e).toStdString(),
                NeutralColorText(kNewLayerColorNames[size_t(e)]));
    }
    // Going back to the first mode removes the marking, so entry 0 shows its plain name again.
    f.CmbMode->setCurrentIndex(0);
    EXPECT_EQ(f.CmbColor->itemText(0), QString::fromUtf8("白"));
    return int(mrCancel);
  });
  TNewLayerValue v;
  v.Opacity = 77;
  // Cancel answers false, and the 77 set before the call survives.
  EXPECT_FALSE(ExecuteNewLayerForm(v));
  EXPECT_EQ(v.Opacity, 77);
}

TEST_F(DocDialogs, LayerPropertiesRangesKindsAndStore) {
  // An 8000 x 40 picture on a 1000 x 40 paper, so cropping is possible; the 3000 x 20 one matches
  // its paper exactly.
  CBlockVMTC wide(8000, 40);
  CBlockVMTC small(3000, 20);
  ASSERT_TRUE(wide.isEnable());
  {
    ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) {
      TFormLayerOption& f = As<TFormLayerOption>(d);
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8("レイヤのプロパティ"));
      EXPECT_FLOAT_EQ(f.NumX.ValueMin(), -2000);
      EXPECT_FLOAT_EQ(f.NumX.ValueMax(), 2500);
      EXPECT_FLOAT_EQ(f.NumY.ValueMin(), -40);
      EXPECT_EQ(f.LblWidth->text(), QStringLiteral("8000"));
      EXPECT_TRUE(f.ChkCrop->isEnabled());
      EXPECT_FALSE(f.Dither.Edit->isEnabled());
      EXPECT_EQ(f.CmbMode->count(), 23);
      EXPECT_EQ(f.CmbMode->currentIndex(), int(bmMultiple));
      EXPECT_EQ(f.CmbColor->count(), 7);
      EXPECT_EQ(f.PreviewImage().size(), QSize(112, 112));
      // The dither density edit is enabled only while the dither box is checked.
      f.ChkDither->setChecked(true);
      EXPECT_TRUE(f.Dither.Edit->isEnabled());
      f.Dither.Num.SetValue(50);
      f.NumX.SetValue(-12.5f);
      f.CmbColor->setCurrentIndex(lscBlue);
      return int(mrOk);
    });
    TLayerOptionValue v;
    v.X = 2500;
    v.LayerMode = uint8_t(BlendModeToLayerMode(bmMultiple));
    v.Opaque = 128;
    v.SheetColor.CustomSheetColor = 0x123456;
    ASSERT_TRUE(ExecuteLayerOptionForm(v, &wide, sSize{1000, 40}));
    // The position number -12.5 is stored as the integer -13.
    EXPECT_EQ(v.X, -13);
    EXPECT_EQ(v.Opaque, 128);
    EXPECT_TRUE(v.Dither);
    // 50 percent density becomes 128, the same 0..255 scale as opacity.
    EXPECT_EQ(v.DitherDensity, 128);
    EXPECT_EQ(v.SheetColor.SheetColor, lscBlue);
    // Choosing a preset sheet colour leaves the custom colour value as it was.
    EXPECT_EQ(v.SheetColor.CustomSheetColor, 0x123456u);
    EXPECT_EQ(v.LayerMode, uint8_t(BlendModeToLayerMode(bmMultiple)));
  }
  // A set's end marker: no position group, client 148; a text layer's name
  // is greyed. A paper as large as the image cannot be cropped.
  for (eLayerType type : {ltSetEnd, ltText}) {
    ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) {
      TFormLayerOption& f = As<TFormLayerOption>(d);
      EXPECT_TRUE(f.GrpPosition->isHidden());
      // With the position group hidden, the form shrinks to 148 and the general group moves up to
      // y 8.
      EXPECT_EQ(f.height(), 148);
      EXPECT_EQ(f.GrpGeneral->y(), 8);
      EXPECT_EQ(f.EdtName->isEnabled(), type != ltText);
      // The X minimum here equals minus the 3000-wide paper.
      EXPECT_FLOAT_EQ(f.NumX.ValueMin(), -3000);
      EXPECT_FALSE(f.ChkCrop->isEnabled());
      return int(mrCancel);
    });
    TLayerOptionValue v;
    v.LayerType = uint8_t(type);
    EXPECT_FALSE(ExecuteLayerOptionForm(v, &small, sSize{3000, 20}));
  }
  // No picture: not shown at all.
  ScriptedModalRunner runner;
  TLayerOptionValue v;
  // Without a picture the form is never shown: false, and the runner counts no runs.
  EXPECT_FALSE(ExecuteLayerOptionForm(v, nullptr, sSize{10, 10}));
  EXPECT_EQ(runner.Runs(), 0);
}

TEST_F(DocDialogs, MaskPropertiesWithAndWithoutAMask) {
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormLayerOption& f = As<TFormLayerOption>(d);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("マスクのプロパティ"));
    // The mask layout is 230 high with a 60-high general group; the mode combo is hidden and X
    // cannot be edited. Unlike the layer form, it is shown even with a null picture.
    EXPECT_EQ(f.height(), 230);
    EXPECT_EQ(f.GrpGeneral->height(), 60);
    EXPECT_TRUE(f.CmbMode->isHidden());
    EXPECT_FALSE(f.EdtX->isEnabled());
    EXPECT_FALSE(f.ChkCrop->isEnabled());
    f.EdtName->setText(QStringLiteral("m2"));
    return int(mrOk);
  });
  TMaskOptionValue v;
  v.Name = "m";
  ASSERT_TRUE(ExecuteMaskOptionForm(v, nullptr, sSize{100, 50}));
  EXPECT_EQ(v.Name, "m2");
}

TEST_F(DocDialogs, SelectionAmountTitlesRangeAndRounding) {
  for (bool expand : {true, false}) {
    ScriptedModalRunner runner;
    runner.Then([&](QDialog& d) {
      TFormSelExt& f = As<TFormSelExt>(d);
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8(expand ? "選択範囲の拡張" : "選択範囲の縮小"));
      EXPECT_EQ(f.StaticValueUnit->text(), QStringLiteral("px"));
      EXPECT_FLOAT_EQ(f.NumValue.GetValue(), 5);
      f.NumValue.SetValue(99);
      // Values above 32 are clamped to 32.
      EXPECT_FLOAT_EQ(f.NumValue.GetValue(), 32);
      f.NumValue.SetValue(6.5f);
      return int(mrOk);
    });
    int32_t amount = 5;
    ASSERT_TRUE(ExecuteSelectAmountForm(amount, expand));
    // 6.5 comes back as 7.
    EXPECT_EQ(amount, 7);
  }
}

TEST_F(DocDialogs, JpegStepsQualityTypeAndPreferences) {
  CAppProfile& prof = AppProfile();
  // The form writes the JPEG preferences, so the profile is copied here and restored at the end.
  const CAppProfile saved = prof;
  prof.jpegQType = 1;
  prof.jpegValSmooth = 0;
  prof.jpegUseProgressive = true;
  // Quality-to-step boundaries: 95 is step 0, 83 is step 1, 82 is step 2 and 62 is step 3.
  const struct { int quality, step; } steps[] = {{95, 0}, {83, 1}, {82, 2}, {62, 3}};
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormJpegOption& f = As<TFormJpegOption>(d);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("JPEG 設定"));
    EXPECT_EQ(f.CmbQuality->currentIndex(), 1);
    EXPECT_FLOAT_EQ(f.NumQuality.GetValue(), 90);
    EXPECT_TRUE(f.ChkProgressive->isChecked());
    EXPECT_FALSE(f.ChkGrayscale->isChecked());
    for (const auto& s : steps) {
      f.NumQuality.SetValue(float(s.quality));
      EXPECT_EQ(f.CmbQuality->currentIndex(), s.step) << s.quality;
    }
    f.NumQuality.SetValue(75);
    // The slider maps 50..100 linearly onto 0..1: 75 gives 0.5 and position 1.0 gives 100.
    EXPECT_NEAR(f.TrackQuality->GetPosition(), 0.5f, 1e-6);
    EXPECT_EQ(f.CurValue().QualityType, 2);
    f.CmbQuality->setCurrentIndex(3);
    // Picking step 3 in the combo sets the number to 50.
    EXPECT_FLOAT_EQ(f.NumQuality.GetValue(), 50);
    f.TrackQuality->SetPosition(1.0f);
    EXPECT_FLOAT_EQ(f.NumQuality.GetValue(), 100);
    EXPECT_EQ(f.CmbQuality->currentIndex(), 0);
    f.NumQuality.SetValue(80);
    f.Smooth.Num.SetValue(30);
    f.ChkGrayscale->setChecked(true);
    f.ButtonOK->click();
    return int(mrOk);
  });
  TJpegSaveOption o;
  ASSERT_TRUE(ExecuteJpegOptionForm(o));
  EXPECT_EQ(o.QualityType, 4);
  EXPECT_EQ(o.Quality, 80);
  EXPECT_EQ(o.Smooth, 30);
  EXPECT_TRUE(o.Grayscale);
  EXPECT_TRUE(o.Progressive);
  // OK also stores the chosen values in the profile; a nonzero smooth turns `jpegUseSmooth` on.
  EXPECT_EQ(prof.jpegQType, 4);
  EXPECT_EQ(prof.jpegQuality, 80);
  EXPECT_EQ(prof.jpegValSmooth, 30);
  EXPECT_TRUE(prof.jpegUseSmooth);
  // Cancel stores nothing and answers false.
  runner.Then([&](QDialog& d) {
    As<TFormJpegOption>(d).NumQuality.SetValue(20);
    return int(mrCancel);
  });
  // Cancel touches neither the option nor the profile, so both keep 80 rather than 20.
  EXPECT_FALSE(ExecuteJpegOptionForm(o));
  EXPECT_EQ(prof.jpegQuality, 80);
  EXPECT_EQ(o.Quality, 80);
  prof = saved;
}

TEST_F(DocDialogs, EventReportTextsAndThumbnails) {
  // Ten thumbnail slots: slot 0 holds a 97 x 50 red picture, slot 6 a 40 x 97 blue one whose alpha
  // is zero, and the rest are empty.
  std::array<std::unique_ptr<TMTC>, 10> thumbs;
  thumbs[0] = std::make_unique<TMTC>(97, 50);
  thumbs[0]->fillAll(0xFFFF0000u);
  thumbs[6] = std::make_unique<TMTC>(40, 97);
  thumbs[6]->fillAll(0x000000FFu);
  TEventReportParam report;
  report.Reason = rrError;
  report.FileName = "rec.qv5";
  report.Continue = false;
  // 3723045 ms splits as 1 h (3600000) + 2 min (120000) + 3 s (3000) + 45 ms, giving "1 時間 2 分 3 秒
  // 045".
  report.Time = 3723045;
  report.Step = 12;
  report.Image = &thumbs;
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormEventReport& f = As<TFormEventReport>(d);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("再生結果"));
    EXPECT_EQ(f.ButtonOK->text(), QString::fromUtf8("閉じる(&C)"));
    // An error report is close-only: the OK button is relabelled and Cancel is hidden.
    EXPECT_FALSE(f.ButtonCancel->isVisible());
    EXPECT_EQ(f.LblState->text(), QString::fromUtf8("エラーによりイベントの再生を中止しました"));
    EXPECT_EQ(f.LblFile->text(), QString::fromUtf8("rec.qv5 : 追記不可"));
    EXPECT_EQ(f.LblTime->text(), QString::fromUtf8("1 時間 2 分 3 秒 045"));
    EXPECT_EQ(f.LblStep->text(), QString::fromUtf8("12 ステップ"));
    const QImage& img = f.IndexImage();
    // The index image is 512 x 206, with cells 102 pixels apart from a 4-pixel margin.
    EXPECT_EQ(img.size(), QSize(512, 206));
    // Red thumbnail at (4, 4 + 23); the blue one of slot 6 with its alpha
    // taken as opaque; an empty slot keeps the background.
    EXPECT_EQ(img.pixel(4 + 48, 4 + 23 + 25) & 0xFFFFFF, 0xFF0000u);
    // Slot 6 is in column 1, row 1. Its 40-wide picture is centred by (97 - 40) / 2 = 28 columns,
    // while the red one is centred down by (97 - 50) / 2 = 23 rows.
    EXPECT_EQ(img.pixel(4 + 102 + 28 + 20, 4 + 102 + 50) & 0xFFFFFF, 0x0000FFu);
    // Slot 2 (x offset 204) is empty, so its centre matches the background pixel at (1, 1).
    EXPECT_EQ(img.pixel(4 + 204 + 48, 4 + 48), img.pixel(1, 1));
    return int(mrOk);
  });
  EXPECT_TRUE(ShowEventReportForm(report));
  EXPECT_EQ(runner.Runs(), 1);
}

// Installed, the document window's calls reach the forms; removed, they
// answer cancelled again.
TEST_F(DocDialogs, InstalledHooksReachTheForms) {
  ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    As<TFormSelExt>(d).NumValue.SetValue(4);
    return int(mrOk);
  });
  // Without installed hooks the host's dialog call answers false; installed, it runs the selection
  // form.
  IPaperCommandHost host;
  int32_t amount = 1;
  InstallDocDialogs();
  EXPECT_TRUE(host.ExecuteSelectContractDialog(amount));
  RemoveDocDialogs();
  EXPECT_EQ(amount, 4);
  // After removal no form is shown, so Runs stays at 1 and the amount stays 4.
  EXPECT_FALSE(host.ExecuteSelectContractDialog(amount));
  EXPECT_EQ(runner.Runs(), 1);
}

// A 48 x 32 record of two strokes whose second stroke names a layer the
// document does not have: the start's check passes, the stroke fails.
bool MakeCorruptedRecord(const std::string& path) {
  // Two strokes of 12 points each, at rows 10 and 22, wavering along a sine.
  testsupport::CStrokeShell shell{5.0f};
  std::unique_ptr<TPaper> paper = TPaper::Create(nullptr);
  if (paper == nullptr) return false;
  TPaper& p = *paper;
  if (!p.eventEditCreate("rec", p.FlowImage(), 48, 32, 350, false, false)) return false;
  if (!p.startPaintModeQR5()) return false;
  for (float y : {10.0f, 22.0f}) {
    TFlowImage& f = p.FlowImage();
    if (!p.eventStrokeBegin5(f, shell.stroke, 4, y, 0.5f, true)) return false;
    for (int32_t i = 1; i < 12; ++i)
      if (!p.eventStrokeAdd5(f, shell.stroke, 4.0f + 3.5f * float(i), y + 6.0f * std::sin(float(i)),
                             0.5f, true))
        return false;
    sBox box{};
    if (!p.eventStrokeEnd5(f, shell.stroke, box, true)) return false;
  }
  if (!SaveEventFile(path, p, false, false, -1, -1)) return false;

  // The plain form: a 40-byte head, then the packets.
  constexpr size_t kPlainHead = 40;
  std::vector<uint8_t> file = testsupport::ReadFile(path);
  // A file no longer than its head holds no packets to patch.
  if (file.size() <= kPlainHead) return false;
  // The packets after the head are loaded into an event manager only to be walked with
  // `readPacketAt`; stream offsets equal file offsets minus the head.
  CEventMngr m(nullptr, 1 << 22, 1 << 16);
  if (!m.startRecording(nullptr, nullptr, 8, 8) || !m.clearStream()) return false;
  m.curStatus = esRecording;
  const auto len = uint32_t(file.size() - kPlainHead);
  if (m.writeDataEx(file.data() + kPlainHead, len) != len) return false;
  SEventPacket pkt;
  uint32_t lastStart = 0;
  // Remembers the body position of the last packet with header {80, 0}, the second stroke's start.
  for (uint32_t pos = 0; pos < m.getCurLength(); pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, m.getCurLength(), pkt)) break;
    if (pkt.hdr == SEventHdr{80, 0}) lastStart = pkt.bodyPos;
  }
  if (lastStart == 0) return false;
  // Overwrites that body's first byte in the file, so the stroke names a layer the document lacks.
  file[kPlainHead + lastStart] = 7;
  testsupport::WriteFile(path, file);
  return true;
}

// The main window's clock stand-in: the default play host (the report goes
// to the installed dialog) on a clock the test moves.
class CClockPlayHost final : public IEventPlayHost {
 public:
  // Playback reads time only from `now`, so the test controls the elapsed time exactly.
  [[nodiscard]] uint32_t NowMs() const override { return now; }
  uint32_t now = 1000;
};

class DocDialogsRecord : public testsupport::CFileTestDir {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    // The Qt application is ensured before the file fixture prepares its folder.
    CFileTestDir::SetUp();
  }
};

// A corrupted record played in a window ends with the error report, whose
// texts say so and that nothing can be appended.
TEST_F(DocDialogsRecord, ACorruptedRecordEndsWithTheErrorReport) {
  ASSERT_TRUE(MakeCorruptedRecord(Path("bad.qv5")));
  ScriptedModalRunner runner;
  runner.Then([&](QDialog& d) {
    TFormEventReport& f = As<TFormEventReport>(d);
    EXPECT_EQ(f.LblState->text(), QString::fromUtf8("エラーによりイベントの再生を中止しました"));
    // The document's name, without folder or extension.
    EXPECT_EQ(f.LblFile->text(), QString::fromUtf8("bad : 追記不可"));
    // Playback starts at clock 0 and every later step sees 1500, hence "1 秒 500".
    EXPECT_EQ(f.LblTime->text(), QString::fromUtf8("1 秒 500"));
    EXPECT_TRUE(f.LblStep->text().endsWith(QString::fromUtf8(" ステップ")));
    EXPECT_EQ(f.IndexImage().size(), QSize(512, 206));
    return int(mrOk);
  });
  InstallDocDialogs();
  {
    testsupport::CStrokeShell shell{5.0f};
    SRenderSettings settings;
    TDrawWindow w(settings);
    CClockPlayHost host;
    w.SetEventPlayHost(host);
    ASSERT_TRUE(w.openQVS(Path("bad.qv5")));
    host.now = 0;
    // The iteration cap keeps a playback that never stops from hanging the test.
    for (int i = 0; i < 100000 && w.isEventPlaying(); ++i) {
      (void)w.playEventQVS();
      host.now = 1500;
    }
    EXPECT_FALSE(w.isEventPlaying());
    EXPECT_FALSE(w.isEventRecording());
  }
  // Hooks are removed only after the window is destroyed, and exactly one report was shown.
  RemoveDocDialogs();
  EXPECT_EQ(runner.Runs(), 1);
}

}  // namespace
}  // namespace docDialogs_test
