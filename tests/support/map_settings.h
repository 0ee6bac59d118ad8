#pragma once

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/settings.h"

namespace duplora::testing {

// A settings store in memory that also records every write, in order. Reading a key named
// in `refused_reads`, or storing one named in `refused_saves`, fails as a refused store would.
class MapSettings : public Settings {
 public:
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> writes;
  std::set<std::string> refused_reads;
  std::set<std::string> refused_saves;

  std::string Get(const std::string& key, const std::string& default_value) override {
    FailIfIn(refused_reads, key);
    const auto it = values.find(key);
    return it == values.end() ? default_value : it->second;
  }
  void Save(const std::string& key, const std::string& value) override {
    FailIfIn(refused_saves, key);
    values[key] = value;
    writes.emplace_back(key, value);
  }

 private:
  static void FailIfIn(const std::set<std::string>& keys, const std::string& key) {
    if (keys.count(key) != 0)
      throw SystemError(EACCES);
  }
};

}  // namespace duplora::testing
