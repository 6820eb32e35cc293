/*
 * Gives GetRegion an empty body, so the channel is never read.
 */
#include "main/layers/ants.h"

void TAnts::GetRegion(const TChannel&) {}
