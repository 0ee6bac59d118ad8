#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

// When the folders that file items write into are flushed (with --fsync or --verify):
// once per folder, after the last item of the run that goes there, rather than after
// every file.
namespace duplora::Copy {

class FolderFlushes {
 public:
  // Before the run: one more item will go into the folder.
  void Expect(const std::string& folder);
  // An item into the folder is done; `wrote` when it made an entry there. True when the
  // caller is to flush the folder now: it ends the items expected there and one of them
  // made an entry, or it made one in a folder never expected (an item on its own).
  bool Done(const std::string& folder, bool wrote);

 private:
  struct Pending {
    std::size_t left = 0;
    bool wrote = false;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Pending> pending_;
};

}  // namespace duplora::Copy
