// The developer log and the analytics journal are kept to a size: rotated at the limit, with the
// last few files kept and nothing lost in between.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/append_file.h"
#include "platform/core/log.h"
#include "store/temp_dir.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppendFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.file("kvx3.log");
};

TEST_F(AppendFileTest, RotatesAtTheLimitKeepingTheLastFiles) {
    AppendFile file({.max_bytes = 100, .keep = 2});
    ASSERT_TRUE(file.open(path));
    std::string written;
    for (int i = 0; i < 50; ++i) {
        const std::string line = "line " + std::to_string(100 + i) + " of the log.......\n";
        ASSERT_TRUE(file.append(line));
        written += line;
    }
    file.close();
    EXPECT_TRUE(fs::exists(path + ".1"));
    EXPECT_TRUE(fs::exists(path + ".2"));
    EXPECT_FALSE(fs::exists(path + ".3"));
    for (const std::string& p : {path, path + ".1", path + ".2"}) EXPECT_LE(fs::file_size(p), 100u);
    // Oldest to newest, the kept files are the end of what was written, line for line.
    const std::string kept = read_all(path + ".2") + read_all(path + ".1") + read_all(path);
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(written.ends_with(kept));
    EXPECT_EQ(kept.front(), 'l');
}

TEST_F(AppendFileTest, AFileAlreadyPastTheLimitIsRotatedWhenTheGameStarts) {
    std::ofstream(path) << std::string(600 * 1024, 'x') << '\n';
    Log log;
    ASSERT_TRUE(log.open_file(path));
    log.info("a new run");
    log.close_file();
    EXPECT_EQ(read_all(path), "[info] a new run\n");
    EXPECT_EQ(fs::file_size(path + ".1"), 600u * 1024 + 1);
}

}  // namespace
}  // namespace kvx
