#pragma once
// The running engine's cache of config tables: one table per record type (the type, not the
// file name, is the key), loaded on first use and kept for the life of the engine, across
// scene loads. A missing or malformed table is cached empty, so it is not retried. A fresh
// engine starts with no tables.
//
// Records handed out (`const T*`) stay valid for the engine's life: a table replaced by a
// second LoadCSVData is kept aside rather than freed.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/log.h"
#include "game/foundation/csv_loader.h"

namespace spinhole {

class CSVManager {
public:
    // The running engine's manager, created on first use.
    static CSVManager& instance();

    CSVManager() = default;
    CSVManager(const CSVManager&) = delete;
    CSVManager& operator=(const CSVManager&) = delete;

    // Loads "Config/<fileName>", stores it under T (replacing any table of T) and returns it.
    template <DescribedRecord T>
    const CSVTable<T>& LoadCSVData(std::string_view fileName) {
        auto stored = std::make_unique<Stored<T>>();
        stored->table = CSVLoader::LoadCSVData<T>(fileName);
        const CSVTable<T>& table = stored->table;
        auto& slot = csvDataMap[std::type_index(typeid(T))];
        if (slot) retired_.push_back(std::move(slot));
        slot = std::move(stored);
        return table;
    }

    // The table stored under T, or null when none is loaded.
    template <DescribedRecord T>
    const CSVTable<T>* GetCSVAllLine() const {
        auto it = csvDataMap.find(std::type_index(typeid(T)));
        return it == csvDataMap.end() ? nullptr : &static_cast<const Stored<T>&>(*it->second).table;
    }

    // The table stored under T, loading `fileName` when T has none yet (the file name is not
    // consulted once T has a table).
    template <DescribedRecord T>
    const CSVTable<T>& GetCSVAllLine(std::string_view fileName) {
        if (const CSVTable<T>* table = GetCSVAllLine<T>()) return *table;
        return LoadCSVData<T>(fileName);
    }

    // The record of `id` in T's table; null for an unknown id. With no table of T loaded,
    // warns "未加载配置表 <type name>" and gives null.
    template <DescribedRecord T>
    const T* GetCSVLine(std::string_view id) const {
        const CSVTable<T>* table = GetCSVAllLine<T>();
        if (!table) {
            eng::Log::Warning("未加载配置表 " + std::string(T::kTypeName));
            return nullptr;
        }
        return table->Find(id);
    }

    // The record of `id`, loading `fileName` as T's table on first use; null for an unknown id.
    template <DescribedRecord T>
    const T* GetCSVLine(std::string_view fileName, std::string_view id) {
        return GetCSVAllLine<T>(fileName).Find(id);
    }

private:
    struct StoredTable {
        virtual ~StoredTable() = default;
    };
    template <class T>
    struct Stored final : StoredTable {
        CSVTable<T> table;
    };

    std::map<std::type_index, std::unique_ptr<StoredTable>> csvDataMap;
    std::vector<std::unique_ptr<StoredTable>> retired_;
};

}  // namespace spinhole
