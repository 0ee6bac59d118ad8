/*
 * Records planned destination names per folder so that none repeats. ForFolder hands out one
 * TextTable per folder, and every table copies its texts into the one shared TextArena. Claim
 * records a free name as it is; otherwise it tries stem, number, dot and extension until it finds
 * a free one. A renamed result lives in one reused member string, so it holds only until the next
 * Claim.
 */
#include "copy/used_destinations.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

namespace duplora::Copy {

std::string_view TextArena::Keep(std::string_view text) {
  if (text.empty())
    return std::string_view("", 0);
  // A text that does not fit starts a new block. The old block stays, so earlier views stay valid,
  // and its unused tail is lost.
  if (blocks_.empty() || capacity_ - used_ < text.size()) {
    // Blocks grow from small to 1 MiB, so a build with few names keeps little.
    const std::size_t next =
        std::min<std::size_t>(std::max<std::size_t>(capacity_ * 2, 4096), 1u << 20);
    // A text longer than the next block size, such as 3 MiB, gets a block of exactly its own size.
    capacity_ = std::max(next, text.size());
    blocks_.push_back(std::unique_ptr<char[]>(new char[capacity_]));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

TextTable::Found TextTable::Insert(std::string_view text, std::uint32_t number) {
  // Keeps the table at most half full, so the probe below always meets a free slot. The first call
  // grows 0 slots to 16.
  if ((entries_.size() + 1) * 2 > slots_.size())
    Grow();
  const std::uint64_t hash = std::hash<std::string_view>{}(text);
  const std::uint64_t tag = hash >> 32;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) {
      const std::string_view kept = arena_.Keep(text);
      entries_.push_back({kept.data(), static_cast<std::uint32_t>(kept.size()), number});
      // Storing index + 1 keeps a used slot nonzero even when its tag is 0.
      slots_[i] = (tag << 32) | entries_.size();
      return {entries_.size() - 1, true};
    }
    // The tag rules out most other texts before the byte compare runs.
    if ((slot >> 32) == tag) {
      const std::size_t index = (slot & 0xffffffffu) - 1;
      const Entry& entry = entries_[index];
      if (entry.size == text.size() && std::memcmp(entry.data, text.data(), text.size()) == 0) {
        return {index, false};
      }
    }
  }
}

void TextTable::Grow() {
  // Sizes stay powers of two, so "& mask" wraps the probe. Entries keep their indices; only the
  // slots are rebuilt, by hashing each stored text again.
  slots_.assign(std::max<std::size_t>(slots_.size() * 2, 16), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    const std::uint64_t hash =
        std::hash<std::string_view>{}(std::string_view(entries_[e].data, entries_[e].size));
    std::size_t i = hash & mask;
    while (slots_[i] != 0)
      i = (i + 1) & mask;
    slots_[i] = ((hash >> 32) << 32) | (e + 1);
  }
}

UsedDestinations::Folder& UsedDestinations::ForFolder(const std::string& folder) {
  auto& record = folders_[folder];
  if (!record)
    record = std::make_unique<Folder>(arena_);
  return *record;
}

const std::string& UsedDestinations::Claim(Folder& folder, const std::string& file_name) {
  // A name's own entry keeps the last number handed out for it; 1 until then.
  const TextTable::Found plain = folder.names_.Insert(file_name, 1);
  if (plain.added)
    return file_name;

  // The parts RemoveExtension and GetExtension give: split at the last dot unless it is
  // missing or first, where both parts are the whole name.
  const std::string_view whole(file_name);
  const auto dot = whole.rfind('.');
  const bool split = dot != std::string_view::npos && dot != 0;
  const std::string_view stem = split ? whole.substr(0, dot) : whole;
  const std::string_view extension = split ? whole.substr(dot + 1) : whole;
  // With "a.txt" taken and 1 stored, the first try is "a2.txt". A name with no usable dot, such as
  // "notes", tries "notes2.notes".
  std::uint64_t counter = folder.names_.Number(plain.entry);
  char digits[24];
  for (;;) {
    ++counter;
    const auto end = std::to_chars(digits, digits + sizeof digits, counter).ptr;
    name_.assign(stem).append(digits, end).append(1, '.').append(extension);
    if (folder.names_.Insert(name_, 1).added)
      break;
  }
  // The reference is taken afresh because the inserts above can reallocate the entries. The next
  // claim of the same name starts after this number.
  folder.names_.Number(plain.entry) = static_cast<std::uint32_t>(counter);
  return name_;
}

}  // namespace duplora::Copy
