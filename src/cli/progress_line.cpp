/*
 * Draws a one-line progress report on stderr during a copy run. The copy hooks call Chunk for each
 * chunk copied, Finished for each item, ReadingBack around verification, and Tick, which redraws
 * at most every 100 ms. Interrupt clears the line before a message; Close draws it a last time and
 * ends it. While a file copies its bytes are estimated from chunk counts; when it finishes, that
 * estimate gives way to the file's real size.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "copy/copy_file.h"

namespace duplora::Cli {

namespace {

constexpr auto kDrawInterval = std::chrono::milliseconds(100);

std::string Bytes(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  // Example: 1536 bytes become "1.5 KiB"; under 1024 whole bytes are shown; TiB is the largest
  // unit.
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
  return text;
}

std::string Duration(double seconds) {
  // Rounded to the nearest second: 3725 s gives "1:02:05", 65 s gives "1:05".
  const auto total = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

}  // namespace

bool ProgressWanted(const std::optional<bool>& asked) {
  // When unset, the line is shown only if stderr is a terminal.
  return asked ? *asked : ::isatty(STDERR_FILENO) == 1;
}

ProgressLine::ProgressLine(bool shown, std::vector<std::uint64_t> sizes)
    : shown_(shown),
      sizes_(std::move(sizes)),
      chunked_(shown ? sizes_.size() : 0),
      start_(std::chrono::steady_clock::now()) {
  for (const auto size : sizes_)
    total_bytes_ += size;
}

std::string ProgressLine::Format(std::size_t done, std::size_t total, std::uint64_t bytes,
                                 std::uint64_t total_bytes, double seconds, bool verifying) {
  std::string line = std::to_string(done) + " of " + std::to_string(total) + " items, " +
                     Bytes(static_cast<double>(bytes));
  if (verifying)
    line = "verifying: " + line;
  if (seconds <= 0)
    return line;
  const double speed = static_cast<double>(bytes) / seconds;
  line += ", " + Bytes(speed) + "/s";
  if (done == total)
    return line + ", " + Duration(seconds);
  if (speed > 0 && total_bytes > bytes)
    line += ", " + Duration(static_cast<double>(total_bytes - bytes) / speed) + " left";
  return line;
}

void ProgressLine::Chunk(std::size_t index) {
  if (!shown_)
    return;
  // Each chunk counts a full kCopyChunkBytes, even a short last one; Finished puts that right.
  chunked_[index] += Copy::kCopyChunkBytes;
  bytes_ += Copy::kCopyChunkBytes;
}

void ProgressLine::ReadingBack(bool on) {
  // A count rather than a flag, so the line says verifying while any item is reading back.
  reading_back_ += on ? 1 : -1;
}

void ProgressLine::Finished(std::size_t index, const Copy::ItemOutcome& outcome) {
  if (!shown_)
    return;
  // A file's chunks so far give way to its size; what a folder item moved stays counted.
  const std::uint64_t size = sizes_[index];
  // Example: a 10 MiB file whose chunks counted 12 MiB adds 10 − 12 in unsigned arithmetic, which
  // wraps to subtracting 2 MiB. A failed item takes back all its chunks; a copied folder item
  // (size 0) keeps them.
  if (size > 0 || !outcome.copied)
    bytes_ += (outcome.copied ? size : 0) - chunked_[index];  // wraps to a subtraction
  ++done_;
}

void ProgressLine::Draw() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const std::string line =
      "\r" + Format(done_, sizes_.size(), bytes_, total_bytes_, seconds, reading_back_ > 0) +
      "\033[K";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressLine::Tick() {
  if (!shown_)
    return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_draw_ < kDrawInterval)
    return;
  last_draw_ = now;
  Draw();
}

void ProgressLine::Interrupt() {
  if (!shown_ || !drawn_)
    return;
  std::fputs("\r\033[K", stderr);
  drawn_ = false;
}

void ProgressLine::Close() {
  if (!shown_)
    return;
  Draw();
  std::fputs("\n", stderr);
  std::fflush(stderr);
}

}  // namespace duplora::Cli
