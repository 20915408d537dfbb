// The checks across a content folder; each format's own checks live beside its parser.
#include "game/content/ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>

#include "engine/assets/ContentCatalogue.h"
#include "engine/core/Log.h"
#include "game/content/ContentFields.h"
#include "game/content/LevelFairness.h"
#include "game/content/LevelFormat.h"
#include "game/content/MapFormat.h"
#include "game/content/RoomFormat.h"
#include "game/content/SoundFormat.h"
#include "game/content/TableFormat.h"

namespace hc::content {

namespace fs = std::filesystem;

namespace {

// These paths are relative to the content root, and they also serve as the file label at the front
// of each problem line.
constexpr const char* kCatalogueFile = "catalogue.json";
constexpr const char* kLevelListFile = "resources/Data/LevelCollectionData.json";
constexpr const char* kHomeMapsFile = "maps/Home.json";

// Tables are named by resource path without folder or extension, so a path "Data/X" becomes
// "resources/Data/X.json" under the content root.
std::string ConfigFile(const char* path) {
    return std::string("resources/") + path + ".json";
}

// One pass over one content folder. Beyond the format checks it carries facts from step to step:
// the catalogue, the level names and the quest spots found in levels, so that later steps can
// compare files with each other. Go moves the report out, so an object serves for a single call.
class Run {
public:
    // art_ is built from the member root_, because the parameter has been moved from by then. That
    // works only while root_ is declared before art_, since members are initialised in declaration
    // order.
    Run(fs::path root, ContentCheckOptions options)
        : root_(std::move(root)), options_(options), art_(ArtLocator::ForContent(root_)) {}

    ContentCheckReport Go() {
        // Stops at one line here; otherwise each later step would add its own complaint about
        // files missing from a folder that isn't there.
        if (!fs::is_directory(root_)) {
            Problem(root_.string(), "(folder)", "is not a content folder");
            return std::move(report_);
        }
        // The order matters. The catalogue comes first because Resolve gives nothing until it is
        // loaded, and the levels come before quests and maps because they fill spots_, levelNames_
        // and haveLevelList_. Rooms and sounds need nothing from the levels.
        LoadCatalogue();
        CheckLevels();
        CheckQuests();
        CheckRooms();
        CheckMaps();
        CheckSounds();
        // A member is not moved from implicitly on return, so without std::move the whole report
        // would be copied.
        return std::move(report_);
    }

private:
    void Problem(const std::string& file, const std::string& field, const std::string& what) {
        report_.problems.push_back(file + ": " + field + ": " + what);
    }
    void Add(std::vector<std::string> more) {
        for (auto& p : more) report_.problems.push_back(std::move(p));
    }
    // The error_code overload makes a file system error count as "not there" instead of throwing
    // out of the check.
    bool Exists(const std::string& file) const {
        std::error_code ec;
        return fs::exists(root_ / file, ec);
    }
    // Reports a failed read itself, so callers just return on nullopt. Code that must stay quiet
    // about a failure calls ReadJsonFile directly.
    std::optional<nlohmann::json> Json(const std::string& file) {
        std::string error;
        auto j = ReadJsonFile(root_ / file, file, error);
        if (!j) report_.problems.push_back(error);
        return j;
    }

    // The catalogue, and every address it lists explicitly resolving to a file that exists.
    void LoadCatalogue() {
        catalogue_.Reset(root_);
        std::vector<std::pair<std::string, nlohmann::json>> files;
        for (const char* name : {kCatalogueFile}) {
            auto json = Json(name);
            if (!json) continue;
            // Load explains its failures through the log. The capture has to exist before the
            // call, so that each logged message can become a problem line against the catalogue.
            LogCapture quiet;
            if (!catalogue_.Load(*json, name))
                for (const LogEntry& e : quiet.Entries()) Problem(name, "(file)", e.message);
            // Reached after a failed Load too: the flag says the catalogue's JSON was read, and
            // address checks then go on with whatever the catalogue holds.
            catalogueOk_ = true;
            files.emplace_back(name, std::move(*json));
        }
        // Runs after loading, so addresses are resolved against the loaded catalogue. Resolve is
        // called here for the problem it reports; the path it returns is dropped.
        for (auto& [name, json] : files) {
            auto entries = json.find("entries");
            if (entries == json.end() || !entries->is_object()) continue;
            for (auto& [address, value] : entries->items()) {
                (void)value;
                Resolve(address, name, "entries." + address);
            }
        }
    }

