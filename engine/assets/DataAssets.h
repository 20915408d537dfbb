// Data assets: JSON files under the resources root, loaded by path without the extension
// ("Data/LevelCollectionData" is <root>/Data/LevelCollectionData.json), and a field reader that
// turns them into the game's typed records. Every failure — a refused path, a missing file,
// malformed JSON, a missing field or a field of the wrong type — gives an empty result and one
// log line that names the file and the field; nothing throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

// The folder data assets are read from; <source>/content/resources unless set otherwise.
std::filesystem::path ResourcesRoot();
void SetResourcesRoot(std::filesystem::path root);

// Points the resources root somewhere else for as long as it lives (tests, tools).
class ScopedResourcesRoot {
public:
    explicit ScopedResourcesRoot(std::filesystem::path root);
    ~ScopedResourcesRoot();
    ScopedResourcesRoot(const ScopedResourcesRoot&) = delete;
    ScopedResourcesRoot& operator=(const ScopedResourcesRoot&) = delete;

private:
    std::filesystem::path previous_;
};

// The parsed file, or nullopt with one log line naming the path and the problem.
std::optional<nlohmann::json> LoadJson(std::string_view path,
                                       const std::filesystem::path& root = ResourcesRoot());

// Parses text that came from `name` (used in the message); nullopt and one log line on error.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view name);

class FieldReader;
namespace detail {
bool ForEachRecord(const nlohmann::json& json, std::string_view path, std::string_view listKey,
                   const std::function<void(FieldReader&)>& each);
}

// Reads typed fields of one JSON object. `file` names the asset and `where` the object's place
// in it ("levels[3]"), so a problem reads "Data/LevelCollectionData: levels[3].paintingID should
// be an integer, found a string". Readers made from another (Object, Element) share its state:
// the first problem is logged once, later reads return zero values, and ok() turns false for all.
class FieldReader {
public:
    // Quiet readers do not log: their owner reports error() itself (the content loader does).
    enum class Reporting { Log, Quiet };
    FieldReader(const nlohmann::json& object, std::string file, std::string where = {},
                Reporting reporting = Reporting::Log);
    // A reader refers to its JSON; it may not outlive it.
    FieldReader(const nlohmann::json&& temporary, std::string, std::string = {},
                Reporting = Reporting::Log) = delete;

    static constexpr size_t kMaxErrors = 100;  // a file wrong throughout says so in a page

    bool ok() const { return !state_->failed; }
    // The first problem, as it was logged; empty while ok().
    const std::string& error() const { return state_->error; }
    // Every problem met so far, in the order met; errorCount() also counts those not kept.
    const std::vector<std::string>& errors() const { return state_->errors; }
    size_t errorCount() const { return state_->count; }
    const std::string& file() const { return state_->file; }
    const std::string& where() const { return where_; }

    // Present and not null.
    bool Has(std::string_view key) const;

    // Required fields.
    int Int(std::string_view key);
    int64_t Int64(std::string_view key);
    double Double(std::string_view key);
    float Float(std::string_view key);
    bool Bool(std::string_view key);
    std::string String(std::string_view key);

    // Optional fields: the fallback when absent or null; a value of the wrong type is still an
    // error.
    int IntOr(std::string_view key, int fallback);
    float FloatOr(std::string_view key, float fallback);
    bool BoolOr(std::string_view key, bool fallback);
    std::string StringOr(std::string_view key, std::string fallback);

    // Lists of plain values; an element of the wrong type is reported as key[i].
    std::vector<int> IntList(std::string_view key);
    std::vector<float> FloatList(std::string_view key);
    std::vector<std::string> StringList(std::string_view key);

    // A nested object field.
    FieldReader Object(std::string_view key);
    // The length of an array field (0 when it is missing or not an array, which is reported).
    size_t ArraySize(std::string_view key);
    // Element `index` of an array field, which must be an object.
    FieldReader Element(std::string_view key, size_t index);
    // The field as it is, or null when absent (not an error), for formats of the game's own.
    const nlohmann::json* Raw(std::string_view key) const;

    // Reports a problem the record's parser found itself, e.g. Fail("count", "must be positive").
    void Fail(std::string_view key, std::string_view message);
    // Same, about this object as a whole.
    void Fail(std::string_view message);

private:
    friend bool detail::ForEachRecord(const nlohmann::json&, std::string_view, std::string_view,
                                      const std::function<void(FieldReader&)>&);
    struct State {
        std::string file;
        bool failed = false;
        bool quiet = false;
        std::string error;
        std::vector<std::string> errors;
        size_t count = 0;
    };
    FieldReader(const nlohmann::json* object, std::shared_ptr<State> state, std::string where);
    std::string FieldName(std::string_view key) const;
    const nlohmann::json* Required(std::string_view key);
    void Report(const std::string& field, std::string_view message);
    void WrongType(const std::string& field, std::string_view wanted, const nlohmann::json& v);

    const nlohmann::json* json_;
    std::shared_ptr<State> state_;
    std::string where_;
};

// How a JSON value reads in a message: "a string", "an integer", "an array", ...
std::string DescribeJsonType(const nlohmann::json& value);

namespace detail {
// Calls `each` with a reader for every element of the list `listKey` of `json` (or of json
// itself when listKey is empty). False when the list or any record failed.
bool ForEachRecord(const nlohmann::json& json, std::string_view path, std::string_view listKey,
                   const std::function<void(FieldReader&)>& each);
bool ReadOneRecord(const nlohmann::json& json, std::string_view path,
                   const std::function<void(FieldReader&)>& read);
}  // namespace detail

// Loads the list `listKey` of the data asset at `path` ("" when the file is a bare array) as
// records: `parse(FieldReader&) -> T` reads one element. Any problem: nullopt, one log line.
template <class T, class Parse>
std::optional<std::vector<T>> LoadRecords(std::string_view path, std::string_view listKey,
                                          Parse&& parse,
                                          const std::filesystem::path& root = ResourcesRoot()) {
    auto json = LoadJson(path, root);
    if (!json) return std::nullopt;
    std::vector<T> out;
    if (!detail::ForEachRecord(*json, path, listKey,
                               [&](FieldReader& r) { out.push_back(parse(r)); }))
        return std::nullopt;
    return out;
}

// Loads a data asset whose top level is one record.
template <class T, class Parse>
std::optional<T> LoadRecord(std::string_view path, Parse&& parse,
                            const std::filesystem::path& root = ResourcesRoot()) {
    auto json = LoadJson(path, root);
    if (!json) return std::nullopt;
    std::optional<T> out;
    if (!detail::ReadOneRecord(*json, path, [&](FieldReader& r) { out.emplace(parse(r)); }))
        return std::nullopt;
    return out;
}

}  // namespace hc
