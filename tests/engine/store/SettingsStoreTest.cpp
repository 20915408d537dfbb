// What every SettingsStore promises, run against each implementation. The SQLite run closes and
// reopens its file before the second look, so each case also checks what reached the disk.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/TempDir.h"

namespace hc {
namespace {

// Runs one set of tests against MemoryStore and SqliteStore through the SettingsStore interface.
// Each backend owns a store and offers Reopen(), and the fixture template is built once per
// backend. Most tests write first and then pass their checks to NowAndAfterReopen, which runs them
// on the live store and again after Reopen(). For memory that is the same object twice; for SQLite
// it is a new store on the same directory. Errors logged along the way fail the test in TearDown.
struct MemoryBackend {
    std::unique_ptr<SettingsStore> store = std::make_unique<MemoryStore>();
    void Reopen() {}
};

// Member order matters: dir must exist before Open uses its path, and store is destroyed first,
// closing the file before the directory object goes.
struct SqliteBackend {
    test::TempDir dir;
    std::unique_ptr<SettingsStore> store = SqliteStore::Open(dir.path());
    void Reopen() {
        // Drops the old store before opening the new one. A plain assignment would call Open while
        // the first was still alive, and the second look would not show what a closed store leaves
        // behind.
        store.reset();
        store = SqliteStore::Open(dir.path());
    }
};

template <class Backend>
class SettingsStoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, which would otherwise dereference a
    // null store.
    void SetUp() override { ASSERT_NE(backend_.store, nullptr); }
    // Nothing here should ever make a store complain.
    void TearDown() override { EXPECT_EQ(log_.Count(LogLevel::Error), 0u) << FirstError(); }

    SettingsStore& store() { return *backend_.store; }

    // Runs check twice, so it should only read, and only through the store it is given. With
    // SQLite, Reopen() destroys the old store, so a reference taken from store() earlier dangles
    // afterwards; call store() again.
    template <class Check>
    void NowAndAfterReopen(Check check) {
        {
            SCOPED_TRACE("live store");
            check(store());
        }
        backend_.Reopen();
        ASSERT_NE(backend_.store, nullptr);
        SCOPED_TRACE("after reopening");
        check(store());
    }

    std::string FirstError() const {
        for (const LogEntry& e : log_.Entries()) {
            if (e.level == LogLevel::Error) return e.message;
        }
        return {};
    }