    // The file of `address`, reported against `file`'s `field` when it does not resolve.
    std::optional<std::string> Resolve(const std::string& address, const std::string& file,
                                       const std::string& field) {
        // Without a catalogue no address could resolve. Returning silently leaves the one line
        // about the catalogue itself instead of adding one for each address in the folder.
        if (!catalogueOk_) return std::nullopt;
        std::string why;
        auto loc = catalogue_.Resolve(address, why);
        if (!loc) {
            Problem(file, field, "address \"" + address + "\" does not resolve: " + why);
            return std::nullopt;
        }
        // Resolving only turns an address into a file name, so whether the file is there has to be
        // asked separately.
        if (!Exists(loc->file)) {
            Problem(
                file, field,
                "address \"" + address + "\" names \"" + loc->file + "\", which does not exist");
            return std::nullopt;
        }
        return loc->file;
    }

    // Lets ValidateLevels judge the levels, then reads the list and the level files again to
    // collect what the quest and map steps compare against.
    void CheckLevels() {
        if (!Exists(kLevelListFile)) return;  // a content folder without levels yet
        LevelCheckSummary s = ValidateLevels(root_, ValidateOptions{options_.importArt});
        Add(std::move(s.problems));
        report_.levels = s.levels;
        report_.specials = s.specials;
        report_.items += s.items;
        report_.objects = s.objects;
        report_.fairnessChecked = s.fairnessChecked;
        // Errors of this second reading end up in `error` and are not added to the report; a file
        // that fails is just left out of the collected facts.
        std::string error;
        auto json = ReadJsonFile(root_ / kLevelListFile, kLevelListFile, error);
        if (!json) return;
        auto list = ParseLevelCollection(*json, kLevelListFile, error);
        if (!list) return;
        // Set only once the list has parsed. It lets later steps tell a list that holds no levels
        // from one that was not read, as levelNames_ is empty in both cases.
        haveLevelList_ = true;
        for (const LevelRecord& r : list->levelDatas) {
            levelNames_.push_back(r.name);
            // The name is already stored at this point, because the map check needs only names,
            // while the quest spots need the level file and so the catalogue.
            if (!catalogueOk_) continue;
            std::string why;
            auto loc = catalogue_.Resolve(r.Address(), why);
            if (!loc) continue;  // the level check has said so
            auto lj = ReadJsonFile(root_ / loc->file, loc->file, error);
            if (!lj) continue;
            if (auto level = ParseLevelContent(*lj, loc->file, error))
                for (size_t i = 0; i < level->dailyQuestItemList.size(); ++i)
                    spots_.push_back({loc->file, IndexedField("dailyQuestItemList", i) + ".type",
                                      level->dailyQuestItemList[i].type});
        }
    }

    // Checks the type table and the day table, then compares types with levels in both directions:
    // each spot must name a collecting type, and each collecting type must have a spot somewhere.
    void CheckQuests() {
        const std::string typeFile = ConfigFile(kDailyQuestTypeTablePath);
        const std::string dayFile = ConfigFile(kDailyQuestTablePath);
        std::optional<DailyQuestTypeTable> types;
        if (auto j = Json(typeFile)) {
            std::string error;
            types = ParseDailyQuestTypeTable(*j, typeFile, error);
            if (!types)
                report_.problems.push_back(error);
            else
                Add(ValidateDailyQuestTypeTable(*types, typeFile, art_, options_.importArt));
        }
        if (auto j = Json(dayFile)) {
            std::string error;
            auto days = ParseDailyQuestTable(*j, dayFile, error);
            if (!days)
                report_.problems.push_back(error);
            else {
                report_.days = int(days->listDay.size());
                // The days can be checked only against a type table that parsed, but their number
                // is recorded either way.
                if (types) Add(ValidateDailyQuestTable(*days, *types, dayFile));
            }
        }
        if (!types) return;
        std::set<std::string> spotTypes;
        // Goes through spots, not distinct types, so two spots with the same unknown type give two
        // lines, each with its own place. The set gathers the types for the reverse check below.
        for (const Spot& s : spots_) {
            spotTypes.insert(s.type);
            const QuestTypeRecord* t = types->Find(s.type);
            if (!t)
                Problem(s.file, s.field, "\"" + s.type + "\" is not in the quest type table");
            else if (!t->isItemCollect)
                Problem(s.file, s.field,
                        "\"" + s.type +
                            "\" is a quest type without items in levels "
                            "(isItemCollect is false)");
        }
        // With no level list there are no spots either, and each collecting type would be reported
        // as having none.
        if (!haveLevelList_) return;
        for (size_t i = 0; i < types->listType.size(); ++i) {
            const QuestTypeRecord& t = types->listType[i];
            if (t.isItemCollect && !spotTypes.count(t.type))
                Problem(typeFile, IndexedField("listType", i) + ".isItemCollect",
                        "no level has a spot for \"" + t.type + "\"");
        }
    }

