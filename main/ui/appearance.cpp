#include "main/ui/appearance.h"

#include <new>
#include <utility>

namespace {

// A window-system colour value: red in the low byte.
constexpr uint32_t Rgb(uint32_t R, uint32_t G, uint32_t B) {
  return R | G << 8 | B << 16;
}

constexpr TColor32 WithAlpha(TColor32 C, uint8_t A) {
  C.a = A;
  return C;
}

}  // namespace

// The scheme: light grey faces, white highlights, grey and dark shadows, a
// navy selection, black text, a pale yellow for tips. Each entry is the
// theme colour's name and its value.
#define QR_THEME_COLOURS(X)                      \
  X(DkShadow, Rgb(64, 64, 64))                   \
  X(BtnFace, Rgb(192, 192, 192))                 \
  X(BtnHighlight, Rgb(255, 255, 255))            \
  X(Light, Rgb(224, 224, 224))                   \
  X(BtnShadow, Rgb(128, 128, 128))               \
  X(ActiveBorder, Rgb(192, 192, 192))            \
  X(ActiveCaption, Rgb(0, 0, 128))               \
  X(AppWorkspace, Rgb(128, 128, 128))            \
  X(Background, Rgb(0, 128, 128))                \
  X(BtnText, Rgb(0, 0, 0))                       \
  X(CaptionText, Rgb(255, 255, 255))             \
  X(GradientActiveCaption, Rgb(16, 132, 208))    \
  X(GradientInactiveCaption, Rgb(181, 181, 181)) \
  X(GrayText, Rgb(128, 128, 128))                \
  X(Highlight, Rgb(0, 0, 128))                   \
  X(HighlightText, Rgb(255, 255, 255))           \
  X(HotLight, Rgb(0, 0, 255))                    \
  X(InactiveBorder, Rgb(192, 192, 192))          \
  X(InactiveCaption, Rgb(128, 128, 128))         \
  X(InactiveCaptionText, Rgb(192, 192, 192))     \
  X(InfoBk, Rgb(255, 255, 225))                  \
  X(InfoText, Rgb(0, 0, 0))                      \
  X(Menu, Rgb(192, 192, 192))                    \
  X(MenuText, Rgb(0, 0, 0))                      \
  X(ScrollBar, Rgb(192, 192, 192))               \
  X(Window, Rgb(255, 255, 255))                  \
  X(WindowFrame, Rgb(0, 0, 0))                   \
  X(WindowText, Rgb(0, 0, 0))

// The derived colours: name, base colour, alpha.
#define QR_DERIVED_THEME_COLOURS(X) \
  X(HighlightHalf, Highlight, 128)  \
  X(GrayTextHalf, GrayText, 128)    \
  X(BtnFaceClear, BtnFace, 0)       \
  X(BtnFaceThird, BtnFace, 85)      \
  X(BtnFaceHalf, BtnFace, 128)      \
  X(BtnFaceTwoThirds, BtnFace, 170)

namespace {

struct TThemeValues {
#define QR_VALUE(Name, Value) static constexpr TColor32 Name = ColorToColor32(Value, 255);
  QR_THEME_COLOURS(QR_VALUE)
#undef QR_VALUE
#define QR_DERIVED_VALUE(Name, Base, Alpha) static constexpr TColor32 Name = WithAlpha(Base, Alpha);
  QR_DERIVED_THEME_COLOURS(QR_DERIVED_VALUE)
#undef QR_DERIVED_VALUE
};

}  // namespace

// Constant-initialised, so that code running before the manager exists (or
// without one) already sees the scheme.
#define QR_DEFINE(Name, ...) TColor32 SysColor32##Name = TThemeValues::Name;
QR_THEME_COLOURS(QR_DEFINE)
QR_DERIVED_THEME_COLOURS(QR_DEFINE)
#undef QR_DEFINE

void SetSysColor32() {
#define QR_ASSIGN(Name, ...) SysColor32##Name = TThemeValues::Name;
  QR_THEME_COLOURS(QR_ASSIGN)
  QR_DERIVED_THEME_COLOURS(QR_ASSIGN)
#undef QR_ASSIGN
}

#undef QR_THEME_COLOURS
#undef QR_DERIVED_THEME_COLOURS

