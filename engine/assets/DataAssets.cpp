// Data assets by path and the typed field reader; see DataAssets.h.
#include "engine/assets/DataAssets.h"

#include <cmath>

#include <limits>
#include <mutex>

#include "engine/assets/AssetPath.h"
#include "engine/core/BuildPaths.h"
#include "engine/core/Log.h"

namespace hc {
namespace {

// Turns JSON text on disk into typed values and gathers problems in shared state instead of
// throwing. LoadJson vets the path, reads the file and passes its text to ParseJson; ForEachRecord
// and ReadOneRecord then wrap the parsed value in readers and hand those to a callback. Typed
// getters look a field up through Required and send problems to Report, which updates the one
// State that a reader shares with its nested readers. The resources root is process-wide and is
// only touched with this mutex held.
std::mutex& RootMutex() {
    static std::mutex m;
    return m;
}
// Returns a reference to the shared path, so the caller must hold RootMutex for as long as it uses
// it. The default is built on the first call.
std::filesystem::path& RootStorage() {
    static std::filesystem::path root =
        std::filesystem::path(hc::SourceDir()) / "content" / "resources";
    return root;
}

// Readers without a usable object point here, so json_ is never null and every key looks absent.
// Being static, it outlives any reader.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

}  // namespace

// Returns a copy made under the lock; a reference would be read after the lock was released.
std::filesystem::path ResourcesRoot() {
    std::lock_guard lock(RootMutex());
    return RootStorage();
}

void SetResourcesRoot(std::filesystem::path root) {
    std::lock_guard lock(RootMutex());
    RootStorage() = std::move(root);
}

// previous_ is filled before the body replaces the root, which is what lets the destructor put the
// old one back. Nested scopes unwind correctly when destroyed in reverse order.
ScopedResourcesRoot::ScopedResourcesRoot(std::filesystem::path root) : previous_(ResourcesRoot()) {
    SetResourcesRoot(std::move(root));
}

ScopedResourcesRoot::~ScopedResourcesRoot() {
    SetResourcesRoot(previous_);
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view name) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // The library's own exceptions are caught first because they also derive from
        // std::exception. Empty text lands here too, since it is not a JSON value.
        Log::Error(std::string(name) + ": malformed JSON: " + e.what());
    } catch (const std::exception& e) {
        Log::Error(std::string(name) + ": could not be parsed: " + e.what());
    }
    return std::nullopt;
}

std::optional<nlohmann::json> LoadJson(std::string_view path, const std::filesystem::path& root) {
    // Checked before the join, so a refused path never reaches the disk. The path is quoted in the
    // message because its content has not been accepted yet.
    if (auto problem = RelativePathProblem(path)) {
        Log::Error("Data asset " + QuoteForLog(path) + " refused: " + *problem);
        return std::nullopt;
    }
    // The extension is appended to the text rather than set with replace_extension, so dots in a
    // name survive: "Data/v1.2" becomes "Data/v1.2.json", not "Data/v1.json".
    const std::filesystem::path file = root / (std::string(path) + ".json");
    std::string error;
    auto text = ReadWholeFile(file, error);
    if (!text) {
        Log::Error(std::string(path) + ": data asset " + error + " (" + file.string() + ")");
        return std::nullopt;
    }
    return ParseJson(*text, path);
}

std::string DescribeJsonType(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number with a fraction";
        case nlohmann::json::value_t::binary:
            return "binary data";
        case nlohmann::json::value_t::discarded:
            return "nothing";
    }
    // There is no default case; this return covers a type value outside the enumeration.
    return "an unknown value";
}

// ---- FieldReader ----

FieldReader::FieldReader(const nlohmann::json& object, std::string file, std::string where,
                         Reporting reporting)
    : json_(&object), state_(std::make_shared<State>()), where_(std::move(where)) {
    state_->file = std::move(file);
    // Must be set before the check below, as Report consults it to decide whether to log.
    state_->quiet = reporting == Reporting::Quiet;
    if (!object.is_object()) {
        // Later lookups on this reader find no key, so required reads return zero values and add
        // further "is missing" problems to the count.
        json_ = &EmptyObject();
        const std::string found = DescribeJsonType(object);
        // Uses the member where_, because the parameter was moved from in the initialiser list.
        Report(where_, "should be an object, found " + found);
    }
}

