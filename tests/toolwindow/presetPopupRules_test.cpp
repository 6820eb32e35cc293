/*
 * Checks the pure rules behind the preset pop-up: the pixel height each preview size adds and
 * which stored values are accepted, the list view type a pop-up opens in for each kind, the
 * captions and enabled, visible and checked states of its menu items, the gradation attributes
 * built from the attribute buttons, the clamped tone scale range and the profile fields each kind
 * uses. Each test builds its inputs by hand and calls the free functions directly, so no state is
 * shared between tests.
 */
#include "main/toolwindow/presetPopupRules.h"

#include <gtest/gtest.h>

#include "main/shell/appProfile.h"

namespace {

// Sets every bit from bit 0 through bit lvDropMulti, so every list view type up to and including
// lvDropMulti counts as supported.
constexpr TListViewTypes kAllTypes = TListViewTypes((1u << (lvDropMulti + 1)) - 1);
// Only the three icon views, so a stored list view type cannot apply and must fall back.
constexpr TListViewTypes kIconsOnly =
    TListViewTypes(QrSetBit(lvIconS) | QrSetBit(lvIconM) | QrSetBit(lvIconL));

// Hiding the default preview shortens the pop-up by 100 pixels (the gap
// goes too); showing it large from hidden lengthens it by 196.
TEST(PresetPopupRules, PreviewHeightsAndStoredValues) {
  // pphNone gives -4 rather than 0; the differences below show the hidden preview also drops a
  // 4-pixel gap: 96 - (-4) = 100 and 192 - (-4) = 196.
  EXPECT_EQ(PopupPreviewPixels(pphNone), -4);
  EXPECT_EQ(PopupPreviewPixels(pphSmall), 48);
  EXPECT_EQ(PopupPreviewPixels(pphDefault), 96);
  EXPECT_EQ(PopupPreviewPixels(pphLarge), 192);
  EXPECT_EQ(PopupPreviewPixels(pphDefault) - PopupPreviewPixels(pphNone), 100);
  EXPECT_EQ(PopupPreviewPixels(pphLarge) - PopupPreviewPixels(pphNone), 196);

  const struct {
    int32_t stored;
    bool taken;
  } cases[] = {{-1, false}, {0, true}, {3, true}, {4, false}, {1000, false}};
  for (const auto& c : cases) {
    // Starts at pphDefault so a refused value can be seen to leave the out parameter unchanged.
    TPopupPreviewHeight h = pphDefault;
    EXPECT_EQ(PopupPreviewHeightFromStored(c.stored, h), c.taken) << c.stored;
    EXPECT_EQ(h, c.taken ? TPopupPreviewHeight(c.stored) : pphDefault) << c.stored;
  }
}

TEST(PresetPopupRules, InitialListTypeFallsBackByKind) {
  const struct {
    TPresetPopupKind kind;
    int32_t stored;
    TListViewTypes supported;
    TListViewType expected;
  } cases[] = {
      {ppkBrush, -1, kAllTypes, lvListS},      {ppkBrush, lvText, kAllTypes, lvText},
      {ppkPenNib, -1, kAllTypes, lvIconM},     {ppkPenNib, lvListL, kIconsOnly, lvIconM},
      {ppkGradient, 99, kAllTypes, lvIconM},   {ppkTone, lvIconL, kAllTypes, lvIconL},
      {ppkSwatch, lvListM, kAllTypes, lvIconS},
  };
  // Brush falls back to lvListS, pen nib and gradient to lvIconM; a stored type is kept only when
  // it applies, so lvText stays for a brush and lvIconL for a tone, while 99 or lvListL against
  // kIconsOnly falls back. The swatch row expects lvIconS although lvListM is supported.
  for (const auto& c : cases) {
    EXPECT_EQ(PresetPopupInitialType(c.kind, c.stored, c.supported), c.expected)
        << int(c.kind) << " " << c.stored;
  }
  // A negative value never applies, and 16 fails even against 0xFFFF, whose set bits stop at 15.
  EXPECT_FALSE(PresetPopupTypeApplies(-1, kAllTypes));
  EXPECT_FALSE(PresetPopupTypeApplies(16, TListViewTypes(0xFFFF)));
}

// Every rewritten caption ends in "..." but the duplicate's; the revert
// needs both a set file and unsaved changes; the display items follow the
// list's types and the preview items the preview support.
TEST(PresetPopupRules, MenuCaptionsAndEnabling) {
  // A gradient pop-up that may put and delete, has a set file with no unsaved changes, and shows a
  // small preview over icon views only, at medium size.
  TPresetPopupMenuQuery q;
  q.Kind = ppkGradient;
  q.CanPut = true;
  q.CanDelete = true;
  q.SetFileExists = true;
  q.Modified = false;
  q.SupportPreview = true;
  q.Preview = pphSmall;
  q.Supported = kIconsOnly;
  q.Type = lvIconM;
  TPresetPopupMenuState m = PresetPopupMenuStates(q);
  EXPECT_EQ(m.Append.Caption, "新規グラデーション(&N)...");
  EXPECT_EQ(m.Duplicate.Caption, "グラデーションを複製(&D)");
  EXPECT_EQ(m.Delete.Caption, "グラデーションを削除(&R)...");
  EXPECT_EQ(m.Edit.Caption, "グラデーションを編集(&E)...");
  EXPECT_EQ(m.SetRevert.Caption, "グラデーション集を復帰(&V)...");
  EXPECT_EQ(m.SetAppend.Caption, "グラデーション集を追加(&A)...");
  EXPECT_EQ(m.SetSave.Caption, "グラデーション集を保存(&S)...");
  EXPECT_EQ(m.SetOpen.Caption, "グラデーション集を置き換え(&O)...");
  EXPECT_TRUE(m.Append.Enabled);
  EXPECT_FALSE(m.Duplicate.Enabled);
  EXPECT_TRUE(m.Delete.Enabled);
  EXPECT_FALSE(m.Edit.Enabled);
  EXPECT_FALSE(m.SetRevert.Enabled) << "nothing to revert";
  EXPECT_FALSE(m.SetAppend.Enabled);
  EXPECT_TRUE(m.SetSave.Enabled);
  EXPECT_TRUE(m.SetOpen.Enabled);
  // UseDispAll is left unset, so the all item is hidden; only types in Supported are visible and
  // only the current Type is checked.
  EXPECT_FALSE(m.DispAllVisible);
  EXPECT_TRUE(m.DispVisible[lvIconL]);
  EXPECT_FALSE(m.DispVisible[lvText]);
  EXPECT_TRUE(m.DispChecked[lvIconM]);
  EXPECT_FALSE(m.DispChecked[lvIconS]);
  // With SupportPreview on, the pphNone item is visible too, and only the height equal to Preview
  // is checked.
  EXPECT_TRUE(m.PreviewVisible[pphNone]);
  EXPECT_TRUE(m.PreviewChecked[pphSmall]);
  EXPECT_FALSE(m.PreviewChecked[pphDefault]);

  // Each step flips one of the two conditions, so SetRevert is enabled only while Modified and
  // SetFileExists are both true.
  q.Modified = true;
  EXPECT_TRUE(PresetPopupMenuStates(q).SetRevert.Enabled);
  q.SetFileExists = false;
  EXPECT_FALSE(PresetPopupMenuStates(q).SetRevert.Enabled) << "no file on disk";

  const struct {
    TPresetPopupKind kind;
    const char* item;
    const char* set;
  } nouns[] = {{ppkBrush, "新規ブラシ(&N)...", "ブラシ集を保存(&S)..."},
               {ppkPenNib, "新規ペン先(&N)...", "ペン先集を保存(&S)..."},
               {ppkSwatch, "新規色(&N)...", "色見本を保存(&S)..."},
               {ppkTone, "新規トーン(&N)...", "トーン集を保存(&S)..."},
               {ppkOther, "新規アイテム(&N)...", "セットを保存(&S)..."}};
  // Only the kind changes between rounds, so each caption pair differs in its noun alone.
  for (const auto& n : nouns) {
    q.Kind = n.kind;
    m = PresetPopupMenuStates(q);
    EXPECT_EQ(m.Append.Caption, n.item);
    EXPECT_EQ(m.SetSave.Caption, n.set);
  }
  q.Kind = ppkBrush;
  // UseDispAll shows the all item and DispAll checks it; turning SupportPreview off hides the
  // preview items.
  q.UseDispAll = true;
  q.DispAll = true;
  q.SupportPreview = false;
  m = PresetPopupMenuStates(q);
  EXPECT_TRUE(m.DispAllVisible);
  EXPECT_TRUE(m.DispAllChecked);
  EXPECT_FALSE(m.PreviewVisible[pphDefault]);
  EXPECT_EQ(PresetPopupDeleteQuestion(ppkTone), "選択されたトーンを削除してよろしいですか？");
}

// With no type button down the gradation keeps the type it had; the count
// of types is never stored.
TEST(PresetPopupRules, GradationAttributesFromTheButtons) {
  // Radial gives gtRot and Return gives gmReturn; a nonzero Repeat gives grTimes with 7.9
  // truncated to a count of 7, and Remind sets enbAttr.
  TGradAttrButtons b;
  b.Radial = true;
  b.Return = true;
  b.Remind = true;
  b.Repeat = 7.9f;
  SGradAttr a = GradAttrFromButtons(b, gtLinear);
  EXPECT_EQ(a.gradType, gtRot);
  EXPECT_EQ(a.gradMap, gmReturn);
  EXPECT_EQ(a.gradRep, grTimes);
  EXPECT_EQ(a.gradRepCnt, 7);
  EXPECT_TRUE(a.enbAttr);

  // After the reset only Infinity is down, so the type passed in is kept and repetition becomes
  // grEndless.
  b = {};
  b.Infinity = true;
  a = GradAttrFromButtons(b, gtGrade);
  EXPECT_EQ(a.gradType, gtGrade) << "the previous type stays";
  EXPECT_EQ(a.gradRep, grEndless);
  EXPECT_EQ(a.gradMap, gmNormal);
  // gtMaxNum is not kept as a previous type; gtLinear comes back instead.
  EXPECT_EQ(GradAttrFromButtons(b, gtMaxNum).gradType, gtLinear);
}

TEST(PresetPopupRules, ToneScaleRangeAndProfileSlots) {
  const struct {
    sRange zoom, expected;
  } cases[] = {{{15, 200}, {15, 200}}, {{125, 150}, {100, 150}}, {{1, 50}, {1, 100}},
               {{10, 400}, {10, 200}}};
  // The result keeps min at most 100 and max between 100 and 200: a min of 125 becomes 100, a max
  // of 50 becomes 100 and a max of 400 becomes 200.
  for (const auto& c : cases) {
    const sRange r = ToneScaleRange(c.zoom);
    EXPECT_EQ(r.min, c.expected.min);
    EXPECT_EQ(r.max, c.expected.max);
  }
  // Each slot is a pointer into this profile's fields, so equality proves which field a kind reads
  // and writes.
  CAppProfile profile;
  EXPECT_EQ(PresetPopupProfile(profile, ppkBrush).ListType, &profile.PopBrushListType);
  EXPECT_EQ(PresetPopupProfile(profile, ppkPenNib).Size, &profile.PopPenNibListSize);
  EXPECT_EQ(PresetPopupProfile(profile, ppkBrush).PreviewType, nullptr);
  EXPECT_EQ(PresetPopupProfile(profile, ppkGradient).PreviewType, &profile.PopGradPrevType);
  EXPECT_EQ(PresetPopupProfile(profile, ppkTone).Size, &profile.PopToneListSize);
  // The swatch kind has neither a size nor a list type slot.
  const TPresetPopupProfile swatch = PresetPopupProfile(profile, ppkSwatch);
  EXPECT_EQ(swatch.Size, nullptr);
  EXPECT_EQ(swatch.ListType, nullptr);
}

}  // namespace
