// The document's engines registered with it: after InstallSelectionEngines a
// document starts its free transforms and selection moves (and replays their
// events) on TSelectTransform and TSelectMove.
#pragma once

void InstallSelectionEngines();
