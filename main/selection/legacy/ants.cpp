/*
 * TAnts::GetRegion accepts a channel and changes nothing.
 */
#include "main/selection/legacy/ants.h"

void TAnts::GetRegion(const TChannel&) {}
