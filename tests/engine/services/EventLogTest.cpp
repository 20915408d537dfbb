// The local event log: one JSON object per line in events.jsonl, params in the order given with
// their types, appended and flushed per event; a failing file is reported once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/services/Services.h"
#include "tests/engine/store/TempDir.h"
#include "tests/support/Harness.h"

namespace hc {
namespace {

using json = nlohmann::ordered_json;

// Sends events through LocalPublisherServices and reads events.jsonl back from a temporary
// directory, parsing each line with ordered_json so that key order can be checked as well as
// values. The fixture points the service at a data directory under its TempDir before each test;
// the file is reached only through that path. The same JSON text is also looked for in the
// captured log, which is all that remains when the file cannot be written or no directory is set.
// Other cases let a second engine append to the same file and give the service paths that fail.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Tells the written order only because json is ordered_json here; plain nlohmann::json would hand
// the keys back sorted and the order checks would prove nothing.
std::vector<std::string> Keys(const json& object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
}

class EventLogTest : public testing::HarnessTest {
protected:
    // Only names the directory. It must not be created by this call alone, since the last test
    // expects it to be absent.
    void SetUp() override { services.SetDataDirectory(dir.path() / "data"); }
    test::TempDir dir;
    LocalPublisherServices& services = h.engine.Service<LocalPublisherServices>();
};

TEST_F(EventLogTest, EachEventIsOneJsonLineWithParamsInOrderAndTyped) {
    PublisherServices& ps = services;
    // One value for each accepted C++ type: text, bool, int and int64_t. The 64-bit 3 must come
    // out as the plain number 3.
    const EventParams hint{{"location", "Hint"},
                           {"adReady", false},
                           {"lastMissionID", 2},
                           {"lastPaintID", int64_t(3)},
                           {"HintQty", 0}};
    // The trailing space belongs to the name and must survive in both the file and the log.
    ps.LogAttributionEvent("HintClicked ", hint);
    // The mission number is its own argument and lands in a "mission" field beside params, while
    // MissionComplete below carries it inside params.
    ps.ReportMissionStarted(7, EventParams{}
                                   .Add("levelType", "Normal")
                                   .Add("missionType", "regular")
                                   .Add("missionStartedType", "new")
                                   .Add("missionName", "")
                                   .Add("paintingID", "p12")
                                   .Add("paintingIndex", 12));
    ps.ReportMissionComplete(EventParams{{"missionID", 7}});
    ps.ReportMissionAbandoned(EventParams{});

    const auto lines = Lines(dir.path() / "data" / "events.jsonl");
    // Fatal on purpose: the indexes 0 to 3 used below need four parsed events.
    ASSERT_EQ(lines.size(), 4u);
    std::vector<json> events;
    for (const auto& line : lines) events.push_back(json::parse(line));  // throws if not JSON

    EXPECT_EQ(Keys(events[0]), (std::vector<std::string>{"time", "kind", "name", "params"}));
    // regex_match must cover the whole string, so the time needs whole seconds and a numeric
    // offset such as +02:00; a trailing Z or a fraction would fail.
    EXPECT_TRUE(std::regex_match(events[0]["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")));
    EXPECT_EQ(events[0]["kind"], "attribution");
    EXPECT_EQ(events[0]["name"], "HintClicked ");
    const json& p = events[0]["params"];
    EXPECT_EQ(Keys(p), (std::vector<std::string>{"location", "adReady", "lastMissionID",
                                                 "lastPaintID", "HintQty"}));
    EXPECT_TRUE(p["location"].is_string());
    EXPECT_TRUE(p["adReady"].is_boolean());
    EXPECT_TRUE(p["lastMissionID"].is_number_integer());
    EXPECT_EQ(p["lastPaintID"], 3);

    EXPECT_EQ(Keys(events[1]),
              (std::vector<std::string>{"time", "kind", "name", "mission", "params"}));
    EXPECT_EQ(events[1]["kind"], "progression");
    EXPECT_EQ(events[1]["name"], "MissionStarted");
    EXPECT_EQ(events[1]["mission"], 7);
    EXPECT_EQ(Keys(events[1]["params"]),
              (std::vector<std::string>{"levelType", "missionType", "missionStartedType",
                                        "missionName", "paintingID", "paintingIndex"}));
    EXPECT_EQ(events[1]["params"]["missionName"], "");
    EXPECT_EQ(events[2]["name"], "MissionComplete");
    EXPECT_EQ(events[3]["name"], "MissionAbandoned");
    // Without parameters the field is still written, as an empty object and not as null.
    EXPECT_TRUE(events[3]["params"].is_object());
    EXPECT_TRUE(h.log.Contains("\"name\":\"HintClicked \"", LogLevel::Info));
}

TEST_F(EventLogTest, KeysAreKeptExactlyAndARepeatedKeyKeepsItsPlace) {
    EventParams p;
    // "a " takes the first place with 1, "a" the second, then "a " is set again: its value and
    // type change where it stands, leaving two entries.
    p.Add("a ", 1).Add("a", true).Add("a ", "two");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(*p.Find("a "), EventValue(std::string("two")));
    EXPECT_EQ(*p.Find("a"), EventValue(true));
    // Lookup minds case, and a miss gives a null pointer.
    EXPECT_EQ(p.Find("A"), nullptr);
    services.LogAttributionEvent("e", p);
    const json line = json::parse(Lines(dir.path() / "data" / "events.jsonl").at(0));
    EXPECT_EQ(line["params"].dump(), R"({"a ":"two","a":true})");
}

TEST_F(EventLogTest, HostileTextStaysInsideOneValidLine) {
    // A raw line break in the name would split the record, so it has to be escaped. The bytes
    // \xff\xfe are not valid UTF-8, which nlohmann's dump rejects by default; the check asks only
    // that the readable " ok" survives.
    services.LogAttributionEvent(
        "multi\nline \"quoted\"",
        EventParams{{"bad utf8", std::string("\xff\xfe ok")}, {"nl", "a\nb"}});
    services.LogAttributionEvent("next", {});
    const auto lines = Lines(dir.path() / "data" / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const json first = json::parse(lines[0]);
    EXPECT_EQ(first["name"], "multi\nline \"quoted\"");
    EXPECT_EQ(first["params"]["nl"], "a\nb");
    EXPECT_NE(first["params"]["bad utf8"].get<std::string>().find(" ok"), std::string::npos);
}

TEST_F(EventLogTest, EventsAppendToWhatIsThereAndReachTheFileAtOnce) {
    const auto file = dir.path() / "data" / "events.jsonl";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the earlier line is on disk
    // before the service writes.
    std::ofstream(file) << R"({"kind":"earlier"})"
                        << "\n";
    services.LogAttributionEvent("one", {});
    // Read while the service still holds the file open: the line must already be there.
    ASSERT_EQ(Lines(file).size(), 2u);
    {
        // A second engine with its own service writes to the file while the first still has it
        // open.
        testing::Harness other;
        auto& second = other.engine.Service<LocalPublisherServices>();
        second.SetDataDirectory(file.parent_path());
        second.LogAttributionEvent("two", {});
    }
    // The first service last wrote before "two" was added. Writing at its own remembered position
    // would overwrite that line; appending gives earlier, one, two, three.
    services.LogAttributionEvent("three", {});
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(json::parse(lines[0])["kind"], "earlier");
    EXPECT_EQ(json::parse(lines[2])["name"], "two");
    EXPECT_EQ(json::parse(lines[3])["name"], "three");
}

TEST_F(EventLogTest, AFileThatCannotBeWrittenIsReportedOnceAndTheGameGoesOn) {
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
    } cases[] = {
        {"data directory is a file",
         [](const std::filesystem::path& root) {
             // "plain" is a regular file, so no directory can be made beneath it.
             std::ofstream(root / "plain") << "x";
             return root / "plain" / "data";
         }},
        {"disk full",
         [](const std::filesystem::path& root) {
             std::filesystem::create_directories(root / "full");
             // On Linux /dev/full can be opened but refuses each write for lack of space, so this
             // failure shows up later than the one above.
             std::filesystem::create_symlink("/dev/full", root / "full" / "events.jsonl");
             return root / "full";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "disk full" && access("/dev/full", W_OK) != 0) continue;
        // Both cases use one service, so setting a directory must also allow a new error report;
        // otherwise the second case would count 0.
        services.SetDataDirectory(c.prepare(dir.path()));
        h.log.Clear();
        // Three failing events give one error, yet the last, e2, still reaches the log.
        for (int i = 0; i < 3; ++i) services.LogAttributionEvent("e" + std::to_string(i), {});
        EXPECT_EQ(h.log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(h.log.Contains("cannot write events", LogLevel::Error));
        EXPECT_TRUE(h.log.Contains("\"name\":\"e2\"", LogLevel::Info));
    }
}

TEST_F(EventLogTest, WithoutADataDirectoryEventsGoToTheLogOnly) {
    // An empty path switches the file off.
    services.SetDataDirectory({});
    services.LogAttributionEvent("HintImpression", {{"location", "Hint"}});
    EXPECT_TRUE(h.log.Contains("\"HintImpression\"", LogLevel::Info));
    EXPECT_EQ(h.log.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
}

}  // namespace
}  // namespace hc
