// Reading and checking the quest and decoration tables.
#include "game/content/TableFormat.h"

#include <set>

#include "game/content/ContentFields.h"

namespace hc::content {

namespace {
// Run by the three parsers before they build a FieldReader; error is written only when the result
// is false.
bool IsObject(const nlohmann::json& json, const std::string& file, std::string& error) {
    if (json.is_object()) return true;
    error = file + ": (file): should be an object, found " + DescribeJsonType(json);
    return false;
}
}  // namespace

// A linear search in file order, so the first of several equal types wins. The pointer is valid
// only while listType stays unchanged.
const QuestTypeRecord* DailyQuestTypeTable::Find(const std::string& type) const {
    for (const QuestTypeRecord& t : listType)
        if (t.type == type) return &t;
    return nullptr;
}

// Checks the shape of the file, not its sense: a negative point or an unknown quest type parses
// and is left to ValidateDailyQuestTable. Days and quests keep their order in the file.
std::optional<DailyQuestTable> ParseDailyQuestTable(const nlohmann::json& json,
                                                    const std::string& file, std::string& error) {
    if (!IsObject(json, file, error)) return std::nullopt;
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    DailyQuestTable t;
    const size_t days = r.ArraySize("listDay");
    // Testing r.ok() on every pass ends the loop after a failure. The half-read day may still be
    // pushed, but the whole table is dropped below, so no caller sees it.
    for (size_t d = 0; d < days && r.ok(); ++d) {
        FieldReader day = r.Element("listDay", d);
        QuestDay q;
        q.name = day.StringOr("name", "");
        const size_t n = day.ArraySize("items");
        for (size_t i = 0; i < n && day.ok(); ++i) {
            FieldReader e = day.Element("items", i);
            QuestRecord item;
            item.point = e.Int("point");
            item.target = e.Int("target");
            item.type = e.String("type");
            q.items.push_back(std::move(item));
        }
        t.listDay.push_back(std::move(q));
    }
    // The readers for days and quests are not asked separately at the end; the root reader's state
    // decides whether the table is returned.
    if (!r.ok()) {
        error = FieldProblem(r.error(), file);
        return std::nullopt;
    }
    return t;
}

// The icon is the one field with a fallback. Repeated types are kept here, because
// ValidateDailyQuestTypeTable reports them and Find settles which one counts.
std::optional<DailyQuestTypeTable> ParseDailyQuestTypeTable(const nlohmann::json& json,
                                                            const std::string& file,
                                                            std::string& error) {
    if (!IsObject(json, file, error)) return std::nullopt;
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    DailyQuestTypeTable t;
    const size_t n = r.ArraySize("listType");
    for (size_t i = 0; i < n && r.ok(); ++i) {
        FieldReader e = r.Element("listType", i);
        QuestTypeRecord q;
        q.type = e.String("type");
        q.icon = e.StringOr("icon", "");
        q.isItemCollect = e.Bool("isItemCollect");
        q.desc1 = e.String("desc1");
        q.desc2 = e.String("desc2");
        q.iconPosX = e.Float("iconPosX");
        t.listType.push_back(std::move(q));
    }
    if (!r.ok()) {
        error = FieldProblem(r.error(), file);
        return std::nullopt;
    }
    return t;
}

// Flattens each item object to its price, so the position in the file is the only link between an
// item and its price. Reordering items in the file therefore reassigns the prices.
std::optional<HomeDecorTable> ParseHomeDecorTable(const nlohmann::json& json,
                                                  const std::string& file, std::string& error) {
    if (!IsObject(json, file, error)) return std::nullopt;
    FieldReader r(json, file, {}, FieldReader::Reporting::Quiet);
    HomeDecorTable t;
    const size_t n = r.ArraySize("listRoom");
    for (size_t i = 0; i < n && r.ok(); ++i) {
        FieldReader e = r.Element("listRoom", i);
        DecorRoomRecord room;
        room.name = e.String("name");
        room.cover = e.String("cover");
        const size_t items = e.ArraySize("items");
        // The inner loop watches the room's reader and the outer one the root's, so a bad price
        // stops the reading of further items.
        for (size_t k = 0; k < items && e.ok(); ++k) {
            FieldReader item = e.Element("items", k);
            room.prices.push_back(item.Int("price"));
        }
        t.listRoom.push_back(std::move(room));
    }
    if (!r.ok()) {
        error = FieldProblem(r.error(), file);
        return std::nullopt;
    }
    return t;
}

// Gathers problems instead of stopping at the first, so one run shows everything wrong with the
// table.
std::vector<std::string> ValidateDailyQuestTypeTable(const DailyQuestTypeTable& types,
                                                     const std::string& file, const ArtLocator& art,
                                                     bool importArt) {
    ProblemList c(file, art, importArt);
    if (types.listType.empty()) c.Problem("listType", "no quest types");
    std::set<std::string> seen;
    for (size_t i = 0; i < types.listType.size(); ++i) {
        const QuestTypeRecord& t = types.listType[i];
        const std::string where = IndexedField("listType", i);
        // An empty type never enters the set, so two empty ones are each reported as empty and not
        // as duplicates. The result of insert is false in .second when the name was already there.
        if (t.type.empty())
            c.Problem(where + ".type", "is empty");
        else if (!seen.insert(t.type).second)
            c.Problem(where + ".type", "\"" + t.type + "\" appears twice; only the first is used");
        // An empty icon means no art and is valid.
        if (!t.icon.empty()) c.Art(where + ".icon", t.icon);
        // One of the two texts may be empty; only a row lacking both is reported.
        if (t.desc1.empty() && t.desc2.empty())
            c.Problem(where + ".desc1", "the row would read only the target");
    }
    return c.Take();
}

// Checks the two tables against each other in both directions, so the type table has to be parsed
// first. Unlike its siblings it looks up no art and needs no ArtLocator.
std::vector<std::string> ValidateDailyQuestTable(const DailyQuestTable& days,
                                                 const DailyQuestTypeTable& types,
                                                 const std::string& file) {
    std::vector<std::string> out;
    auto problem = [&](const std::string& field, const std::string& what) {
        out.push_back(file + ": " + field + ": " + what);
    };
    if (days.listDay.empty()) problem("listDay", "the week needs at least one day");
    // Collected over the whole week: a type has to occur on one day, not on each. Unknown types
    // land here too, without effect, since the last loop asks only for names from the type table.
    std::set<std::string> used;
    for (size_t d = 0; d < days.listDay.size(); ++d) {
        const QuestDay& day = days.listDay[d];
        const std::string where = IndexedField("listDay", d);
        if (day.items.empty()) problem(where + ".items", "a day without quests");
        int points = 0;
        for (size_t i = 0; i < day.items.size(); ++i) {
            const QuestRecord& q = day.items[i];
            const std::string at = where + "." + IndexedField("items", i);
            if (q.point <= 0) problem(at + ".point", "should be positive");
            if (q.target <= 0) problem(at + ".target", "should be positive");
            if (!types.Find(q.type))
                problem(at + ".type", "\"" + q.type + "\" is not in the quest type table");
            used.insert(q.type);
            points += q.point;
        }
        // Quests of 10, 10 and 5 points make 25 and are reported, while three of 10 reach 30
        // exactly and pass. An empty day was already reported above, so it is left out here.
        if (!day.items.empty() && points < kQuestBoardPoints)
            problem(where + ".items", "the points add up to " + std::to_string(points) +
                                          ", short of the board's " +
                                          std::to_string(kQuestBoardPoints));
    }
    // Types with an empty name are passed over because ValidateDailyQuestTypeTable already reports
    // them.
    for (const QuestTypeRecord& t : types.listType)
        if (!t.type.empty() && !used.count(t.type))
            problem("listDay", "no day uses the quest type \"" + t.type + "\"");
    return out;
}

// Item problems use the file's field path, items[k].price, although the record holds bare numbers,
// so a designer can find the entry.
std::vector<std::string> ValidateHomeDecorTable(const HomeDecorTable& rooms,
                                                const std::string& file, const ArtLocator& art,
                                                bool importArt) {
    ProblemList c(file, art, importArt);
    if (rooms.listRoom.empty()) c.Problem("listRoom", "no rooms");
    for (size_t i = 0; i < rooms.listRoom.size(); ++i) {
        const DecorRoomRecord& r = rooms.listRoom[i];
        const std::string where = IndexedField("listRoom", i);
        if (r.name.empty()) c.Problem(where + ".name", "is empty");
        // Unlike a quest icon, the cover goes to the art check even when it is empty.
        c.Art(where + ".cover", r.cover);
        if (r.prices.empty()) c.Problem(where + ".items", "a room needs items");
        long total = 0;
        for (size_t k = 0; k < r.prices.size(); ++k) {
            if (r.prices[k] <= 0)
                c.Problem(where + "." + IndexedField("items", k) + ".price", "should be positive");
            total += r.prices[k];
        }
        // The comparison includes equality: prices of 20000 and 30000 add up to 50000, exactly one
        // win, and are reported, while 50001 passes. A room without items has its own message
        // above.
        if (!r.prices.empty() && total <= kWinCoins)
            c.Problem(where + ".items", "the whole room costs " + std::to_string(total) +
                                            " coins, no more than one win");
    }
    return c.Take();
}

}  // namespace hc::content
