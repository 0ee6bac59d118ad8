#include "copy/copy_order.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "copy/copy_item.h"

namespace duplora::Copy {

namespace {

// A path taken apart at its last separator; doubled and trailing separators are skipped.
struct LastComponent {
  std::string folder;  // "." for a bare name, "/" for a name at the top
  std::string name;
};

bool SplitLast(std::string_view path, LastComponent& out) {
  const auto end = path.find_last_not_of('/');
  if (end == std::string_view::npos)
    return false;  // "" or "/": no entry in a folder
  const auto slash = path.rfind('/', end);
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const auto folder_end =
      slash == std::string_view::npos ? slash : path.find_last_not_of('/', slash);
  LastComponent split;
  split.name = std::string(path.substr(start, end + 1 - start));
  if (slash == std::string_view::npos)
    split.folder.assign(1, '.');
  else if (folder_end == std::string_view::npos)
    split.folder.assign(1, '/');
  else
    split.folder = std::string(path.substr(0, folder_end + 1));
  out = std::move(split);
  return true;
}

ItemFootprint Alone() {
  ItemFootprint footprint;
  footprint.alone = true;
  return footprint;
}

}  // namespace

ItemFootprint FootprintTaker::ReadsOf(const std::string& source) {
  const Location entry = Locate(source);
  if (!entry.known || (entry.link && !entry.own))
    return Alone();
  ItemFootprint reads;
  reads.reads.push_back(entry.key);
  if (entry.link) {
    // The copy reads the file the link leads to.
    std::unique_ptr<char, decltype(&::free)> target(::realpath(source.c_str(), nullptr), &::free);
    if (!target)
      return Alone();
    const Location leads_to = Locate(target.get());
    if (!leads_to.known || leads_to.link)
      return Alone();
    reads.reads.push_back(leads_to.key);
  }
  return reads;
}

std::string ComparedName(const std::string& name) {
  std::string compared;
  compared.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 127 || c == '~')
      return {};
    compared += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : c;
  }
  while (!compared.empty() && (compared.back() == '.' || compared.back() == ' '))
    compared.pop_back();
  return compared;
}

bool FootprintTaker::LookUpFolder(const std::string& folder, FolderId& id, int& error) {
  auto [it, added] = folders_.try_emplace(folder);
  FolderLook& look = it->second;
  if (added) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) {
      look.folder = S_ISDIR(st.st_mode);
      look.error = look.folder ? 0 : ENOTDIR;
      look.id = {st.st_dev, st.st_ino};
    } else {
      look.error = errno;
    }
  }
  id = look.id;
  error = look.error;
  return look.folder;
}

// Where a path's entry lies: the deepest existing folder above it and the first name below
// that folder.
FootprintTaker::Location FootprintTaker::Locate(const std::string& path) {
  Location where;
  std::string entry = path;
  LastComponent part;
  // A path of at most PATH_MAX bytes has fewer levels than this.
  for (int depth = 0; depth < 4096; ++depth) {
    if (!SplitLast(entry, part) || part.name == "." || part.name == "..")
      return where;
    FolderId folder;
    int error = 0;
    if (LookUpFolder(part.folder, folder, error)) {
      const std::string named =
          part.folder == "/" ? "/" + part.name : part.folder + "/" + part.name;
      struct stat self;
      where.link = ::lstat(named.c_str(), &self) == 0 && S_ISLNK(self.st_mode);
      where.own = depth == 0;
      where.key = {folder, ComparedName(part.name)};
      where.known = true;
      return where;
    }
    // Missing, or something that is not a folder stands where one is wanted: the entry
    // the item's outcome depends on lies further up.
    if (error != ENOENT && error != ENOTDIR)
      return where;
    entry = part.folder;
  }
  return where;
}

void FootprintTaker::Forget() {
  folders_.clear();
  last_source_.clear();
  last_source_reads_ = {};
}

ItemFootprint FootprintTaker::Take(const PlannedCopy& item) {
  // A folder item reads and writes whole trees, links inside them included.
  if (IsFolderItem(item))
    return Alone();
  ItemFootprint footprint;
  // The rename replaces a link at the destination rather than writing through it; items
  // that reach through that link depend on whether it was replaced yet.
  const Location destination = Locate(item.destination);
  if (!destination.known || destination.link)
    return Alone();
  footprint.writes = destination.key;

  // A source goes to every destination in turn: one look serves them all.
  if (item.source != last_source_ || last_source_.empty()) {
    last_source_ = item.source;
    last_source_reads_ = ReadsOf(item.source);
  }
  if (last_source_reads_.alone)
    return Alone();
  footprint.reads = last_source_reads_.reads;
  return footprint;
}

void RunOrder::WaitFor(const Access& access, bool write, std::vector<std::size_t>& after) const {
  if (access.writer >= 0)
    after.push_back(static_cast<std::size_t>(access.writer));
  if (write)
    after.insert(after.end(), access.readers.begin(), access.readers.end());
}

void RunOrder::Record(Access& access, std::size_t index, bool write) {
  if (write) {
    access.writer = static_cast<std::int64_t>(index);
    access.readers.clear();
  } else {
    access.readers.push_back(index);
  }
}

void RunOrder::Touch(const EntryKey& key, std::size_t index, bool write,
                     std::vector<std::size_t>& after, bool record) {
  FolderAccess& folder = folders_[key.folder];
  if (key.name.empty()) {
    // The whole folder meets every name in it.
    if (record)
      return Record(folder.whole, index, write);
    WaitFor(folder.whole, write, after);
    for (const auto& [name, access] : folder.names)
      WaitFor(access, write, after);
    return;
  }
  Access& named = folder.names[key.name];
  if (record)
    return Record(named, index, write);
  WaitFor(folder.whole, write, after);
  WaitFor(named, write, after);
}

std::vector<std::size_t> RunOrder::Add(std::size_t index, const ItemFootprint& footprint) {
  std::vector<std::size_t> after;
  for (const auto& read : footprint.reads)
    Touch(read, index, false, after, false);
  Touch(footprint.writes, index, true, after, false);
  for (const auto& read : footprint.reads)
    Touch(read, index, false, after, true);
  Touch(footprint.writes, index, true, after, true);
  std::sort(after.begin(), after.end());
  after.erase(std::unique(after.begin(), after.end()), after.end());
  return after;
}

}  // namespace duplora::Copy
