#pragma once

#include <map>
#include <string>

#include "core/settings.h"

namespace duplora::bench {

// Settings kept in memory, so a benchmark's window reads and writes no settings file.
class MemorySettings : public Settings {
 public:
  std::string Get(const std::string& key, const std::string& default_value) override {
    const auto it = values_.find(key);
    return it == values_.end() ? default_value : it->second;
  }
  void Save(const std::string& key, const std::string& value) override { values_[key] = value; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace duplora::bench
