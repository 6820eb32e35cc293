// The marching-ants object of a slot of the legacy selection store. Outlines
// are drawn by the mask view now, so it collects no outline: its buffer stays
// empty whatever channel it is given.
#pragma once

#include <cstdint>
#include <memory>

class TChannel;

// One step of an outline: a pixel and whether the edge runs along its row.
struct TAntsBuf {
  int32_t x;
  int32_t y;
  bool ifRow;
};

class TAnts {
 public:
  TAnts() = default;
  TAnts(const TAnts&) = delete;
  TAnts& operator=(const TAnts&) = delete;

  // Collects nothing; m_bufnum stays 0 and m_antbuf empty.
  void GetRegion(const TChannel& channel);

  [[nodiscard]] int32_t BufNum() const { return m_bufnum; }
  [[nodiscard]] const TAntsBuf* AntBuf() const { return m_antbuf.get(); }

  // The outline's clip limits, offset, rotation and scale; nothing reads them
  // while no outline is collected.
  int32_t m_limitx = 0;
  int32_t m_limity = 0;
  int32_t m_ofsx = 0;
  int32_t m_ofsy = 0;
  float m_rot = 0.0f;
  float m_mul = 0.0f;

 private:
  int32_t m_bufnum = 0;
  std::unique_ptr<TAntsBuf[]> m_antbuf;
};
