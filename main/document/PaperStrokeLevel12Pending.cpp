/*
 * Both Draw and Draw2 here draw nothing and return false.
 */
#include "main/document/Paper.h"

bool TPaper::Draw(TFlowImage&, TStroke&) {
  return false;
}

bool TPaper::Draw2(TFlowImage&, TStroke&) {
  return false;
}
