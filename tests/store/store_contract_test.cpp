// The rules every store backend keeps, checked on each backend alike. The SQLite backend is also
// closed and reopened mid-test, so each rule holds for what is on disk too.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "temp_dir.h"

namespace kvx {
namespace {

// Runs the same checks on the memory and the SQLite backend through the common Store interface.
// The fixture holds whichever store the parameter names, and store() hands it out.
// expect_before_and_after_restart runs a set of checks, calls reopen(), and runs them again, so
// for SQLite the second round sees what was read back from the file. A reference taken from
// store() is no longer valid for SQLite after a reopen, so tests fetch it again.
enum class Backend { Memory, Sqlite };

void PrintTo(Backend b, std::ostream* os) {
    *os << (b == Backend::Memory ? "Memory" : "Sqlite");
}

class StoreContract : public ::testing::TestWithParam<Backend> {
protected:
    // The first open goes through reopen() too, where resetting an empty pointer does nothing.
    void SetUp() override { reopen(); }
    void TearDown() override {
        // The log covers every open and write of the test, so an error or notice fails it even
        // when all values were right.
        for (const auto& line : log_.lines()) ADD_FAILURE() << "unexpected log line: " << line.text;
    }

    Store& store() { return memory_ ? static_cast<Store&>(*memory_) : *sqlite_; }
    // Closes and opens the SQLite store again; the memory store simply stays.
    void reopen() {
        if (GetParam() == Backend::Memory) {
            // Created once and then kept, because a new MemoryStore would have lost the values the
            // second round checks.
            if (!memory_) memory_ = std::make_unique<MemoryStore>();
            return;
        }
        // Closes the old connection first. Assigning alone would open the new store while the old
        // one still had the file.
        sqlite_.reset();
        sqlite_ =
            SqliteStore::open(dir_.file("progress.db"), log_, {.echo_errors_to_stderr = false});
        // A store that had fallen back to memory could pass the first round of checks without
        // using the disk.
        ASSERT_TRUE(sqlite_->persistent());
    }
    // Runs the checks, restarts the store, and runs them again.
    template <typename Checks>
    void expect_before_and_after_restart(Checks checks) {
        {
            SCOPED_TRACE("before restart");
            checks(store());
        }
        reopen();
        SCOPED_TRACE("after restart");
        checks(store());
    }

private:
    test::TempDir dir_;
    Log log_;
    std::unique_ptr<MemoryStore> memory_;
    std::unique_ptr<SqliteStore> sqlite_;
};

INSTANTIATE_TEST_SUITE_P(Store, StoreContract, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const auto& info) {
                             return info.param == Backend::Memory ? "Memory" : "Sqlite";
                         });

TEST_P(StoreContract, AbsentKeyReadsZeroAndEmpty) {
    Store& s = store();
    EXPECT_FALSE(s.has_key("Missing"));
    EXPECT_EQ(s.get_int("Missing"), 0);
    EXPECT_EQ(s.get_string("Missing"), "");
    EXPECT_FALSE(s.is_string("Missing"));
    EXPECT_TRUE(s.keys().empty());
    // Deleting an absent key must neither fail nor create it.
    s.delete_key("Missing");
    EXPECT_FALSE(s.has_key("Missing"));
}

TEST_P(StoreContract, EachKeyReadsOnlyAsTheTypeItHolds) {
    struct Case {
        const char* key;
        bool is_string;
        int32_t int_value;
        const char* string_value;
    };
    // The field of the other type holds what a read of the wrong type must give. "DigitsText"
    // holds "42", yet get_int returns 0: text is not parsed. "Zero" and "EmptyText" equal the
    // defaults, so has_key and is_string are what tell them from absent keys.
    const std::vector<Case> cases = {
        {"SaveTotalScore", false, 1250, ""}, {"Zero", false, 0, ""},
        {"Lowest", false, INT32_MIN, ""},    {"Highest", false, INT32_MAX, ""},
        {"Audio_Muted", true, 0, "aumu"},    {"DigitsText", true, 0, "42"},
        {"EmptyText", true, 0, ""},
    };
    for (const auto& c : cases) {
        if (c.is_string) {
            store().set_string(c.key, c.string_value);
        } else {
            store().set_int(c.key, c.int_value);
        }
    }
    expect_before_and_after_restart([&](Store& s) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(s.has_key(c.key));
            EXPECT_EQ(s.is_string(c.key), c.is_string);
            EXPECT_EQ(s.get_int(c.key), c.int_value);
            EXPECT_EQ(s.get_string(c.key), c.string_value);
        }
        EXPECT_EQ(s.keys().size(), cases.size());
    });
}