// Joins an existing State, so a failure in either reader shows in both. A null object is accepted
// silently: callers that pass null for bad data have already reported it.
FieldReader::FieldReader(const nlohmann::json* object, std::shared_ptr<State> state,
                         std::string where)
    : json_(object ? object : &EmptyObject()), state_(std::move(state)), where_(std::move(where)) {}

// Builds the path shown in messages. With where_ "levels[3]", key "name" gives "levels[3].name"
// and key "[2]" gives "levels[3][2]"; an empty where_ leaves just the key. The empty-key test must
// precede front().
std::string FieldReader::FieldName(std::string_view key) const {
    if (where_.empty()) return std::string(key);
    if (key.empty()) return where_;
    if (key.front() == '[') return where_ + std::string(key);
    return where_ + "." + std::string(key);
}

// Every problem is counted, the first kMaxErrors are kept, and only the first is logged. With 150
// problems count is 150, errors holds 100 and the log has one line.
void FieldReader::Report(const std::string& field, std::string_view message) {
    std::string line = state_->file + ": " + (field.empty() ? std::string("the file") : field) +
                       " " + std::string(message);
    ++state_->count;
    // Copied, not moved, because line is still needed below when this is the first problem.
    if (state_->errors.size() < kMaxErrors) state_->errors.push_back(line);
    if (state_->failed) return;
    state_->failed = true;
    state_->error = std::move(line);
    // Logs from the state, since line has been moved from by now.
    if (!state_->quiet) Log::Error(state_->error);
}

void FieldReader::WrongType(const std::string& field, std::string_view wanted,
                            const nlohmann::json& v) {
    Report(field, "should be " + std::string(wanted) + ", found " + DescribeJsonType(v));
}

bool FieldReader::Has(std::string_view key) const {
    const nlohmann::json* v = Raw(key);
    return v && !v->is_null();
}

// A JSON null that is present yields a non-null pointer, which is how Required tells "is null"
// from "is missing". The pointer refers into the document and lasts only while that is alive and
// unchanged.
const nlohmann::json* FieldReader::Raw(std::string_view key) const {
    auto it = json_->find(key);
    return it == json_->end() ? nullptr : &*it;
}

const nlohmann::json* FieldReader::Required(std::string_view key) {
    const nlohmann::json* v = Raw(key);
    if (!v || v->is_null()) {
        Report(FieldName(key), v ? "is null, a value is required" : "is missing");
        return nullptr;
    }
    return v;
}

namespace {
// Goes by how the number is stored, so 3.0 is refused although it is whole.
bool IsInteger(const nlohmann::json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}
}  // namespace

int64_t FieldReader::Int64(std::string_view key) {
    const nlohmann::json* v = Required(key);
    if (!v) return 0;
    if (!IsInteger(*v)) {
        WrongType(FieldName(key), "an integer", *v);
        return 0;
    }
    // The library stores non-negative integers from a file as unsigned. Without this test
    // 9223372036854775808, one above the limit, would wrap to a negative number in get<int64_t>.
    if (v->is_number_unsigned() &&
        v->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) {
        Report(FieldName(key), "is too large");
        return 0;
    }
    return v->get<int64_t>();
}

int FieldReader::Int(std::string_view key) {
    // The count is compared instead of ok(), which stays false after an earlier bad field, and
    // instead of the value, as 0 may be genuine. 3000000000 passes Int64 but is then refused as
    // above 2147483647.
    const size_t before = errorCount();
    const int64_t n = Int64(key);
    if (errorCount() != before) return 0;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        Report(FieldName(key), "is out of range for a 32-bit integer");
        return 0;
    }
    return int(n);
}

double FieldReader::Double(std::string_view key) {
    const nlohmann::json* v = Required(key);
    if (!v) return 0;
    // Integers are accepted too, so 7 reads as 7.0.
    if (!v->is_number()) {
        WrongType(FieldName(key), "a number", *v);
        return 0;
    }
    return v->get<double>();
}

