// Quest day tables written for a test: the shipped type table beside a day table of the test's
// own, in a temporary resources folder that the quest config reads for as long as it lives.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/assets/DataAssets.h"
#include "engine/core/BuildPaths.h"

namespace hc::testing {

class QuestTables {
public:
    // `days`: the JSON array of listDay, e.g. R"([{"name":"a","items":[...]}])".
    explicit QuestTables(const std::string& days, const std::string& tag = "t") {
        dir_ = std::filesystem::temp_directory_path() /
               ("hc-quests-" + std::to_string(::getpid()) + "-" + tag);
        std::filesystem::create_directories(dir_ / "resources" / "Configs");
        std::filesystem::copy_file(std::filesystem::path(hc::SourceDir()) /
                                       "content/resources/Configs/DailyQuestTypeTable.json",
                                   dir_ / "resources/Configs/DailyQuestTypeTable.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(dir_ / "resources/Configs/DailyQuestTable.json")
            << "{\"listDay\":" << days << "}";
        root_.emplace(dir_ / "resources");
    }
    ~QuestTables() {
        root_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    QuestTables(const QuestTables&) = delete;
    QuestTables& operator=(const QuestTables&) = delete;

    // One day's JSON with quests given as {"point":..,"target":..,"type":..} objects.
    static std::string Day(const std::string& items) {
        return "{\"name\":\"day\",\"items\":[" + items + "]}";
    }
    static std::string Quest(const char* type, int target, int point = 10) {
        return "{\"point\":" + std::to_string(point) + ",\"target\":" + std::to_string(target) +
               ",\"type\":\"" + type + "\"}";
    }

private:
    std::filesystem::path dir_;
    std::optional<ScopedResourcesRoot> root_;
};

}  // namespace hc::testing