TEST_P(StoreContract, OverwriteReplacesValueAndType) {
    Store& s = store();
    // 0 and "" are also what a wrong or missing type reads as, so the change of type shows in
    // is_string alone.
    s.set_int("k", 0);
    s.set_string("k", "");
    expect_before_and_after_restart([](Store& s) {
        EXPECT_TRUE(s.is_string("k"));
        EXPECT_EQ(s.get_string("k"), "");
    });
    // Calls store() again, since the restart above destroyed the SQLite store that s refers to.
    store().set_int("k", 0);
    expect_before_and_after_restart([](Store& s) {
        EXPECT_FALSE(s.is_string("k"));
        EXPECT_EQ(s.get_int("k"), 0);
        EXPECT_TRUE(s.has_key("k"));
    });
    store().set_int("k", -7);
    store().set_int("k", 9);
    store().set_string("k", "x");
    store().set_string("k", "y");
    expect_before_and_after_restart([](Store& s) {
        EXPECT_EQ(s.get_string("k"), "y");
        EXPECT_EQ(s.get_int("k"), 0);
        // Four writes of both types leave one entry, not one for each type.
        EXPECT_EQ(s.keys(), std::vector<std::string>{"k"});
    });
}

TEST_P(StoreContract, DeleteRemovesOnlyThatKey) {
    Store& s = store();
    s.set_string("Hi_Quality", "hiqu");
    s.set_int("SumPoints", 300);
    s.delete_key("Hi_Quality");
    // This key was never set, so deleting it must leave SumPoints alone.
    s.delete_key("Lo_Quality");
    expect_before_and_after_restart([](Store& s) {
        EXPECT_FALSE(s.has_key("Hi_Quality"));
        EXPECT_EQ(s.get_string("Hi_Quality"), "");
        EXPECT_EQ(s.get_int("SumPoints"), 300);
        EXPECT_EQ(s.keys(), std::vector<std::string>{"SumPoints"});
    });
    store().set_string("Hi_Quality", "hiqu");
    expect_before_and_after_restart(
        [](Store& s) { EXPECT_EQ(s.get_string("Hi_Quality"), "hiqu"); });
}

TEST_P(StoreContract, KeysComeInByteOrder) {
    for (const char* key : {"b", "a2", "\xC3\xA4", "B", "", "a", "_", "a "}) {
        store().set_int(key, 1);
    }
    expect_before_and_after_restart([](Store& s) {
        // A shorter key comes before a longer one that starts with it, so "a" is ahead of "a " and
        // "a2". The byte 0xC3 comes last, which holds if bytes are compared as unsigned.
        const std::vector<std::string> expected = {"", "B", "_", "a", "a ", "a2", "b", "\xC3\xA4"};
        EXPECT_EQ(s.keys(), expected);
    });
}

TEST_P(StoreContract, UnusualKeysAndValuesRoundTrip) {
    // Quotes and SQL text must be stored as plain data. The strings with a NUL inside are given
    // their length, 10 and 15, because building them from the literal alone would stop at the
    // first NUL. The longest value is 1048576 bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a'); DROP TABLE kv;--", "x'); DELETE FROM kv;--"},
        {"Robert\"; --", "\"quoted\" and 'single'"},
        {"%_*?", "%"},
        {"Poziom_\xC5\x82\xC3\xB3"
         "d\xC5\xBA_\xF0\x9F\x8C\xB2",
         "Zaj\xC4\x99"
         "cie \xF0\x9F\x8D\x84"},
        {"\xE6\xA3\xAE\xE3\x81\xAE\xE8\xBF\xB7\xE8\xB7\xAF", "\xD0\xBB\xD0\xB5\xD1\x81"},
        {std::string("nul\0inside", 10), std::string("value\0with\0nuls", 15)},
        {std::string(5000, 'k'), std::string(1 << 20, 'v')},
        {"line\nbreak\ttab", "\r\n"},
    };
    for (const auto& [key, value] : cases) store().set_string(key, value);
    // A key with the same name as the table must be nothing special.
    store().set_int("kv", 5);
    expect_before_and_after_restart([&](Store& s) {
        for (const auto& [key, value] : cases) {
            // Cuts the 5000-byte key down to 40 bytes for the failure message.
            SCOPED_TRACE(key.substr(0, 40));
            EXPECT_TRUE(s.has_key(key));
            EXPECT_EQ(s.get_string(key), value);
        }
        EXPECT_EQ(s.get_int("kv"), 5);
        EXPECT_EQ(s.keys().size(), cases.size() + 1);
    });
}

}  // namespace
}  // namespace kvx
