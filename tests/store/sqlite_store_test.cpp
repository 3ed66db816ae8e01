// The SQLite backend: what reaches the disk, and what happens when the file is not usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/move_aside.h"
#include "platform/store/sqlite_store.h"
#include "sqlite_test_db.h"
#include "temp_dir.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

// Takes SqliteStore through restarts, damaged files, unusable paths, a newer schema, a locked
// database and hand-edited rows, and checks both the store's answers and what is left on disk. The
// fixture has one temporary folder, one database path and one log that collects lines across every
// open, so a test that counts errors must know what was logged before. Tests commonly write, close
// the store by scope or reset(), and open it again, so that the values read come from the file.
// RawDb and plain file reads look at the file without going through the store.
class SqliteStoreTest : public ::testing::Test {
public:
    std::unique_ptr<SqliteStore> open(SqliteStoreOptions options = {
                                          .echo_errors_to_stderr = false}) {
        return SqliteStore::open(path, log, options);
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.level == Log::Level::Error) out.push_back(line.text);
        return out;
    }
    // Names of the files in the data folder other than the live database and its companions.
    std::vector<std::string> other_files() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "progress.db" && name != "progress.db-wal" && name != "progress.db-shm")
                out.push_back(name);
        }
        // Directory order is unspecified. Sorted, a moved database comes before its own "-shm" and
        // "-wal" companions, so callers can take files[0] as the database.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A store file holding `count` keys, closed.
    void write_store(int count) {
        // The store is closed when this returns, so callers can change the file without an open
        // connection in the way.
        auto store = open();
        for (int i = 0; i < count; ++i)
            store->set_string("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    }

    test::TempDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order they
    // are declared.
    std::string path = dir.file("progress.db");
    Log log;
};

TEST_F(SqliteStoreTest, RestartKeepsEveryKey) {
    // A seeded run of writes, overwrites and deletes, checked against the memory backend.
    MemoryStore model;
    {
        auto store = open();
        // The fixed seed makes every run do the same operations, so a failure can be repeated.
        std::mt19937 rng(20240611);
        for (int i = 0; i < 3000; ++i) {
            // 3000 operations over 300 names give about ten for each key, so overwrites, type
            // changes and deletes of existing keys all happen often.
            const std::string key = "key" + std::to_string(rng() % 300);
            const int32_t n = static_cast<int32_t>(rng());
            switch (rng() % 3) {
                case 0:
                    store->set_int(key, n);
                    model.set_int(key, n);
                    break;
                case 1:
                    store->set_string(key, std::to_string(n));
                    model.set_string(key, std::to_string(n));
                    break;
                default:
                    store->delete_key(key);
                    model.delete_key(key);
            }
        }
    }
    auto store = open();
    ASSERT_TRUE(store->persistent());
    // The loop below walks the model's keys alone, so an extra key left in the store would be
    // missed without this comparison.
    ASSERT_EQ(store->keys(), model.keys());
    for (const auto& key : model.keys()) {
        EXPECT_EQ(store->is_string(key), model.is_string(key)) << key;
        EXPECT_EQ(store->get_int(key), model.get_int(key)) << key;
        EXPECT_EQ(store->get_string(key), model.get_string(key)) << key;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(SqliteStoreTest, DiskFormIsVersionedAndWal) {
    {
        auto store = open();
        store->set_int("SaveTotalScore", -12);
        store->set_string("GDPR_Accept", "gacc");
    }
    test::RawDb db(path);
    EXPECT_EQ(db.number("PRAGMA user_version"), 1);
    EXPECT_EQ(db.number("PRAGMA application_id"), 0x4B565833);
    EXPECT_EQ(db.text("PRAGMA journal_mode"), "wal");
    // Type and value are joined into one text: an int has type 0 and a string type 1, so -12 comes
    // out as "0:-12".
    EXPECT_EQ(db.text("SELECT type || ':' || value FROM kv WHERE key = 'SaveTotalScore'"), "0:-12");
    EXPECT_EQ(db.text("SELECT type || ':' || value FROM kv WHERE key = 'GDPR_Accept'"), "1:gacc");
    // The joined text would look the same if the number were stored as the text '-12', so the
    // storage class is checked separately.
    EXPECT_EQ(db.text("SELECT typeof(value) FROM kv WHERE key = 'SaveTotalScore'"), "integer");
}

TEST_F(SqliteStoreTest, MissingOrEmptyFileStartsQuietly) {
    // SQLite takes a file of zero bytes as a new, empty database, so this must not be reported as
    // damage.
    test::write_file(path, "");
    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->keys().empty());
    EXPECT_TRUE(errors().empty());
}

struct Damage {
    const char* name;
    // Gets the fixture as well as the path, so a case can first write a proper store and then harm
    // it.
    std::function<void(SqliteStoreTest&, const std::string& path)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

std::string garbage(size_t size) {
    // Seeded with a constant, so the same size gives the same bytes in every run.
    std::mt19937 rng(99);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

// The cases go from bytes that are no database at all to a real store with one part broken.
// ForeignDatabase and TableMissing are valid SQLite files, so being readable by SQLite is not
// enough for a file to count as a store.
const Damage damages[] = {
    {"GarbageBytes",
     [](SqliteStoreTest&, const std::string& p) { test::write_file(p, garbage(8192)); }},
    {"GarbageWithJournal",
     [](SqliteStoreTest&, const std::string& p) {
         test::write_file(p, garbage(8192));
         test::write_file(p + "-wal", garbage(4096));
         test::write_file(p + "-shm", garbage(32768));
     }},
    {"ForeignDatabase",
     [](SqliteStoreTest&, const std::string& p) {
         test::RawDb db(p);
         db.exec(
             "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     }},
    {"TableMissing",
     [](SqliteStoreTest& t, const std::string& p) {
         t.write_store(3);
         // The temporary connection closes at the end of the statement, before the test reads the
         // file as its original.
         test::RawDb(p).exec("DROP TABLE kv");
     }},
    {"DamagedPages",
     [](SqliteStoreTest& t, const std::string& p) {
         t.write_store(2000);
         std::string bytes = test::read_file(p);
         // The overwritten range is bytes 16384 to 24575, and the file must be longer than 32768,
         // so the damage stays inside it. The start of the file is left alone, so it still looks
         // like a database.
         ASSERT_GT(bytes.size(), 8 * 4096u);
         for (size_t i = 4 * 4096; i < 6 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         test::write_file(p, bytes);
     }},
};

// The case name becomes part of the test name, so it has to be unique and made of characters gtest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Store, DamagedStoreTest, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedStoreTest, IsMovedAsideAndReplacedByAFreshStore) {
    GetParam().apply(*this, path);
    // Read after the damage and before the open, so it holds exactly what the store will find.
    const std::string original = test::read_file(path);

    ::testing::internal::CaptureStderr();
    auto store = open({.echo_errors_to_stderr = true});
    const std::string printed = ::testing::internal::GetCapturedStderr();

    // Moving the file aside must end in a store that saves to disk, not in one that works in
    // memory.
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(store->keys().empty());
    // The damaged file, kept byte for byte. SQLite itself discards a -wal with no valid frame (it
    // holds nothing); any companion left is moved along under the same name.
    const auto files = other_files();
    // files[0] is used from here on, so an empty list has to stop the test.
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(progress\.db\.corrupt-\d{8}-\d{6})")))
        << files[0];
    for (size_t i = 1; i < files.size(); ++i)
        EXPECT_TRUE(files[i] == files[0] + "-shm" || files[i] == files[0] + "-wal") << files[i];
    const std::string aside = dir.file(files[0]);
    // Comparing inside EXPECT_TRUE keeps binary file contents out of a failure message.
    EXPECT_TRUE(test::read_file(aside) == original) << "the damaged file was changed";

    // The reason between start and end differs from case to case, so the fixed text on either side
    // is checked instead.
    const std::string start = "Store: " + path + " could not be opened (";
    const std::string end = "); moved aside to " + aside + ", starting fresh";
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // rfind(start, 0) looks at position 0 alone, which makes it a "starts with" test.
    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    EXPECT_NE(line.find(end), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(printed, line + "\n");

    store->set_int("SaveTotalScore", 100);
    store.reset();
    // The first open's error is still in the shared log and would fail the last check.
    log.clear();
    store = open();
    EXPECT_EQ(store->get_int("SaveTotalScore"), 100);
    EXPECT_TRUE(errors().empty());
}

TEST(MoveAside, KeepsEveryDamagedFileWhenNamesCollide) {
    test::TempDir dir;
    const std::string path = dir.file("progress.db");
    // Both moves use the same time, so both ask for the same name. The second has to get "-2"
    // added instead of replacing the first file.
    const std::time_t when = 1700000000;
    std::string error;

    test::write_file(path, "first");
    test::write_file(path + "-wal", "first wal");
    const std::string first = move_aside(path, when, error);
    test::write_file(path, "second");
    const std::string second = move_aside(path, when, error);

    EXPECT_EQ(second, first + "-2");
    EXPECT_EQ(test::read_file(first), "first");
    // The journal goes along under the new name of its own database, so the two still belong
    // together.
    EXPECT_EQ(test::read_file(first + "-wal"), "first wal");
    EXPECT_EQ(test::read_file(second), "second");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_TRUE(error.empty()) << error;
}

TEST_F(SqliteStoreTest, UnopenablePathWorksInMemory) {
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"directory in place of the file", dir.file("progress.db"),
         [&] { fs::create_directory(dir.file("progress.db")); }},
        {"parent is a file", dir.file("plain.txt/progress.db"),
         [&] { test::write_file(dir.file("plain.txt"), "text"); }},
    };
    // The cases share one folder and run in order. The directory made by the first is still there
    // during the second, and the checks after the loop rely on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Each case expects exactly one error of its own, so the line from the previous one has to
        // go.
        log.clear();
        auto store = SqliteStore::open(c.path, log, {.echo_errors_to_stderr = false});
        EXPECT_FALSE(store->persistent());
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0].rfind("Store: " + c.path + " could not be opened (", 0), 0u);
        EXPECT_NE(errors()[0].find("; working in memory, progress will not be saved"),
                  std::string::npos)
            << errors()[0];
        store->set_int("SumPoints", 40);
        store->set_string("PP", "ppp");
        EXPECT_EQ(store->get_int("SumPoints"), 40);
        EXPECT_EQ(store->get_string("PP"), "ppp");
        EXPECT_EQ(store->keys().size(), 2u);
    }
    // Nothing was moved aside: the folder in the way is not a damaged database.
    EXPECT_TRUE(fs::is_directory(path));
    // other_files() leaves out the name progress.db, so the directory standing there is not
    // listed.
    EXPECT_EQ(other_files(), std::vector<std::string>{"plain.txt"});
}

TEST_F(SqliteStoreTest, NewerSchemaIsLeftUntouched) {
    write_store(5);
    // One above the version 1 that the store writes itself.
    test::RawDb(path).exec("PRAGMA user_version = 2");
    const std::string original = test::read_file(path);

    auto store = open();
    EXPECT_FALSE(store->persistent());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("schema version 2, newer than this game's 1"), std::string::npos)
        << errors()[0];
    // Closed before the comparison, so a change made while closing would be noticed too.
    store.reset();
    EXPECT_TRUE(test::read_file(path) == original) << "the newer file was changed";
    EXPECT_TRUE(other_files().empty());
}

TEST_F(SqliteStoreTest, RefusedWritesWaitInMemoryUntilTheDiskTakesThem) {
    // A refused write may wait this long for the lock, so 5 ms keeps the test quick.
    auto store = open({.busy_timeout_ms = 5, .echo_errors_to_stderr = false});
    store->set_int("SaveTotalScore", 5);
    store->set_string("Audio_Muted", "aumu");
    {
        // Another connection holding the write lock makes every write fail.
        test::RawDb other(path);
        // BEGIN IMMEDIATE takes the write lock at once, without changing anything.
        other.exec("BEGIN IMMEDIATE");
        store->set_int("SaveTotalScore", 6);
        store->set_string("Audio_Unmuted", "auun");
        store->delete_key("Audio_Muted");
        EXPECT_FALSE(store->retry_pending());
        // The game reads what it wrote, not what the disk has.
        EXPECT_EQ(store->get_int("SaveTotalScore"), 6);
        EXPECT_TRUE(store->has_key("Audio_Unmuted"));
        EXPECT_FALSE(store->has_key("Audio_Muted"));
        // Two values and one deletion. The deletion has to wait as well, because the file still
        // holds Audio_Muted.
        EXPECT_EQ(store->pending_count(), 3u);
        EXPECT_EQ(store->save_trouble(), SaveTrouble::other);
        // Gives the lock back, without which the retry below would be refused again.
        other.exec("ROLLBACK");
    }
    // One line for the whole failure, however many writes it refused.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Store: progress can't be saved to " + path +
                               " (database is locked); keeping the changes in memory and trying "
                               "again every few seconds");

    EXPECT_TRUE(store->retry_pending());
    EXPECT_EQ(store->pending_count(), 0u);
    EXPECT_EQ(store->save_trouble(), SaveTrouble::none);
    EXPECT_TRUE(log.contains("Store: progress is saved again to " + path));
    store.reset();
    store = open();
    EXPECT_EQ(store->get_int("SaveTotalScore"), 6);
    EXPECT_FALSE(store->has_key("Audio_Muted"));
    EXPECT_EQ(store->get_string("Audio_Unmuted"), "auun");
}

TEST_F(SqliteStoreTest, TheNextWriteTakesThePendingOnesAlong) {
    auto store = open({.busy_timeout_ms = 5, .echo_errors_to_stderr = false});
    {
        test::RawDb other(path);
        other.exec("BEGIN IMMEDIATE");
        store->set_int("SaveTotalScore", 57);
        other.exec("ROLLBACK");
    }
    // There is no call to retry_pending() in between: this write alone has to bring SaveTotalScore
    // to the disk along with its own value.
    store->set_int("SumPoints", 142);
    EXPECT_EQ(store->pending_count(), 0u);
    // Read over a second connection while the store is open, so the value must be in the database
    // and not just in the store's memory.
    EXPECT_EQ(test::RawDb(path).number("SELECT value FROM kv WHERE key = 'SaveTotalScore'"), 57);
    EXPECT_EQ(test::RawDb(path).number("SELECT value FROM kv WHERE key = 'SumPoints'"), 142);
}

TEST_F(SqliteStoreTest, HandEditedRowsWithoutAValueAreSkipped) {
    write_store(2);
    test::RawDb(path).exec(
        "PRAGMA ignore_check_constraints = 1;"
        "INSERT INTO kv VALUES ('TextAsInt', 0, 'x'), ('TooBig', 0, 5000000000),"
        " ('UnknownType', 7, 1), ('BlobText', 1, x'00ff')");
    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"key0", "key1"}));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Store: " + path + ": 4 entries hold no int or string value; ignored");
    // A skipped key is not blocked: it can be set like one that was absent.
    store->set_int("TooBig", 1);
    EXPECT_EQ(store->get_int("TooBig"), 1);
}

}  // namespace
}  // namespace kvx
