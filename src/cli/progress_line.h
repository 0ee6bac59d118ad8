#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "copy/copy_item.h"

namespace duplora::Cli {

// The progress of a copying run on one line of stderr, rewritten in place: items done of
// the total, bytes copied, speed and time left. Chunk and Finished may be called from any
// copying thread (each item from one thread at a time); Tick, Interrupt and Close from the
// thread that reports.
class ProgressLine {
 public:
  // `sizes` holds each item's source size in bytes, 0 where it is not known (a folder).
  ProgressLine(bool shown, std::vector<std::uint64_t> sizes);

  void Chunk(std::size_t index);
  // A copy starts or ends reading back what it wrote (--verify).
  void ReadingBack(bool on);
  void Finished(std::size_t index, const Copy::ItemOutcome& outcome);
  // Redraws when the line is due (about ten times a second).
  void Tick();
  // Clears the line so that a report can take its place; the next Tick draws it again.
  void Interrupt();
  // Draws the last state and ends the line.
  void Close();

  // The text of the line.
  static std::string Format(std::size_t done, std::size_t total, std::uint64_t bytes,
                            std::uint64_t total_bytes, double seconds, bool verifying = false);

 private:
  void Draw();

  const bool shown_;
  const std::vector<std::uint64_t> sizes_;
  std::uint64_t total_bytes_ = 0;
  // Per item, touched by its copying threads (several for a folder item).
  std::vector<std::atomic<std::uint64_t>> chunked_;
  std::atomic<std::size_t> done_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<int> reading_back_{0};  // copies reading back now
  const std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_{};
  bool drawn_ = false;
};

// Whether progress shows: as asked, or when stderr is a terminal.
bool ProgressWanted(const std::optional<bool>& asked);

}  // namespace duplora::Cli
