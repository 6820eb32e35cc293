// A shell and a document window for document tests: fields the test sets,
// and a scope that installs the shell for its lifetime.
#pragma once

#include "main/paper/paperHost.h"

class TestShell final : public IAppShell {
 public:
  // SetAppShell returns the shell it replaces, and that shell is kept so the destructor can put it
  // back. Nested test shells must therefore be destroyed in reverse order of creation.
  TestShell() : previous_(SetAppShell(this)) {}
  ~TestShell() override { SetAppShell(previous_); }
  // Copying is forbidden because every copy would restore the same previous shell again in its
  // destructor.
  TestShell(const TestShell&) = delete;
  TestShell& operator=(const TestShell&) = delete;

  [[nodiscard]] TStroke* GetStroke() const override { return stroke; }
  [[nodiscard]] CPenRender* GetPenRender() const override { return penRender; }
  [[nodiscard]] CPenRender5* GetPenRender5() const override { return penRender5; }
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override { return penShape; }
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return toneMngr; }
  [[nodiscard]] CGradMngr* GetGradMngr() const override { return gradMngr; }
  // The paint level is fixed at level 5; no field changes it.
  [[nodiscard]] ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  [[nodiscard]] int32_t undoMax() const override { return undoCount; }
  [[nodiscard]] bool titleFullpath() const override { return false; }
  [[nodiscard]] int32_t documentWindowCounter() const override { return counter; }
  [[nodiscard]] int32_t wandLimit() const override { return wandLimitPref; }
  [[nodiscard]] int32_t wandTarget() const override { return wandTargetPref; }
  [[nodiscard]] int32_t fillLimit() const override { return fillLimitPref; }
  [[nodiscard]] int32_t fillTarget() const override { return fillTargetPref; }
  [[nodiscard]] bool UseOldShortCut() const override { return oldShortCut; }
  [[nodiscard]] uint32_t heldShiftState() const override { return heldKeys; }
  [[nodiscard]] uint32_t TransformAnchorPos() const override { return anchorPos; }

  // The pointers stay null until a test sets them, and each getter returns whatever is stored,
  // null included.
  TStroke* stroke = nullptr;
  CPenRender* penRender = nullptr;
  CPenRender5* penRender5 = nullptr;
  CPenShapeObj* penShape = nullptr;
  CToneMngr* toneMngr = nullptr;
  CGradMngr* gradMngr = nullptr;
  // Defaults: a 100-step undo limit, and wand and fill limits of 60 with target 0.
  int32_t undoCount = 100;
  int32_t counter = 0;
  int32_t wandLimitPref = 60;
  int32_t wandTargetPref = 0;
  int32_t fillLimitPref = 60;
  int32_t fillTargetPref = 0;
  bool oldShortCut = false;
  uint32_t heldKeys = 0;
  uint32_t anchorPos = 0;

 private:
  // The shell that was installed when this one was made, restored on destruction.
  IAppShell* previous_;
};

// A document window whose event state is three plain fields that the overrides read back
// unchanged.
class TestWindow final : public IDocumentWindow {
 public:
  [[nodiscard]] bool isEventPlaying() const override { return playing; }
  [[nodiscard]] eEventType eventType() const override { return type; }
  [[nodiscard]] TStroke* eventStroke() const override { return stroke; }

  bool playing = false;
  eEventType type = evtQVS;
  TStroke* stroke = nullptr;
};