// Reads through Double and then narrows: 1e39 is a valid double but exceeds the float limit of
// about 3.4e38. The negated comparison also refuses NaN, for which every ordered comparison is
// false.
float FieldReader::Float(std::string_view key) {
    const size_t before = errorCount();
    const double v = Double(key);
    if (errorCount() != before) return 0;
    // Beyond float range the value would read as infinity.
    if (!(std::abs(v) <= double(std::numeric_limits<float>::max()))) {
        Report(FieldName(key), "is out of range for a 32-bit number");
        return 0;
    }
    return float(v);
}

bool FieldReader::Bool(std::string_view key) {
    const nlohmann::json* v = Required(key);
    if (!v) return false;
    // There is no conversion: 0, 1 and "true" are all refused.
    if (!v->is_boolean()) {
        WrongType(FieldName(key), "a boolean", *v);
        return false;
    }
    return v->get<bool>();
}

std::string FieldReader::String(std::string_view key) {
    const nlohmann::json* v = Required(key);
    if (!v) return {};
    if (!v->is_string()) {
        WrongType(FieldName(key), "a string", *v);
        return {};
    }
    return v->get<std::string>();
}

// The fallback covers absence only. With fallback 3, a null gives 3, but "5" in quotes gives 0 and
// a reported problem.
int FieldReader::IntOr(std::string_view key, int fallback) {
    return Has(key) ? Int(key) : fallback;
}
float FieldReader::FloatOr(std::string_view key, float fallback) {
    return Has(key) ? Float(key) : fallback;
}
bool FieldReader::BoolOr(std::string_view key, bool fallback) {
    return Has(key) ? Bool(key) : fallback;
}
std::string FieldReader::StringOr(std::string_view key, std::string fallback) {
    return Has(key) ? String(key) : std::move(fallback);
}

namespace {
// Shared body of the list getters. check must accept an element before get converts it, so get
// needs no error handling. Problems go out through report because this free function cannot call
// the private Report.
template <class T, class Check, class Get>
std::vector<T> ReadList(const nlohmann::json* v, const std::string& field, std::string_view wanted,
                        Check check, Get get,
                        const std::function<void(const std::string&, std::string)>& report) {
    std::vector<T> out;
    // Null means Required has already reported the field, so nothing is added here.
    if (!v) return out;
    if (!v->is_array()) {
        report(field, "should be an array, found " + DescribeJsonType(*v));
        return out;
    }
    out.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
        const nlohmann::json& e = (*v)[i];
        if (!check(e)) {
            report(field + "[" + std::to_string(i) + "]",
                   "should be " + std::string(wanted) + ", found " + DescribeJsonType(e));
            // One bad element drops the whole list: [1, "a", 3] reports key[1] and returns empty,
            // not a list holding 1.
            return {};
        }
        out.push_back(get(e));
    }
    return out;
}
}  // namespace

std::vector<int> FieldReader::IntList(std::string_view key) {
    auto report = [this](const std::string& f, std::string m) { Report(f, m); };
    return ReadList<int>(
        Required(key), FieldName(key), "an integer",
        [](const nlohmann::json& e) {
            if (!IsInteger(e)) return false;
            // Large unsigned values are compared before any signed conversion;
            // 18446744073709551615 would turn into -1 as int64_t and pass the range test below.
            if (e.is_number_unsigned())
                return e.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
            const int64_t n = e.get<int64_t>();
            return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
        },
        [](const nlohmann::json& e) { return e.get<int>(); }, report);
}

std::vector<float> FieldReader::FloatList(std::string_view key) {
    auto report = [this](const std::string& f, std::string m) { Report(f, m); };
    return ReadList<float>(
        Required(key), FieldName(key), "a number within 32-bit range",
        [](const nlohmann::json& e) {
            // The type test must come first, since get<double>() throws on a value that is not a
            // number.
            return e.is_number() &&
                   std::abs(e.get<double>()) <= double(std::numeric_limits<float>::max());
        },
        [](const nlohmann::json& e) { return e.get<float>(); }, report);
}

std::vector<std::string> FieldReader::StringList(std::string_view key) {
    auto report = [this](const std::string& f, std::string m) { Report(f, m); };
    return ReadList<std::string>(
        Required(key), FieldName(key), "a string",
        [](const nlohmann::json& e) { return e.is_string(); },
        [](const nlohmann::json& e) { return e.get<std::string>(); }, report);
}

