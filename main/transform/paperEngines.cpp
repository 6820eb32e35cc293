/*
 * Registers one factory that builds the document's free-transform and selection-move engines; once
 * InstallSelectionEngines hands it over, the document creates both engines through it.
 */
#include "main/transform/paperEngines.h"

#include <memory>
#include <new>

#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"

namespace {

std::unique_ptr<IPaperFreeTransform> MakeFreeTransform(CLayerMngr* ALayerMngr,
                                                       CMaskMngr* AMaskMngr,
                                                       int32_t AActiveLayerIndex) {
  // Running out of memory yields nullptr instead of an exception, so a failed start shows up as an
  // empty engine.
  try {
    return std::make_unique<TSelectTransform>(ALayerMngr, AMaskMngr, AActiveLayerIndex);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<IPaperSelectMove> MakeSelectMove() {
  try {
    return std::make_unique<TSelectMove>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// This has static storage, so the pointer handed to SetPaperEngineFactory stays valid for the
// whole run.
constexpr TPaperEngineFactory kSelectionEngines{&MakeFreeTransform, &MakeSelectMove};

}  // namespace

void InstallSelectionEngines() {
  SetPaperEngineFactory(&kSelectionEngines);
}
