// Every loader of a file against what can stand in the file's place: a folder, a file that
// cannot be read, an empty file, the first half of a good file. None may throw or crash; each
// gives its own one-line error, naming a folder or an unreadable file as such.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "content/level_file.h"
#include "localisation/string_table.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/render/ui_font_atlas.h"
#include "platform/services/ad_consent.h"
#include "platform/services/collection_settings.h"
#include "platform/services/remote_config.h"
#include "store/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string assets(const std::string& relative) {
    return std::string(KVX3_ASSETS_DIR) + "/" + relative;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string errors_of(const kvx::Log& log) {
    std::string out;
    for (const auto& line : log.lines())
        if (line.level != kvx::Log::Level::Info) out += line.text + "\n";
    return out;
}

// A loader reads `path` (named `file_name` inside `dir`) and gives its error text, "" when the
// file was accepted.
using Loader = std::function<std::string(const std::string& dir, const std::string& path)>;

struct LoaderCase {
    const char* name;
    const char* file_name;
    std::string good;  // a file the loader accepts
    Loader load;
    // What the error says for a folder and an unreadable file: the string table only has its
    // fixed messages.
    const char* directory_says = "is a directory";
    const char* unreadable_says = "cannot be read";
    // A WAV whose samples stop short plays what it has.
    bool plays_a_cut_file = false;
};

std::vector<LoaderCase> loaders() {
    return {
        {"collection settings", "analytics_settings.json",
         R"({"analytics_collection": true, "crash_collection": true})",
         [](const std::string&, const std::string& path) {
             kvx::Log log;
             kvx::CollectionSettings settings(path, log);
             return errors_of(log);
         }},
        {"ad consent", "ads_consent.json", R"({"consent":true,"metadata":{"do_not_sell":"false"}})",
         [](const std::string& dir, const std::string&) {
             kvx::Log log;
             kvx::AdConsentFile consent(dir, log);
             return errors_of(log);
         }},
        {"remote config", "remote_config.json",
         R"({"rconf_moretime": true, "rconf_unlockall": false})",
         [](const std::string&, const std::string& path) {
             kvx::Log log;
             kvx::MainThreadQueue queue;
             kvx::RemoteConfig remote(queue, log, kvx::RemoteConfigOptions{.source_path = path});
             remote.fetch(std::chrono::seconds(0), [](const kvx::FetchTaskResult&) {});
             remote.wait_idle();
             queue.drain();
             return errors_of(log);
         }},
        {"font", "DejaVuSans.ttf", read_all(assets("fonts/DejaVuSans.ttf")),
         [](const std::string&, const std::string& path) {
             std::string error;
             return kvx::FontFace::load(path, &error) ? std::string() : error;
         }},
        {"audio (Ogg Vorbis)", "clock_clean.ogg", read_all(assets("sounds/clock_clean.ogg")),
         [](const std::string&, const std::string& path) {
             std::string error;
             return kvx::decode_audio_file(path, &error) ? std::string() : error;
         }},
        {"audio (WAV)", "jump-sound.wav", read_all(assets("sounds/jump-sound.wav")),
         [](const std::string&, const std::string& path) {
             std::string error;
             return kvx::decode_audio_file(path, &error) ? std::string() : error;
         },
         "is a directory", "cannot be read", true},
        {"level file", "level1_s01.lvl", read_all(assets("levels/level1_s01.lvl")),
         [](const std::string&, const std::string& path) {
             return content::load_level_file(path).error;
         }},
        {"string table", "Strings.xml", read_all(assets("strings/Strings.xml")),
         [](const std::string& dir, const std::string&) {
             const auto text = load_text_resource(dir, "Strings");
             return text && StringTableDocument::parse(*text) ? std::string()
                                                              : std::string("not loaded");
         },
         "not loaded", "not loaded"},
    };
}

// A file the system refuses to read. Root reads any file whatever its mode bits, so there it is
// the memory file of this very process, whose first page is never mapped.
void make_unreadable(const std::string& path) {
    if (geteuid() == 0) {
        fs::create_symlink("/proc/self/mem", path);
    } else {
        std::ofstream(path) << "{}";
        chmod(path.c_str(), 0);
    }
}

TEST(FileLoaders, NoFileInTheWayStopsALoader) {
    for (const LoaderCase& loader : loaders()) {
        SCOPED_TRACE(loader.name);
        ASSERT_GT(loader.good.size(), 32u);
        struct Case {
            const char* name;
            std::function<void(const std::string& path)> make;
            const char* says;  // nullptr: any error line of the loader's own
        };
        const Case cases[] = {
            {"the good file", [&](const std::string& p) { std::ofstream(p) << loader.good; },
             nullptr},
            {"a folder", [](const std::string& p) { fs::create_directory(p); },
             loader.directory_says},
            {"an unreadable file", make_unreadable, loader.unreadable_says},
            {"an empty file", [](const std::string& p) { std::ofstream{p}; }, nullptr},
            {"the first half of the good file",
             [&](const std::string& p) {
                 std::ofstream(p, std::ios::binary)
                     << loader.good.substr(0, loader.good.size() / 2);
             },
             nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            kvx::test::TempDir folder;
            const std::string& dir = folder.path();
            const std::string path = dir + "/" + loader.file_name;
            c.make(path);
            const std::string error = loader.load(dir, path);
            const bool cut = std::string(c.name).starts_with("the first half");
            if (std::string(c.name) == "the good file" || (cut && loader.plays_a_cut_file)) {
                EXPECT_EQ(error, "");
            } else if (c.says) {
                EXPECT_NE(error.find(c.says), std::string::npos) << error;
            } else {
                EXPECT_NE(error, "") << "accepted";
            }
            // One line, except where a loader says two things (the file, then what it does).
            EXPECT_LE(std::count(error.begin(), error.end(), '\n'), 1) << error;
        }
    }
}

}  // namespace