    // Reads the decoration table first, then the room file belonging to each of its entries, and
    // compares the two. A room that fails to resolve, read or parse is skipped and the loop goes
    // on with the next.
    void CheckRooms() {
        const std::string tableFile = ConfigFile(kHomeDecorTablePath);
        auto j = Json(tableFile);
        if (!j) return;
        std::string error;
        auto table = ParseHomeDecorTable(*j, tableFile, error);
        if (!table) {
            report_.problems.push_back(error);
            return;
        }
        Add(ValidateHomeDecorTable(*table, tableFile, art_, options_.importArt));
        for (size_t i = 0; i < table->listRoom.size(); ++i) {
            // The table holds no addresses: the position gives them, counted from one, so
            // listRoom[0] belongs to "Room1". Reordering the table therefore pairs prices with
            // other rooms.
            const std::string address = "Room" + std::to_string(i + 1);
            const std::string field = IndexedField("listRoom", i);
            auto file = Resolve(address, tableFile, field);
            if (!file) continue;
            auto rj = Json(*file);
            if (!rj) continue;
            auto room = ParseRoomContent(*rj, *file, error);
            if (!room) {
                report_.problems.push_back(error);
                continue;
            }
            Add(ValidateRoomContent(*room, *file, art_, options_.importArt));
            // Prices and items belong together by number. A room with 5 items whose table entry
            // has 4 prices is reported against the room file, with the table entry named in the
            // message.
            const size_t priced = table->listRoom[i].prices.size();
            if (room->items.size() != priced)
                Problem(*file, "items",
                        std::to_string(room->items.size()) + " items, but " + tableFile + " " +
                            field + " prices " + std::to_string(priced));
            // Counts rooms that could be parsed, including those whose checks found problems.
            ++report_.rooms;
        }
    }

    void CheckMaps() {
        // Unlike the level list, whose absence is accepted, a missing maps file is itself a
        // problem.
        if (!Exists(kHomeMapsFile)) {
            Problem(kHomeMapsFile, "(file)", "is missing: the home screen has no maps");
            return;
        }
        auto j = Json(kHomeMapsFile);
        if (!j) return;
        std::string error;
        auto home = ParseHomeMaps(*j, kHomeMapsFile, error);
        if (!home) {
            report_.problems.push_back(error);
            return;
        }
        if (home->maps.empty()) Problem(kHomeMapsFile, "maps", "no maps");
        // Level name to the first map file found showing it.
        std::map<std::string, std::string> mapOfLevel;
        // A map that cannot be read has had its line; its levels are not reported as unshown.
        bool allRead = true;
        for (size_t i = 0; i < home->maps.size(); ++i) {
            auto file = Resolve(home->maps[i], kHomeMapsFile, IndexedField("maps", i));
            // Each step passes on nullopt when the one before failed. Resolve and Json have
            // already reported their own failures, so only a parse failure, where mj is set but
            // map is not, still needs its line.
            auto mj = file ? Json(*file) : std::nullopt;
            auto map = mj ? ParseMapContent(*mj, *file, error) : std::nullopt;
            if (mj && !map) report_.problems.push_back(error);
            if (!map) {
                allRead = false;
                continue;
            }
            // Without a level list the map's own levels stand in for it, so the map is compared
            // with itself and not with an empty list.
            Add(ValidateMapContent(*map, *file, art_, haveLevelList_ ? levelNames_ : map->levels,
                                   options_.importArt));
            for (size_t k = 0; k < map->levels.size(); ++k) {
                // emplace keeps the first entry, so a level on maps A, B and C is reported on B
                // and on C, both times naming A. A repeat within one file is not reported here,
                // because the stored file is the same.
                auto [it, fresh] = mapOfLevel.emplace(map->levels[k], *file);
                if (!fresh && it->second != *file)
                    Problem(*file, IndexedField("levels", k),
                            "level \"" + map->levels[k] + "\" is also on " + it->second);
            }
            ++report_.maps;
        }
        for (const std::string& name : levelNames_)
            if (allRead && !mapOfLevel.count(name))
                Problem(kHomeMapsFile, "maps", "no map shows level \"" + name + "\"");
    }

