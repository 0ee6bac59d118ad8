#pragma once

#include <map>
#include <string>
#include <vector>

#include "fs/settings.h"

namespace duplora::testing {

// A settings store in memory that also records every write, in order.
class MapSettings : public Settings {
 public:
  std::map<std::string, std::string> values;
  std::vector<std::pair<std::string, std::string>> writes;

  std::string Get(const std::string& key, const std::string& default_value) override {
    const auto it = values.find(key);
    return it == values.end() ? default_value : it->second;
  }
  void Save(const std::string& key, const std::string& value) override {
    values[key] = value;
    writes.emplace_back(key, value);
  }
};

}  // namespace duplora::testing
