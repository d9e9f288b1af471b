#pragma once
// A loaded config table: rows by key, enumerated in file order (the spawner's draws and the
// skin list follow that order). Built once, then read only; records keep their addresses for
// the table's life.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spinhole {

template <class T>
class CSVTable {
public:
    using Entry = std::pair<std::string, T>;

    // False (and nothing added) when the key is already present.
    bool Add(std::string key, T value) {
        if (index_.contains(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }

    const T* Find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace spinhole
