// SqliteStore's dealings with the disk: where the file goes, how damaged files are set aside,
// what happens when writes fail, and that a killed game keeps every setting it saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/TempDir.h"

namespace hc {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, so an empty result does not prove that the file exists.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in place before
// the caller opens a store on them.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the file through a connection of the test's own, as another program would.
void RunSql(const fs::path& db, const char* sql) {
    // sqlite3_open creates a missing file, which the damage cases rely on to build a database from
    // nothing. A failing ASSERT here returns from this helper only, and the calling test goes on.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(raw);
}

// Lists the files set aside, matched on the whole name: settings.db.damaged-20300102-030405
// counts, and so does the same name with -1 after it. Companions ending in -wal or -shm do not
// match, so the size of the result is the number of databases set aside.
std::vector<fs::path> SetAside(const fs::path& dir) {
    static const std::regex name(R"(settings\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    // Directory order is unspecified. Sorted, a plain name comes before the same time stamp with a
    // number added, so the files come out oldest first when two share a second.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SqliteStore, CreatesItsDirectoryAndKeepsTheFileInWalMode) {
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "not" / "yet" / "there";
    {
        // The inner scope closes the store before the file is inspected from outside.
        auto store = SqliteStore::Open(dir);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->DatabasePath(), dir / "settings.db");
        store->SetInt("x", 1);
    }
    ASSERT_TRUE(fs::is_regular_file(dir / "settings.db"));
    sqlite3* raw = nullptr;
    // WAL mode is recorded in the database file itself, so a fresh connection that sets nothing
    // still reports it.
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is compared
    // first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(raw);
}

TEST(SqliteStore, FailsGracefullyWhenTheDirectoryCannotBeMade) {
    test::TempDir tmp;
    // A regular file in the middle of the path makes creating the directory fail for every user,
    // root included, which permissions alone would not do.
    WriteAll(tmp.path() / "blocker", "a file, not a folder");
    LogCapture log;
    EXPECT_EQ(SqliteStore::Open(tmp.path() / "blocker" / "data"), nullptr);
    EXPECT_TRUE(log.Contains((tmp.path() / "blocker" / "data").string(), LogLevel::Error));
}

TEST(SqliteStore, AnEmptyFileIsTakenAsANewDatabase) {
    test::TempDir tmp;
    // SQLite itself reads a zero-byte file as an empty database, so this must not count as damage:
    // no error line and nothing set aside.
    WriteAll(tmp.path() / "settings.db", "");
    LogCapture log;
    auto store = SqliteStore::Open(tmp.path());
    ASSERT_NE(store, nullptr);
    store->SetString("k", "v");
    EXPECT_EQ(store->GetString("k"), "v");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(SetAside(tmp.path()).empty());
}

// One way of spoiling a database. make gets a path in a fresh directory where nothing exists yet,
// and name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& db)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamageCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedDatabase : public ::testing::TestWithParam<DamageCase> {};

// Runs once per damage case: spoil the path, open, write, then open again to see that the
// replacement lasts and that nothing more is set aside.
TEST_P(DamagedDatabase, IsSetAsideReportedAndReplaced) {
    test::TempDir tmp;
    const fs::path db = tmp.path() / "settings.db";
    GetParam().make(db);
    // One case puts a directory at the path, which has no bytes to compare afterwards.
    const bool isFile = fs::is_regular_file(db);
    const std::string original = isFile ? ReadAll(db) : "";

    LogCapture log;
    {
        auto store = SqliteStore::Open(tmp.path());
        ASSERT_NE(store, nullptr);
        // The CorruptedPage case had saved k0, so finding it here would mean that rows of the
        // damaged file were carried over.
        EXPECT_FALSE(store->HasKey("k0")) << "the new database starts empty";
        store->SetInt("fresh", 7);
    }
    const std::vector<fs::path> aside = SetAside(tmp.path());
    // Must be an ASSERT, because aside[0] is read below.
    ASSERT_EQ(aside.size(), 1u);
    if (isFile) {
        // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure message.
        EXPECT_TRUE(ReadAll(aside[0]) == original) << "the damaged file is kept as it was";
    }
    // With exactly one error line, the two checks below prove that this same line names both the
    // old path and the new one.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(db.string(), LogLevel::Error));
    EXPECT_TRUE(log.Contains(aside[0].string(), LogLevel::Error));

    // Forgets the expected error so that the count after reopening starts from zero.
    log.Clear();
    auto reopened = SqliteStore::Open(tmp.path());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("fresh"), 7);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "the replacement is healthy";
    EXPECT_EQ(SetAside(tmp.path()).size(), 1u);
}

void Garbage(const fs::path& db) {
    std::string bytes;
    // The bytes start 11, 48, 85 and run through all 256 values before repeating, so the file
    // lacks the header text that every SQLite database begins with.
    for (int i = 0; i < 3000; ++i) bytes += char(i * 37 + 11);
    WriteAll(db, bytes);
}