    // Declared before backend_ so that it exists before the store is opened and until after it is
    // closed; errors logged while opening are counted too.
    LogCapture log_;
    Backend backend_;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
public:
    template <class T>
    static std::string GetName(int) {
        // Each type other than MemoryBackend is named Sqlite, so a further backend needs a branch
        // of its own.
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(SettingsStoreTest, Backends, BackendNames);

TYPED_TEST(SettingsStoreTest, AbsentKeysGiveTheCallersDefault) {
    // In a typed test the fixture is a dependent base class, so its members are reached through
    // this->.
    SettingsStore& s = this->store();
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", -7), -7);
    EXPECT_EQ(s.GetFloat("missing"), 0.0f);
    EXPECT_EQ(s.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_EQ(s.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.HasKey("missing")) << "reading must not create the key";
}

TYPED_TEST(SettingsStoreTest, ValuesComeBackExactly) {
    const std::vector<int> ints = {0, 1, -1, INT_MIN, INT_MAX, -123456789};
    // Negative zero, the smallest denormal, the infinities and 1/3 are values that short decimal
    // text or an == comparison could blur.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       1.0f / 3.0f,
                                       16777215.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       FLT_MIN,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The explicit length 10 keeps the text after the NUL; built from the bare literal, the string
    // would end at "nul". The SQL fragment must come back as plain data, and the last entry is
    // 200003 characters long.
    const std::vector<std::string> strings = {"",
                                              "plain",
                                              "Café ☕ 日本語 🎨 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                              std::string("nul\0inside", 10),
                                              "'); DELETE FROM settings;--",
                                              std::string(200000, 'x') + "end"};
    SettingsStore& s = this->store();
    for (size_t i = 0; i < ints.size(); ++i) s.SetInt("int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) s.SetFloat("float" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        s.SetString("string" + std::to_string(i), strings[i]);
    // Kept apart from the list because only its being NaN is checked, not its exact bits.
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // A default string_view has a null data pointer. It must be stored as empty text, not as a
    // missing value, so the default must not come back.
    s.SetString("null-view", std::string_view{});

    this->NowAndAfterReopen([&](SettingsStore& st) {
        // The default 42 is not among the written values, so a lost key cannot pass unnoticed.
        for (size_t i = 0; i < ints.size(); ++i)
            EXPECT_EQ(st.GetInt("int" + std::to_string(i), 42), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) {
            // Bit patterns, so -0 and 0 and any lost precision all show.
            EXPECT_EQ(std::bit_cast<uint32_t>(st.GetFloat("float" + std::to_string(i), 42)),
                      std::bit_cast<uint32_t>(floats[i]))
                << "float " << i << " = " << floats[i];
        }
        for (size_t i = 0; i < strings.size(); ++i) {
            EXPECT_EQ(st.GetString("string" + std::to_string(i), "default"), strings[i])
                << "string " << i;
        }
        EXPECT_TRUE(std::isnan(st.GetFloat("nan", 42)));
        EXPECT_EQ(st.GetString("null-view", "default"), "");
    });
}

// Keys are compared byte for byte and never interpreted: not as SQL, not as a LIKE pattern,
// not cut at a NUL, not trimmed.
TYPED_TEST(SettingsStoreTest, KeysAreCaseSensitiveAndTakenVerbatim) {
    // Near twins sit side by side. If keys were cut at the NUL, "nul" (113) and "nul\0tail" (114)
    // would become one key and the first would read 114. The empty key is valid as well.
    const std::vector<std::string> keys = {"volume",
                                           "Volume",
                                           "VOLUME",
                                           " volume",
                                           "volume ",
                                           "a'); DROP TABLE x;--",
                                           "a'); DROP TABLE settings;--",
                                           "\"; DELETE FROM settings; --",
                                           "?1",
                                           "%",
                                           "_",
                                           "vol%",
                                           "громкость",
                                           "nul",
                                           std::string("nul\0tail", 8),
                                           ""};
    SettingsStore& s = this->store();
    // Each key gets its own number, so two keys merged into one show up as a wrong value.
    for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], int(i) + 100);
    // Taken as LIKE patterns, "%" would delete every key and "_" every one-character key; ignoring
    // case, "VOLUME" would take "volume" and "Volume" along.
    s.DeleteKey("%");
    s.DeleteKey("_");
    s.DeleteKey("VOLUME");

    this->NowAndAfterReopen([&](SettingsStore& st) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const bool deleted = keys[i] == "%" || keys[i] == "_" || keys[i] == "VOLUME";
            EXPECT_EQ(st.HasKey(keys[i]), !deleted) << "key [" << keys[i] << "]";
            EXPECT_EQ(st.GetInt(keys[i], -1), deleted ? -1 : int(i) + 100)
                << "key [" << keys[i] << "]";
        }
        EXPECT_FALSE(st.HasKey("x"));
    });
}

// A key has one value of one type: the last write decides which, whatever came before.
TYPED_TEST(SettingsStoreTest, LastWriteDecidesTheKeysType) {
    // kKinds is the number of kinds, 3, so the loops below cover all 9 ordered pairs, including a
    // kind followed by itself.
    enum Kind { kInt, kFloat, kString, kKinds };
    const auto write = [](SettingsStore& st, const std::string& key, int kind, int seed) {
        if (kind == kInt) st.SetInt(key, seed);
        if (kind == kFloat) st.SetFloat(key, float(seed) + 0.5f);
        if (kind == kString) st.SetString(key, std::to_string(seed));
    };
    const auto key = [](int first, int second) {
        return "k" + std::to_string(first) + std::to_string(second);
    };

    SettingsStore& s = this->store();
    for (int first = 0; first < kKinds; ++first) {
        for (int second = 0; second < kKinds; ++second) {
            write(s, key(first, second), first, 1);
            // The second write uses seed 2, so a value left from the first is told apart by number
            // as well as by type.
            write(s, key(first, second), second, 2);
        }
    }
    this->NowAndAfterReopen([&](SettingsStore& st) {
        for (int first = 0; first < kKinds; ++first) {
            for (int second = 0; second < kKinds; ++second) {
                const std::string k = key(first, second);
                SCOPED_TRACE(k);
                EXPECT_TRUE(st.HasKey(k));
                // Asking for a type the key does not hold gives the default, with no conversion.
                // For k02, an int and then a string, GetString gives "2" while GetInt gives -1,
                // even though the text is a number.
                EXPECT_EQ(st.GetInt(k, -1), second == kInt ? 2 : -1);
                EXPECT_EQ(st.GetFloat(k, -1), second == kFloat ? 2.5f : -1);
                EXPECT_EQ(st.GetString(k, "none"), second == kString ? "2" : "none");
            }
        }
    });
}

TYPED_TEST(SettingsStoreTest, DeletingRemovesOnlyWhatWasAskedFor) {
    SettingsStore& s = this->store();
    s.SetInt("a", 1);
    s.SetFloat("b", 2);
    s.SetString("c", "3");
    s.DeleteKey("b");
    // Deleting an unknown key must pass quietly; a logged error would fail TearDown.
    s.DeleteKey("never-set");
    this->NowAndAfterReopen([](SettingsStore& st) {
        EXPECT_EQ(st.GetInt("a"), 1);
        EXPECT_FALSE(st.HasKey("b"));
        EXPECT_EQ(st.GetFloat("b", -1), -1);
        EXPECT_EQ(st.GetString("c"), "3");
    });

    // Fetched anew because s may refer to the store that Reopen() destroyed.
    this->store().DeleteAll();
    // Written after DeleteAll to show that the clearing takes effect at its place in the sequence
    // and does not swallow later writes.
    this->store().SetInt("after", 5);
    this->NowAndAfterReopen([](SettingsStore& st) {
        EXPECT_FALSE(st.HasKey("a"));
        EXPECT_FALSE(st.HasKey("c"));
        EXPECT_EQ(st.GetInt("after"), 5);
    });
}

TYPED_TEST(SettingsStoreTest, AllListsEveryValueWithItsTypeAndReplaceAllSwapsTheWholeStore) {
    SettingsStore& s = this->store();
    s.SetInt("n", -7);
    s.SetFloat("f", 0.25f);
    s.SetString("t", "x\ny");
    s.SetString("empty", "");
    // Strings are spelled as std::string to match the stored type. The comparison covers types
    // too, so -7 must return as an int and the empty text must still be listed.
    const StoredValues expected{
        {"n", -7}, {"f", 0.25f}, {"t", std::string("x\ny")}, {"empty", std::string()}};
    this->NowAndAfterReopen([&](SettingsStore& st) { EXPECT_EQ(st.All(), expected); });

    // Mixes the possible changes: "n" goes from int to float, "f", "t" and "empty" disappear, and
    // "new" and "i" are added.
    const StoredValues next{{"n", 1.5f}, {"new", std::string("v")}, {"i", INT_MIN}};
    ASSERT_TRUE(this->store().ReplaceAll(next));
    this->NowAndAfterReopen([&](SettingsStore& st) {
        EXPECT_EQ(st.All(), next);
        EXPECT_FALSE(st.HasKey("t"));
        EXPECT_EQ(st.GetFloat("n"), 1.5f);
        EXPECT_EQ(st.GetInt("n", 9), 9);  // the type came with the new value
    });
    // An empty set is a valid replacement: it succeeds and clears the store.
    ASSERT_TRUE(this->store().ReplaceAll({}));
    EXPECT_TRUE(this->store().All().empty());
}

}  // namespace
}  // namespace hc
