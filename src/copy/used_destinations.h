#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The record of planned destinations that the duplicate option consults while one plan is
// built.
namespace duplora::Copy {

// Texts kept for the life of one build; a kept text never moves.
class TextArena {
 public:
  std::string_view Keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

// A set of texts (open addressing) that carries a number per text.
class TextTable {
 public:
  explicit TextTable(TextArena& arena) : arena_(arena) {}

  // Adds the text with the number given when it is new. Answers the text's entry and
  // whether it was added.
  struct Found {
    std::size_t entry;
    bool added;
  };
  Found Insert(std::string_view text, std::uint32_t number = 0);
  std::uint32_t& Number(std::size_t entry) { return entries_[entry].number; }

 private:
  // 16 bytes: a plan of a million names keeps a million of them while it is built. (A
  // number is where a search for a free name starts; one that wrapped would only start
  // lower and still find a free name.)
  struct Entry {
    const char* data;
    std::uint32_t size;
    std::uint32_t number;
  };
  void Grow();

  // A slot holds the upper half of a text's hash and 1 + its entry index; 0 is free.
  std::vector<std::uint64_t> slots_;
  std::vector<Entry> entries_;
  TextArena& arena_;
};

// The destinations planned so far in one build, kept per planned folder. A planned folder
// ends with a separator and a planned name holds none, so folder and name are equal
// exactly when folder + name is. The search gives what a scan through every earlier
// destination would: the first free number. Numbers found taken for a name in a folder
// stay taken (the record only grows), so the next search for the same name goes on from
// the last number it handed out, which the name's own entry keeps.
class UsedDestinations {
 public:
  class Folder {
   public:
    explicit Folder(TextArena& arena) : names_(arena) {}

   private:
    friend class UsedDestinations;
    TextTable names_;  // each with the last number handed out for it as a file name
  };

  // The record of one planned folder.
  Folder& ForFolder(const std::string& folder);

  // The planned name for a file name in a planned folder, which is recorded. Answers
  // file_name itself when it was free.
  const std::string& Claim(Folder& folder, const std::string& file_name);

 private:
  TextArena arena_;
  std::unordered_map<std::string, std::unique_ptr<Folder>> folders_;
  std::string name_;
};

}  // namespace duplora::Copy