FieldReader FieldReader::Object(std::string_view key) {
    const nlohmann::json* v = Required(key);
    if (v && !v->is_object()) {
        WrongType(FieldName(key), "an object", *v);
        // The child reader is still returned, empty and sharing the failed state, so a parser can
        // carry on without a null check.
        v = nullptr;
    }
    return FieldReader(v, state_, FieldName(key));
}

// An empty array also gives 0 but reports nothing; ok() tells the two apart.
size_t FieldReader::ArraySize(std::string_view key) {
    const nlohmann::json* v = Required(key);
    if (!v) return 0;
    if (!v->is_array()) {
        WrongType(FieldName(key), "an array", *v);
        return 0;
    }
    return v->size();
}

FieldReader FieldReader::Element(std::string_view key, size_t index) {
    const std::string name = FieldName(key) + "[" + std::to_string(index) + "]";
    const nlohmann::json* list = Required(key);
    if (!list) return FieldReader(nullptr, state_, name);
    if (!list->is_array()) {
        WrongType(FieldName(key), "an array", *list);
        return FieldReader(nullptr, state_, name);
    }
    // With three elements, index 3 is the first refused. Each failure path returns an empty reader
    // that keeps the element's name for later messages.
    if (index >= list->size()) {
        Report(name, "does not exist (the list has " + std::to_string(list->size()) + " elements)");
        return FieldReader(nullptr, state_, name);
    }
    const nlohmann::json& e = (*list)[index];
    if (!e.is_object()) {
        WrongType(name, "an object", e);
        return FieldReader(nullptr, state_, name);
    }
    return FieldReader(&e, state_, name);
}

// Only records the problem and does not stop the parser, which runs on until it returns by itself.
void FieldReader::Fail(std::string_view key, std::string_view message) {
    Report(FieldName(key), message);
}

void FieldReader::Fail(std::string_view message) {
    Report(where_, message);
}

// ---- records ----

namespace detail {

// Stops at the first failing record. Records before it have already been passed to each, so a
// caller collecting results must discard them on false, as LoadRecords does.
bool ForEachRecord(const nlohmann::json& json, std::string_view path, std::string_view listKey,
                   const std::function<void(FieldReader&)>& each) {
    const std::string file(path);
    try {
        if (listKey.empty()) {
            if (!json.is_array()) {
                Log::Error(file + ": the file should be an array, found " + DescribeJsonType(json));
                return false;
            }
            // One State serves the whole array, so a failure in any record is logged once and
            // under the same file name.
            auto state = std::make_shared<FieldReader::State>();
            state->file = file;
            for (size_t i = 0; i < json.size(); ++i) {
                const std::string where = "[" + std::to_string(i) + "]";
                // Starts without an object so that it can report a wrong element type under its
                // index; the element is attached only once it is known to be an object.
                FieldReader r(nullptr, state, where);
                if (!json[i].is_object()) {
                    r.WrongType(where, "an object", json[i]);
                    return false;
                }
                r.json_ = &json[i];
                each(r);
                if (!r.ok()) return false;
            }
            return true;
        }
        FieldReader top(json, file);
        // If the top level is not an object, top has already failed and reads as empty, so n is 0
        // and the loop is skipped.
        const size_t n = top.ArraySize(listKey);
        // Each r shares top's state, so top.ok() also ends the loop after a record that each found
        // bad.
        for (size_t i = 0; i < n && top.ok(); ++i) {
            FieldReader r = top.Element(listKey, i);
            if (!r.ok()) break;
            each(r);
        }
        return top.ok();
    } catch (const std::exception& e) {
        Log::Error(file + ": a record could not be read: " + e.what());
        return false;
    }
}

bool ReadOneRecord(const nlohmann::json& json, std::string_view path,
                   const std::function<void(FieldReader&)>& read) {
    try {
        FieldReader r(json, std::string(path));
        // The callback is not run at all when the top level is not an object.
        if (!r.ok()) return false;
        read(r);
        // read may have produced a value from zero defaults after a problem; false tells the
        // caller to drop it.
        return r.ok();
    } catch (const std::exception& e) {
        Log::Error(std::string(path) + ": the record could not be read: " + e.what());
        return false;
    }
}

}  // namespace detail
}  // namespace hc
