// The two engine versions' brush records side by side: the codes, the
// valid flags and the cache fields of each, so that the recorder and the
// players pick one version's set by a single test and treat both alike.
#pragma once

#include <cstdint>

#include "main/events/eventState.h"

namespace detail {

// The codes, flags and cache fields of one engine version's brush records.
struct SPenVersionSet {
  // True only in kPen5Set, so a caller tells the two sets apart by this one field.
  bool v5;
  // The record codes of one version, one per brush record; eight codes against nine flags.
  uint8_t mapCode, colorCode, paramCode, attrCode, modeCode, renderParamCode, optCode, strokeCode;
  // shapeFlag has no code field and, like strokeFlag, no cache field in this struct.
  eEvEnbFlag mapFlag, colorFlag, paramFlag, attrFlag, shapeFlag, modeFlag, renderParamFlag, optFlag,
      strokeFlag;
  // Pointers to members of SEvStateCache: applying one with cache.*set.map reaches pen4Map or
  // pen5Map on that cache, so one code path reads or writes either version's cached record.
  SEvPenMap SEvStateCache::*map;
  SEvPenColor SEvStateCache::*color;
  SEvPenParam SEvStateCache::*param;
  SEvPenAttrEx SEvStateCache::*attr;
  SEvPenRenderMode SEvStateCache::*mode;
  SEvPenRenderParam SEvStateCache::*renderParam;
  SEvPenRenderOpt SEvStateCache::*opt;
};

// Aggregate initialization fills the fields in declaration order. All the codes share one type and
// all the flags another, so entries that are reordered or skipped still compile and go into the
// wrong field; a change to the struct's field order must be matched in both tables.
inline constexpr SPenVersionSet kPen4Set = {false,
                                            escPen4Map,
                                            escPen4Color,
                                            escPen4Param,
                                            escPen4Attr,
                                            escPen4RenderMode,
                                            escPen4RenderParam,
                                            escPen4RenderOpt,
                                            escPen4StrokeParam,
                                            enbPen4Map,
                                            enbPen4Color,
                                            enbPen4Param,
                                            enbPen4Attr,
                                            enbPen4ShapeID,
                                            enbPen4RenderMode,
                                            enbPen4RenderParam,
                                            enbPen4RenderOpt,
                                            enbPen4StrokeParam,
                                            &SEvStateCache::pen4Map,
                                            &SEvStateCache::pen4Color,
                                            &SEvStateCache::pen4Param,
                                            &SEvStateCache::pen4Attr,
                                            &SEvStateCache::pen4RenderMode,
                                            &SEvStateCache::pen4RenderParam,
                                            &SEvStateCache::pen4RenderOpt};

// Mirrors kPen4Set entry by entry, with each pen4 name replaced by its pen5 counterpart and v5 set
// to true.
inline constexpr SPenVersionSet kPen5Set = {true,
                                            escPen5Map,
                                            escPen5Color,
                                            escPen5Param,
                                            escPen5Attr,
                                            escPen5RenderMode,
                                            escPen5RenderParam,
                                            escPen5RenderOpt,
                                            escPen5StrokeParam,
                                            enbPen5Map,
                                            enbPen5Color,
                                            enbPen5Param,
                                            enbPen5Attr,
                                            enbPen5ShapeID,
                                            enbPen5RenderMode,
                                            enbPen5RenderParam,
                                            enbPen5RenderOpt,
                                            enbPen5StrokeParam,
                                            &SEvStateCache::pen5Map,
                                            &SEvStateCache::pen5Color,
                                            &SEvStateCache::pen5Param,
                                            &SEvStateCache::pen5Attr,
                                            &SEvStateCache::pen5RenderMode,
                                            &SEvStateCache::pen5RenderParam,
                                            &SEvStateCache::pen5RenderOpt};

}  // namespace detail