// A real store whose second page (the settings table) got overwritten.
void CorruptedPage(const fs::path& db) {
    {
        // The store has to be closed before the bytes are read: in WAL mode recent rows may still
        // sit in the log, and closing the last connection moves them into the main file.
        auto store = SqliteStore::Open(db.parent_path());
        ASSERT_NE(store, nullptr);
        // 400 values of 50 characters are at least 20000 bytes, well over the three 4096-byte
        // pages (12288 bytes) asserted below.
        for (int i = 0; i < 400; ++i)
            store->SetString("k" + std::to_string(i), std::string(50, 'v'));
    }
    std::string bytes = ReadAll(db);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 4096 to 8191 only. The first page with its header stays intact, so the file
    // still passes for a SQLite database and the damage shows only when the table is read.
    for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = char(0xA5 ^ i);
    WriteAll(db, bytes);
}

// The cases range from no database at all to valid databases with the wrong tables: one lacks a
// settings table, one has it with other columns. The directory case also has a child, so the path
// cannot simply be removed as an empty folder. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    SqliteStore, DamagedDatabase,
    ::testing::Values(
        DamageCase{"Garbage", Garbage}, DamageCase{"CorruptedPage", CorruptedPage},
        DamageCase{"SomeoneElsesDatabase",
                   [](const fs::path& db) { RunSql(db, "CREATE TABLE scores(name, points)"); }},
        DamageCase{"SettingsTableOfAnotherShape",
                   [](const fs::path& db) { RunSql(db, "CREATE TABLE settings(name TEXT, v)"); }},
        DamageCase{"ADirectoryInItsPlace",
                   [](const fs::path& db) { fs::create_directories(db / "inside"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The -wal and -shm files belong to the database beside them. Left behind, they would be taken for
// the log and index of the new database.
TEST(SqliteStore, DamagedFileTakesItsWalAndShmAlong) {
    test::TempDir tmp;
    const fs::path db = tmp.path() / "settings.db";
    Garbage(db);
    WriteAll(tmp.path() / "settings.db-wal", "stale log");
    WriteAll(tmp.path() / "settings.db-shm", "stale index");
    LogCapture log;
    auto store = SqliteStore::Open(tmp.path());
    ASSERT_NE(store, nullptr);
    const std::vector<fs::path> aside = SetAside(tmp.path());
    ASSERT_EQ(aside.size(), 1u);
    // The log may hold rows that never reached the main file, so its bytes must move unchanged.
    EXPECT_EQ(ReadAll(aside[0].string() + "-wal"), "stale log");
    // The index is rebuilt from the log by whoever opens it, so only its presence matters.
    EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
    store->SetInt("k", 1);
    EXPECT_EQ(store->GetInt("k"), 1);
    // Read while the store is open, since closing would normally remove the log. A missing log
    // reads as empty and passes too.
    EXPECT_EQ(ReadAll(db.string() + "-wal").find("stale"), std::string::npos);
}

// Both files are usually set aside within one second and would get the same time stamp, so the
// second name needs a number to avoid replacing the first.
TEST(SqliteStore, EveryDamagedFileIsKeptEvenWithinTheSameSecond) {
    test::TempDir tmp;
    LogCapture log;
    for (const char* content : {"first garbage", "second garbage"}) {
        WriteAll(tmp.path() / "settings.db", std::string(content) + std::string(2000, '!'));
        // The store is a temporary that closes at the end of this statement, so the next pass
        // overwrites a file that nobody holds open.
        ASSERT_NE(SqliteStore::Open(tmp.path()), nullptr);
    }
    const std::vector<fs::path> aside = SetAside(tmp.path());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(ReadAll(aside[0]).substr(0, 5), "first");
    EXPECT_EQ(ReadAll(aside[1]).substr(0, 6), "second");
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// Another program holding the write lock makes our writes fail: that is one error line, not a
// throw; the values written read back as if saved, and the next write once the lock is gone
// saves them all, in order, without losing what was saved before.
TEST(SqliteStore, FailedWritesAreHeldInMemoryAndSavedByTheNextWrite) {
    test::TempDir tmp;
    auto store = SqliteStore::Open(tmp.path());
    ASSERT_NE(store, nullptr);
    store->SetInt("k", 1);
    store->SetInt("kept", 7);
    int began = 0;
    // Counts how often the signal fires: three writes fail below, but trouble begins once.
    Connection c = store->troubleBegan.Connect([&] { ++began; });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store->DatabasePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. Readers are not blocked in WAL mode.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        // The three failing writes cover a changed key, a new key and a deleted key, because each
        // must be held and replayed in its own way.
        EXPECT_NO_THROW(store->SetInt("k", 2));
        EXPECT_NO_THROW(store->SetString("new", "x"));
        EXPECT_NO_THROW(store->DeleteKey("kept"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        // The single error line names the key of the first write that failed.
        EXPECT_TRUE(log.Contains("'k'", LogLevel::Error));
        EXPECT_EQ(store->trouble(), SettingsStore::Trouble::WriteFailed);
        EXPECT_EQ(began, 1);
        EXPECT_EQ(store->GetInt("k"), 2) << "the session goes on as if saved";
        EXPECT_EQ(store->GetString("new"), "x");
        EXPECT_FALSE(store->HasKey("kept"));
        EXPECT_EQ(store->HeldWrites(), 3u);
    }
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    LogCapture log;
    // This write has to bring the three held ones with it, ahead of itself.
    store->SetInt("after", 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains("works again", LogLevel::Info));
    EXPECT_EQ(store->trouble(), SettingsStore::Trouble::None);
    EXPECT_EQ(store->HeldWrites(), 0u);
    // The news outlives the trouble: it is still there to take after writing has recovered, and
    // taking it clears it.
    EXPECT_TRUE(store->TakeTroubleNews());
    EXPECT_FALSE(store->TakeTroubleNews()) << "the player is told once";
    // Closing first makes the values below come from the file and not from the old store's memory.
    store.reset();
    auto again = SqliteStore::Open(tmp.path());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInt("k"), 2);
    EXPECT_EQ(again->GetString("new"), "x");
    EXPECT_FALSE(again->HasKey("kept"));
    EXPECT_EQ(again->GetInt("after"), 3);
}

// A full disk, made by a file size limit in a child process: writes fail as "disk full", the
// values are held, the saved ones are untouched, and a held DeleteAll hides the saved rows until
// it is saved itself.
TEST(SqliteStore, AFullDiskHoldsWritesAndKeepsWhatWasSaved) {
    test::TempDir tmp;
    {
        auto store = SqliteStore::Open(tmp.path());
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 1);
        store->SetString("name", "saved");
    }
    // The store above is closed by now, because a SQLite connection must not be carried across a
    // fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the file size limit raises SIGXFSZ, which kills the process by default.
        // With the signal ignored the write returns an error instead.
        signal(SIGXFSZ, SIG_IGN);
        // Opened before the limit is set, so that opening itself cannot run into it. GoogleTest
        // failures in the child would not reach the parent, so each check has an exit code of its
        // own, 10 to 15.
        auto store = SqliteStore::Open(tmp.path());
        if (!store) _exit(10);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers only the soft limit, to 512 bytes, less than a single database page. The hard
        // limit stays as it was.
        const rlimit full{512, limit.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) _exit(11);
        store->SetInt("level", 2);
        if (store->trouble() != SettingsStore::Trouble::DiskFull) _exit(12);
        // Reads put held values over saved rows: level comes from memory, name still from the
        // file.
        if (store->GetInt("level") != 2 || store->GetString("name") != "saved") _exit(13);
        store->SetInt("level", 3);
        store->DeleteAll();
        // Nothing is deleted on disk yet, so the held DeleteAll itself has to hide the saved rows.
        // GetInt then returns the fallback it is given.
        if (store->HasKey("name") || store->GetInt("level", -1) != -1) _exit(14);
        store->SetInt("level", 4);
        // Four writes were made but two are held: DeleteAll makes the earlier values of level
        // pointless, leaving itself and the 4 that follows. Their order matters, since the other
        // way round the 4 would be lost.
        if (store->GetInt("level") != 4 || store->HeldWrites() != 2) _exit(15);
        _exit(0);  // killed with the disk still full: nothing held reaches the file
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code means something only if the child exited by itself, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    LogCapture log;
    auto store = SqliteStore::Open(tmp.path());
    ASSERT_NE(store, nullptr);
    // Neither the held 2, 3 and 4 nor the held DeleteAll may show here.
    EXPECT_EQ(store->GetInt("level"), 1);
    EXPECT_EQ(store->GetString("name"), "saved");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(SetAside(tmp.path()).empty());
}

// A read-only file or folder is said once at opening; what is saved still reads, writes are
// held in memory, and nothing is set aside as damaged.
TEST(SqliteStore, AReadOnlyDatabaseIsReadAndNeverSetAside) {
    test::TempDir tmp;
    {
        auto store = SqliteStore::Open(tmp.path());
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 5);
    }
    // Root may write anything, so where the test runs as root the read-only open is asked for.
    fs::permissions(tmp.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    auto store = SqliteStore::Open(tmp.path(), {.readOnly = geteuid() == 0});
    // Restored before any assertion can leave the test, or TempDir could not remove the files. The
    // open store stays read-only all the same.
    fs::permissions(tmp.path(), fs::perms::owner_all);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("read-only", LogLevel::Error));
    EXPECT_EQ(store->trouble(), SettingsStore::Trouble::ReadOnly);
    EXPECT_TRUE(store->TakeTroubleNews());
    EXPECT_EQ(store->GetInt("level"), 5);
    store->SetInt("level", 6);
    store->SetInt("other", 1);
    EXPECT_EQ(store->GetInt("level"), 6);
    // The count still includes the line from opening, so the two writes above added none.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "one line, not one a write";
    EXPECT_TRUE(SetAside(tmp.path()).empty());
    store.reset();
    auto again = SqliteStore::Open(tmp.path());
    ASSERT_NE(again, nullptr);
    // Held writes end with the store that held them, so the file still has 5 and never got the
    // other key.
    EXPECT_EQ(again->GetInt("level"), 5);
    EXPECT_FALSE(again->HasKey("other"));
}

// Turns an index into a key and value of one of three types. Index 3 gives int/3 = 3 * 7919 -
// 1000000 = -976243, index 4 gives float/4 of about -48.52, and index 5 gives string/5 with a
// non-ASCII letter. ExpectValue repeats the same formulas, so change both together.
void WriteValue(SettingsStore& s, int i) {
    const std::string n = std::to_string(i);
    switch (i % 3) {
        case 0:
            s.SetInt("int/" + n, i * 7919 - 1000000);
            break;
        case 1:
            s.SetFloat("float/" + n, float(i) * 0.37f - 50.0f);
            break;
        default:
            s.SetString("string/" + n, "value " + n + " ü");
            break;
    }
}

// The fallback -1 is a value neither number formula yields for the indexes used, so a missing key
// cannot pass as a saved one.
void ExpectValue(SettingsStore& s, int i) {
    const std::string n = std::to_string(i);
    switch (i % 3) {
        case 0:
            EXPECT_EQ(s.GetInt("int/" + n, -1), i * 7919 - 1000000) << n;
            break;
        case 1:
            EXPECT_EQ(s.GetFloat("float/" + n, -1), float(i) * 0.37f - 50.0f) << n;
            break;
        default:
            EXPECT_EQ(s.GetString("string/" + n), "value " + n + " ü") << n;
            break;
    }
}

// The child saves, says so, and is killed at once: whatever Set… had returned must be on disk.
TEST(SqliteStore, EverySavedValueSurvivesTheProcessBeingKilled) {
    constexpr int kValues = 300;
    test::TempDir tmp;
    // The child sends one byte through this pipe once all its writes have returned.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        auto store = SqliteStore::Open(tmp.path());
        if (!store) _exit(1);
        for (int i = 0; i < kValues; ++i) WriteValue(*store, i);
        // A deletion and an overwrite must survive as well as plain inserts, so these two keys are
        // checked apart from the loop below.
        store->DeleteKey("int/0");
        store->SetInt("int/3", -3);
        const char done = 1;
        if (write(pipeFds[1], &done, 1) != 1) _exit(2);
        // Keeps the store open until the kill, so no destructor gets to tidy up the file. pause
        // returns after a handled signal, hence the loop.
        for (;;) pause();
    }
    // The parent must drop its own write end. Otherwise the read below would wait forever if the
    // child died early, instead of returning 0.
    close(pipeFds[1]);
    char byte = 0;
    ssize_t got;
    do {
        got = read(pipeFds[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    // Harmless if the child has already exited: it has not been waited for yet, so its process id
    // cannot belong to another process.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_EQ(got, 1) << "the child stopped before finishing its writes";
    // Proves that the child ended by the kill and not by a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child must not close the store";

    LogCapture log;
    auto store = SqliteStore::Open(tmp.path());
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("int/0"));
    EXPECT_EQ(store->GetInt("int/3"), -3);
    for (int i = 1; i < kValues; ++i) {
        if (i != 3) ExpectValue(*store, i);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(SqliteStore, CopyToWritesADatabaseThatOpensWithTheSameValuesAndNeverOverwrites) {
    test::TempDir dir, other;
    auto store = SqliteStore::Open(dir.path());
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    store->SetString("b", "two");
    std::string error;
    // The copy gets the file name Open looks for, in a directory of its own, so it can be opened
    // as a store below.
    const auto copy = other.path() / "settings.db";
    ASSERT_TRUE(store->CopyTo(copy, error)) << error;
    store->SetInt("a", 2);  // later writes stay out of the copy
    EXPECT_FALSE(store->CopyTo(copy, error));
    EXPECT_NE(error.find("already exists"), std::string::npos);
    auto reopened = SqliteStore::Open(other.path());
    ASSERT_NE(reopened, nullptr);
    // Compares the whole contents, so extra keys would fail too. That a is still 1 shows that the
    // refused second copy changed nothing.
    EXPECT_EQ(reopened->All(), (StoredValues{{"a", 1}, {"b", std::string("two")}}));
}

}  // namespace
}  // namespace hc