    void CheckSounds() {
        auto j = Json(kSoundListFile);
        if (!j) return;
        std::string error;
        auto list = ParseSoundList(*j, kSoundListFile, error);
        if (!list) {
            report_.problems.push_back(error);
            return;
        }
        Add(ValidateSoundList(*list, kSoundListFile, root_));
        // Both kinds of sound go into one number for the summary: 8 effects and 2 pieces of music
        // count as 10 clips.
        report_.clips = int(list->effects.size() + list->music.size());
    }

    // One quest-item place in a level, with the file and field its problems are reported under.
    struct Spot {
        std::string file, field, type;
    };

    fs::path root_;
    ContentCheckOptions options_;
    ArtLocator art_;
    ContentCatalogue catalogue_;
    bool catalogueOk_ = false;
    bool haveLevelList_ = false;
    std::vector<std::string> levelNames_;
    std::vector<Spot> spots_;
    ContentCheckReport report_;
};

}  // namespace

std::string ContentCheckReport::OkLine() const {
    return "contentcheck: ok: " + std::to_string(levels) + " levels, " + std::to_string(specials) +
           " special, " + std::to_string(rooms) + " rooms, " + std::to_string(maps) + " maps, " +
           std::to_string(days) + " days, " + std::to_string(clips) + " clips, " +
           std::to_string(items) + " items";
}

std::string ContentCheckReport::ObjectsLine() const {
    // With no levels both iterators below would be the end iterator, which must not be
    // dereferenced, and the mean would divide by zero.
    if (objects.empty()) return "";
    // Compares by count, the second of each pair. On ties minmax_element gives the first smallest
    // and the last largest, so with equal counts throughout the line names the first and the last
    // level.
    auto [lo, hi] =
        std::minmax_element(objects.begin(), objects.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    double sum = 0;
    for (const auto& o : objects) sum += o.second;
    // The mean is rounded to the nearest whole number: counts of 40, 55 and 60 add up to 155, and
    // 51.67 is printed as 52.
    return "contentcheck: objects per level: min " + std::to_string(lo->second) + " (" + lo->first +
           "), mean " + std::to_string(int(std::lround(sum / double(objects.size())))) + ", max " +
           std::to_string(hi->second) + " (" + hi->first + ")";
}

// The share and finger size come from the constants CheckFairness uses, so the text follows them.
// The "tenth of the painting" is fixed wording and has to be edited by hand if the spread grid
// changes.
std::string ContentCheckReport::FairnessLine() const {
    return "contentcheck: fairness: " + std::to_string(fairnessChecked) +
           " items checked for a visible share of at least " +
           std::to_string(int(std::lround(100 * kMinVisibleShare))) +
           "%, a visible part at least " + std::to_string(int(kMinFingerSize)) +
           " units across at the largest zoom, and one copy of a kind per tenth of the painting";
}

ContentCheckReport CheckContent(const fs::path& contentRoot, ContentCheckOptions options) {
    return Run(contentRoot, options).Go();
}

// Options and the folder may come in either order. An empty argument leaves dir empty and so
// counts as no folder.
int RunContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ContentCheckOptions options;
    std::string dir;
    for (const std::string& a : args) {
        if (a == "--no-import") {
            options.importArt = false;
        } else if (!a.empty() && a[0] == '-') {
            err << "contentcheck: unknown option '" << a << "'\n";
            // Clearing dir sends a bad command line to the usage text below, even when a folder
            // was already given, so the specific message and the usage both appear and the result
            // is 2.
            dir.clear();
            break;
        } else if (dir.empty()) {
            dir = a;
        } else {
            err << "contentcheck: one content folder, please\n";
            dir.clear();
            break;
        }
    }
    if (dir.empty()) {
        err << "usage: contentcheck [--no-import] CONTENT_DIR\n";
        return 2;
    }
    const ContentCheckReport report = CheckContent(dir, options);
    for (const std::string& p : report.problems) out << p << "\n";
    if (!report.Ok()) {
        out << "contentcheck: " << report.problems.size()
            << (report.problems.size() == 1 ? " problem\n" : " problems\n");
        return 1;
    }
    // Clean content: what the level checks measured, then the summary.
    if (const std::string line = report.ObjectsLine(); !line.empty()) out << line << "\n";
    // Left out when no item went through the fairness checks, so the line does not claim a check
    // of nothing.
    if (report.fairnessChecked > 0) out << report.FairnessLine() << "\n";
    out << report.OkLine() << "\n";
    return 0;
}

}  // namespace hc::content