TAppearanceManager::TAppearanceManager(TAppHooks* Hooks) {
  SetSysColor32();
  MakePosImages();
  MakeTabImages();
  MakeMenuImages();
  MakeArrowImages();
  MakeGrabberImages();
  MakeCheckBoxImages();
  MakeEyeImages();
  MakeLinkImages();
  MakeActiveImage();
  MakeClippingImage();
  if (Hooks != nullptr) (void)HookApplication(*Hooks);
}

TAppearanceManager::~TAppearanceManager() {
  if (FHooks != nullptr) (void)FHooks->Remove(FHookToken);
}

bool TAppearanceManager::HookApplication(TAppHooks& Hooks) {
  if (FHooks != nullptr) return false;
  try {
    TAppHookSet set;
    // Reacts to nothing of its own; the token is read when the message
    // comes, so the set passes to whatever lies below it then.
    set.OnMessage = [this](TAppMessage& Msg, bool& Handled) {
      FHooks->MessageBelow(FHookToken, Msg, Handled);
    };
    FHookToken = Hooks.Push(std::move(set));
  } catch (const std::bad_alloc&) {
    return false;
  }
  FHooks = &Hooks;
  return true;
}

namespace {

template <typename Array>
const TMemoryGraphic& Pick(const Array& Images, int64_t Index, const TMemoryGraphic& Empty) {
  if (Index < 0 || Index >= int64_t(Images.size())) return Empty;
  return Images[size_t(Index)];
}

bool ValidState(TGlyphState State) {
  return State <= gsDisabled;
}

}  // namespace

const TMemoryGraphic& TAppearanceManager::GetPosImage(int32_t Index) const {
  return Pick(FPosImages, Index, FEmpty);
}

const TMemoryGraphic& TAppearanceManager::GetTabImage(TTabState State) const {
  return Pick(FTabImages, int64_t(State), FEmpty);
}

const TMemoryGraphic& TAppearanceManager::GetMenuImage(TGlyphState State) const {
  return Pick(FMenuImages, int64_t(State), FEmpty);
}

const TMemoryGraphic& TAppearanceManager::GetArrowImage(int32_t Kind, TGlyphState State) const {
  if (Kind < 0 || Kind > 12 || !ValidState(State)) return FEmpty;
  return Pick(FArrowImages, int64_t(Kind) * 3 + State, FEmpty);
}

const TMemoryGraphic& TAppearanceManager::GetGrabberImage(int32_t Kind, TGrabberSize Size,
                                                          TGlyphState State) const {
  if (Kind < 0 || Kind > 6 || Size > gsLarge || !ValidState(State)) return FEmpty;
  return Pick(FGrabberImages, int64_t(Kind) * 9 + int64_t(Size) * 3 + State, FEmpty);
}

int32_t TAppearanceManager::GetGrabberSize(TGrabberSize Size) {
  switch (Size) {
    case gsSmall:
      return 11;
    case gsMiddle:
      return 13;
    case gsLarge:
      return 15;
  }
  return 0;
}

const TMemoryGraphic& TAppearanceManager::GetCheckBoxImage(int32_t Tick, TGlyphState State) const {
  if (Tick < 0 || Tick > 1 || !ValidState(State)) return FEmpty;
  return Pick(FCheckBoxImages, int64_t(Tick) * 3 + State, FEmpty);
}

const TMemoryGraphic& TAppearanceManager::GetEyeImage(int32_t Shown, TGlyphState State) const {
  if (Shown < 0 || Shown > 1 || !ValidState(State)) return FEmpty;
  return Pick(FEyeImages, int64_t(Shown) * 3 + State, FEmpty);
}

const TMemoryGraphic& TAppearanceManager::GetLinkImage(int32_t Index) const {
  return Pick(FLinkImages, Index, FEmpty);
}

TAppearanceManager& AppearanceManager() {
  // Never destroyed: controls keep references to its images to the very end,
  // and the hooks it sits in may be gone before a static's destructor would
  // run. Static storage, so that making it allocates no more than its pixels.
  alignas(TAppearanceManager) static unsigned char storage[sizeof(TAppearanceManager)];
  static TAppearanceManager* const manager = ::new (storage) TAppearanceManager();
  return *manager;
}
