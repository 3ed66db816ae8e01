// Device services: links and how they reach the opener, pictures saved for sharing, reachability,
// the wall clock, and the rate-us dialog's keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/screenshot.h"
#include "platform/services/device.h"
#include "platform/services/local_rate_us.h"
#include "platform/services/wall_clock.h"
#include "platform/store/memory_store.h"
#include "store/temp_dir.h"

using namespace kvx;

namespace {

constexpr const char* kOpener = "/usr/bin/xdg-open";

// A device whose opener only records what it would have been started with.
struct DeviceRig {
    // Engine and reach come before device because the device is built from both. Members are
    // destroyed in reverse order, so the device goes first.
    Engine engine;
    // The probe has a fixed answer, so these tests do not depend on the network of the machine
    // they run on.
    Reachability reach{[] { return NetReach::Lan; }};
    std::vector<std::vector<std::string>> launched;
    // Set to false to act out an opener that fails to start. The launch function reads it at each
    // call, so it can change in the middle of a test.
    bool launch_ok = true;
    std::unique_ptr<Device> device;

    // The defaults give a device with no data folder and a known opener path. An empty opener
    // stands for a machine that has none.
    explicit DeviceRig(std::string data_dir = ":memory:", std::string opener = kOpener) {
        DeviceOptions options;
        options.data_dir = std::move(data_dir);
        options.opener = std::move(opener);
        // The function keeps a pointer to this rig, so a rig must stay where it was built. It
        // records the arguments first, so a launch told to fail is counted too.
        options.launch = [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return launch_ok;
        };
        device = std::make_unique<Device>(engine, reach, options);
    }
    bool logged(std::string_view text) { return engine.log().contains(text); }
};

TEST(DeviceLinks, MapsMarketLinksAndRefusesWhatIsNotALink) {
    // One row per link: what goes in and what the opener should get.
    struct Case {
        const char* url;
        const char* opens;  // nullptr: refused
    };
    // Web links pass through unchanged, letter case included. A market link becomes a store page
    // with its query copied as written, so "details?id=X" ends up under /store/apps/ and %3D stays
    // encoded, while "search" goes to /store/search. The refused rows cover a missing query, other
    // schemes, an empty host, spaces, quotes, control characters and broken percent escapes.
    const Case cases[] = {
        {"https://example.org/privacy", "https://example.org/privacy"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://Example.org/P", "HTTPS://Example.org/P"},
        {"market://details?id=com.tarvik.Kivex",
         "https://play.google.com/store/apps/details?id=com.tarvik.Kivex"},
        {"market://details?id=com.tarvik.Kivex2&referrer=utm_source%3DKVX1%26utm_medium%"
         "3DCrosspromo%26anid%3Dpelgo",
         "https://play.google.com/store/apps/details?id=com.tarvik.Kivex2&referrer=utm_source%"
         "3DKVX1%26utm_medium%3DCrosspromo%26anid%3Dpelgo"},
        {"market://search?q=kvx", "https://play.google.com/store/search?q=kvx"},
        {"market://dev?id=42", "https://play.google.com/store/apps/dev?id=42"},
        {"market://details", nullptr},
        {"market://details?", nullptr},
        {"market://launch?id=x", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.org/a", nullptr},
        {"intent://scan/#Intent;scheme=zxing;end", nullptr},
        {"-https://example.org", nullptr},
        {"https:///nohost", nullptr},
        {"https://", nullptr},
        {"", nullptr},
        {"https://example.org/a b", nullptr},
        {"https://example.org/\"q\"", nullptr},
        {"https://example.org/`id`", nullptr},
        {"https://example.org/a|b", nullptr},
        {"https://example.org/a\nb", nullptr},
        {"https://example.org/%zz", nullptr},
        {"https://example.org/%4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new string for each row, so a reason found in it was written by this very call.
        std::string why;
        const auto got = link_to_open(c.url, why);
        if (c.opens) {
            ASSERT_TRUE(got.has_value()) << why;
            EXPECT_EQ(*got, c.opens);
        } else {
            EXPECT_FALSE(got.has_value());
            EXPECT_FALSE(why.empty());
        }
    }
    std::string why;
    // Each character here is allowed, so it is the length alone that gets this link refused.
    EXPECT_FALSE(link_to_open("https://example.org/" + std::string(3000, 'a'), why));
}

TEST(DeviceLinks, TheLinkIsOneArgumentWhateverItHolds) {
    DeviceRig rig;
    // These characters mean something to a shell but are legal in a link. The link is expected to
    // arrive whole as the single argument after the program, with nothing quoted or cut.
    const std::string url = "https://example.org/a;b$(reboot)&c='d'*!#x";
    EXPECT_EQ(opener_argv(kOpener, url), (std::vector<std::string>{kOpener, url}));

    EXPECT_TRUE(rig.device->open_link(url));
    EXPECT_TRUE(rig.device->open_link("market://details?id=com.tarvik.Kivex"));
    EXPECT_FALSE(rig.device->open_link("file:///etc/passwd"));
    // Three links were opened but only two launches recorded: the refused one never reached the
    // opener.
    ASSERT_EQ(rig.launched.size(), 2u);
    EXPECT_EQ(rig.launched[0], (std::vector<std::string>{kOpener, url}));
    EXPECT_EQ(rig.launched[1][1], "https://play.google.com/store/apps/details?id=com.tarvik.Kivex");
    EXPECT_TRUE(rig.logged("Open link: " + url));
    EXPECT_TRUE(
        rig.logged("Open link refused: file:///etc/passwd (scheme not allowed (http, https "
                   "and market only))"));

    // A failed start is logged, yet open_link still returns true. Its result says whether the link
    // was accepted, not whether a browser came up.
    rig.launch_ok = false;
    EXPECT_TRUE(rig.device->open_link(url));
    EXPECT_TRUE(rig.logged("Open link: could not start /usr/bin/xdg-open"));
}

TEST(DeviceLinks, WithoutAnOpenerTheLinkIsOnlyLogged) {
    DeviceRig rig(":memory:", "");
    EXPECT_TRUE(rig.device->open_link("https://example.org/privacy"));
    // With no opener the launch function is not called at all, and the link still counts as
    // accepted.
    EXPECT_TRUE(rig.launched.empty());
    EXPECT_TRUE(rig.logged("Open link: https://example.org/privacy"));
}

// A real exec, through a stand-in opener that writes its first argument to a file.
TEST(DeviceLinks, LaunchDetachedHandsTheArgumentsOverUntouched) {
    test::TempDir dir;
    const std::string out = dir.file("arg");
    // If a shell evaluated this link, the touch command would create the file "pwned", whose
    // absence is checked below.
    const std::string url = "https://example.org/a;b$(touch " + dir.file("pwned") + ")&c='d'";
    // After the script, "sh" becomes $0, the link $1 and the output path $2. The script writes to
    // a temporary name and then renames it, so the loop below cannot find a file that is only half
    // written.
    ASSERT_TRUE(
        launch_detached({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"",
                         "sh", url, out}));
    // The program runs detached, so there is nothing to join. The loop looks for its output up to
    // 500 times, 10 ms apart, which is about five seconds at most.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::read_file(out), url);
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));

    // A program that cannot be executed is reported to the caller, although the launch is
    // detached.
    EXPECT_FALSE(launch_detached({dir.file("no-such-program")}));
    EXPECT_FALSE(launch_detached({"sh", "-c", "true"})) << "a program is named by its full path";
    // An empty argument list is refused before there is a program name to look at.
    EXPECT_FALSE(launch_detached({}));
}

TEST(DeviceLinks, FindsTheOpenerOnlyInAbsolutePathFolders) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("bin"));
    const std::string program = dir.file("bin/xdg-open");
    test::write_file(program, "#!/bin/sh\n");
    test::write_file(dir.file("bin/plain"), "");
    // Only this file gets the execute bit, which is what sets it apart from "plain" in the same
    // folder.
    chmod(program.c_str(), 0755);
    // The search has to step over a relative entry and a folder that does not exist before it
    // reaches the one that holds the program.
    const std::string path = "relative/bin:" + dir.file("none") + ":" + dir.file("bin");
    EXPECT_EQ(find_program("xdg-open", path.c_str()), program);
    EXPECT_EQ(find_program("plain", path.c_str()), "") << "not executable";
    EXPECT_EQ(find_program("xdg-open", "bin:relative"), "");
    EXPECT_EQ(find_program("../xdg-open", path.c_str()), "");
    // A null path is what getenv returns when PATH is not set. It gives an empty result, the same
    // as a program that was not found.
    EXPECT_EQ(find_program("xdg-open", nullptr), "");
}

TEST(DevicePictures, ScreenshotNamesAreTheLocalDateAndTime) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 124 and 0 have to come out as
    // "2024-01".
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(screenshot_file_name(t), "2024-01-05-070309.png");
    // The year is stored as -901 and has to be padded back to four digits, "0999". December is
    // month 11 and is written as 12.
    t.tm_year = 999 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    EXPECT_EQ(screenshot_file_name(t), "0999-12-31-235959.png");

    // Number 1 is the plain name. From 2 on, the number goes in front of the extension, or at the
    // end if there is none. A name that is only ".png" counts as having no extension.
    EXPECT_EQ(numbered_file_name("2024-01-05-070309.png", 1), "2024-01-05-070309.png");
    EXPECT_EQ(numbered_file_name("2024-01-05-070309.png", 2), "2024-01-05-070309-2.png");
    EXPECT_EQ(numbered_file_name("shot", 3), "shot-3");
    EXPECT_EQ(numbered_file_name(".png", 2), ".png-2");
}

TEST(DevicePictures, TwoPicturesInOneSecondAreBothKept) {
    test::TempDir dir;
    DeviceRig rig(dir.path());
    const std::vector<uint8_t> first{0x89, 'P', 'N', 'G', 1};
    const std::vector<uint8_t> second{0x89, 'P', 'N', 'G', 2};
    const ShareText share{"TITLE", "text message", "image/jpeg", "Share Via"};

    const SharedPicture a = rig.device->share_picture(first, "2024-01-05-070309.png", share);
    // The same name is asked for twice. The second picture has to move on to "-2" and leave the
    // first as it is, which the byte checks below confirm by their last value, 1 or 2.
    const SharedPicture b = rig.device->share_picture(second, "2024-01-05-070309.png", share);
    ASSERT_TRUE(a.saved) << a.error;
    ASSERT_TRUE(b.saved) << b.error;
    EXPECT_EQ(a.path, dir.file("2024-01-05-070309.png"));
    EXPECT_EQ(b.path, dir.file("2024-01-05-070309-2.png"));
    EXPECT_EQ(test::read_file(a.path), std::string(first.begin(), first.end()));
    EXPECT_EQ(test::read_file(b.path), std::string(second.begin(), second.end()));
    // The link and the log line use the path the picture really got, not the name that was asked
    // for.
    EXPECT_EQ(b.uri, "file://" + b.path);
    EXPECT_TRUE(rig.logged("Share picture: file://" + b.path +
                           " (chooser \"Share Via\", subject \"TITLE\", text \"text message\", "
                           "type image/jpeg)"));

    // Sharing from a file goes by the source path and saves its bytes under the new name. The
    // share text can be left out.
    test::write_file(dir.file("source.png"), "pixels");
    const SharedPicture c = rig.device->share_picture_file(dir.file("source.png"), "copy.png");
    EXPECT_TRUE(c.saved);
    EXPECT_EQ(test::read_file(dir.file("copy.png")), "pixels");
}

TEST(DevicePictures, TheShareSheetHoldsThePictureJustSavedShrunkForTheSheet) {
    test::TempDir dir;
    DeviceRig rig(dir.path());
    // 1024 x 512, red on the left half and blue on the right.
    std::vector<uint8_t> rgba(1024 * 512 * 4);
    // Pixels are stored row by row, so i % 1024 is the column: 511 is still red and 512 is the
    // first blue one. Green is never set and keeps the zero the vector starts with.
    for (size_t i = 0; i < 1024 * 512; ++i) {
        const bool left = i % 1024 < 512;
        rgba[i * 4 + 0] = left ? 255 : 0;
        rgba[i * 4 + 2] = left ? 0 : 255;
        rgba[i * 4 + 3] = 255;
    }
    const std::vector<uint8_t> png = encode_png(1024, 512, rgba);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(rig.device->share_picture(png, "shot.png").saved);
    // This is a reference into the device's sheet, not a copy, so it has to be checked before the
    // next share changes the sheet.
    const auto& t = rig.device->sheet().thumbnail;
    ASSERT_TRUE(t);
    // The longer side is brought down to the thumbnail size and the 2:1 shape is kept, so the
    // height is half of the width.
    EXPECT_EQ(t->width, DeviceSheet::kThumbnailSide);
    EXPECT_EQ(t->height, DeviceSheet::kThumbnailSide / 2);
    ASSERT_EQ(t->rgba.size(), static_cast<size_t>(t->width * t->height * 4));
    EXPECT_EQ(t->rgba[0], 255) << "red at the top left";
    // Byte offset of the last pixel: the full rows above it plus its column, times four bytes.
    // Adding 2 reaches the blue channel.
    const size_t right = (static_cast<size_t>(t->height - 1) * t->width + t->width - 1) * 4;
    EXPECT_EQ(t->rgba[right + 2], 255) << "blue at the bottom right";

    // Bytes that are no picture are still saved, with nothing to show.
    const std::vector<uint8_t> junk{1, 2, 3};
    ASSERT_TRUE(rig.device->share_picture(junk, "junk.png").saved);
    // The red and blue thumbnail from the share before must be cleared, or the sheet would show a
    // picture other than the one just saved.
    EXPECT_FALSE(rig.device->sheet().thumbnail);
}

TEST(DevicePictures, NamesThatLeaveTheFolderAndMemoryRunsSaveNothing) {
    test::TempDir dir;
    // The data folder is one level below the temporary one, so "../escape.png" would land in a
    // place the test can look at.
    DeviceRig rig(dir.path() + "/data");
    const std::vector<uint8_t> png{1, 2, 3};
    // Each name either holds a separator or a control character, is empty, or names the parent
    // folder. All of them are refused with a reason.
    for (const char* bad : {"../escape.png", "a/b.png", "", "..", "x\n.png"}) {
        SCOPED_TRACE(bad);
        const SharedPicture p = rig.device->share_picture(png, bad);
        EXPECT_FALSE(p.saved);
        EXPECT_FALSE(p.error.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("escape.png")));
    EXPECT_FALSE(rig.device->share_picture_file(dir.file("missing.png"), "m.png").saved);

    // The default rig has no data folder, so even a good name saves nothing and the log says why.
    DeviceRig memory;
    EXPECT_FALSE(memory.device->share_picture(png, "a.png").saved);
    EXPECT_TRUE(memory.logged("Share picture: not saved (no data folder to save it in)"));
}

TEST(DeviceState, VersionScreenQuitAndQuality) {
    DeviceRig rig;
    EXPECT_EQ(rig.device->version_string(), KVX3_VERSION);
    EXPECT_FALSE(rig.device->screen_kept_on());
    rig.device->keep_screen_on(true);
    EXPECT_TRUE(rig.device->screen_kept_on());

    EXPECT_TRUE(rig.device->set_quality_level(Device::quality_low));
    // The named level is the engine's level 2, and the device writes it straight to the engine.
    EXPECT_EQ(rig.engine.quality_level, 2);
    // An unknown level is refused and logged, and the level set before stays in force.
    EXPECT_FALSE(rig.device->set_quality_level(7));
    EXPECT_EQ(rig.device->quality_level(), 2);
    EXPECT_TRUE(rig.logged("Quality level 7 has no preset"));

    EXPECT_FALSE(rig.engine.quit_requested());
    // Quitting only raises a request on the engine. The call returns and the process goes on.
    rig.device->quit();
    EXPECT_TRUE(rig.engine.quit_requested());
}

TEST(DeviceReachability, InterfacesDecideUnlessOverridden) {
    using I = NetInterface;
    struct Case {
        std::vector<I> interfaces;
        NetReach expected;
    };
    // An interface counts when its first and last flags are true and the middle one false, as in
    // the first eth0 row that gives Lan. The names wwan0, rmnet0 and rmnet_data0 give Carrier. If
    // both kinds count, Lan wins, but a wlan0 with its first flag off leaves the answer to rmnet0.
    const Case cases[] = {
        {{}, NetReach::None},
        {{{"lo", true, true, false}}, NetReach::None},
        {{{"lo", true, true, true}}, NetReach::None},
        {{{"eth0", false, false, true}}, NetReach::None},
        {{{"eth0", true, false, false}}, NetReach::None},
        {{{"eth0", true, false, true}}, NetReach::Lan},
        {{{"wwan0", true, false, true}}, NetReach::Carrier},
        {{{"rmnet_data0", true, false, true}, {"wlan0", true, false, true}}, NetReach::Lan},
        {{{"wlan0", false, false, true}, {"rmnet0", true, false, true}}, NetReach::Carrier},
    };
    for (const Case& c : cases) EXPECT_EQ(classify_interfaces(c.interfaces), c.expected);

    int probes = 0;
    NetReach real = NetReach::Lan;
    // The probe reads real by reference, so the test can change the network behind the object's
    // back and count how often it is asked.
    Reachability reach([&] {
        ++probes;
        return real;
    });
    EXPECT_EQ(reach.status(), NetReach::Lan);
    real = NetReach::None;
    EXPECT_EQ(reach.status(), NetReach::Lan) << "cached for a moment";
    EXPECT_EQ(probes, 1);
    // Drops the cached answer, so the change made above becomes visible without waiting for the
    // cache to run out.
    reach.refresh();
    EXPECT_EQ(reach.status(), NetReach::None);

    // The probe says None at this point, so a status of Carrier can only come from the override.
    reach.set_override(NetReach::Carrier);
    EXPECT_EQ(reach.status(), NetReach::Carrier);
    EXPECT_TRUE(reach.reachable());
    reach.set_override(NetReach::None);
    EXPECT_FALSE(reach.reachable());
    // With the override gone, the status comes from the probe again.
    reach.clear_override();
    EXPECT_EQ(reach.status(), NetReach::None);

    // Each name must parse back to the value it came from.
    for (NetReach r : {NetReach::None, NetReach::Carrier, NetReach::Lan})
        EXPECT_EQ(parse_net_reach(net_reach_name(r)), r);
    EXPECT_EQ(parse_net_reach("wifi"), std::nullopt);

    // The real check runs and sees at least the loopback interface.
    bool has_loopback = false;
    for (const auto& i : list_interfaces()) has_loopback = has_loopback || i.loopback;
    EXPECT_TRUE(has_loopback);
}

TEST(WallClockOffset, TheRunnerMovesTheClockForward) {
    // Midnight UTC on 1 May 2024. The clock's source returns this same moment at each call, so any
    // difference seen below is the offset alone.
    const auto base = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1};
    WallClock clock([&] { return std::chrono::system_clock::time_point(base); });
    EXPECT_EQ(clock.now(), base);
    clock.advance(10);
    EXPECT_EQ(clock.now(), base + std::chrono::minutes(10));
    // Offsets add up and are given in minutes: 10 + 1440 + 0.5 = 1450.5, which is 1450 minutes and
    // 30 seconds. Rounding to whole minutes would lose the half.
    clock.advance(1440);
    clock.advance(0.5);
    EXPECT_EQ(clock.now(), base + std::chrono::minutes(1450) + std::chrono::seconds(30));
    // A negative step is accepted too and brings the clock back to exactly where it started.
    clock.advance(-1450.5);
    EXPECT_EQ(clock.now(), base);

    WallClock system;
    system.advance(60);
    // Without a source the clock follows the system's. The two times are read one after the other,
    // so the 60 minutes are checked with a minute to spare on either side.
    const auto ahead = system.now() - std::chrono::system_clock::now();
    EXPECT_GT(ahead, std::chrono::minutes(59));
    EXPECT_LT(ahead, std::chrono::minutes(61));
}

// The rate-us dialog keeps its own keys and writes the game's key when its link is followed.
class RateUs : public testing::Test {
protected:
    // The rig and the store are declared before the dialog because it is built from them, and
    // members are initialised in the order they are declared.
    DeviceRig rig;
    MemoryStore store;
    LocalRateUsDialog dialog{store, *rig.device, rig.engine.log(),
                             "market://details?id=com.tarvik.Kivex3", "User_OpenURL_Rating"};
};

TEST_F(RateUs, LaterAsksAgainAndRatingOpensTheStoreOnce) {
    dialog.show();
    EXPECT_TRUE(dialog.showing());
    // Showing a dialog that is already up does nothing, so the counter stays at 1.
    dialog.show();
    EXPECT_EQ(store.get_int("RateUs_Shown"), 1) << "already up";
    EXPECT_TRUE(dialog.answer(RateUsAnswer::Later));
    EXPECT_FALSE(dialog.showing());
    EXPECT_EQ(store.get_int("RateUs_Later"), 1);
    // "Later" is counted under the dialog's own key only. The game's key stays unset, which is why
    // the next show() works.
    EXPECT_FALSE(store.has_key("User_OpenURL_Rating"));

    dialog.show();
    EXPECT_TRUE(dialog.answer(RateUsAnswer::Rate));
    EXPECT_EQ(store.get_int("RateUs_Shown"), 2);
    EXPECT_EQ(store.get_int("RateUs_Rated"), 1);
    EXPECT_TRUE(store.has_key("User_OpenURL_Rating"));
    ASSERT_EQ(rig.launched.size(), 1u);
    EXPECT_EQ(rig.launched[0][1],
              "https://play.google.com/store/apps/details?id=com.tarvik.Kivex3");

    // The rating keeps the dialog away from now on. With nothing showing, an answer returns false
    // and has no effect, so the store is not opened a second time.
    dialog.show();
    EXPECT_FALSE(dialog.showing());
    EXPECT_FALSE(dialog.answer(RateUsAnswer::Rate));
    EXPECT_EQ(rig.launched.size(), 1u);
}

TEST_F(RateUs, NeverAndTheGamesOwnKeyKeepItAway) {
    dialog.show();
    EXPECT_TRUE(dialog.answer(RateUsAnswer::Never));
    EXPECT_EQ(store.get_int("RateUs_Never"), 1);
    // "Never" is remembered under the dialog's own key and does not pretend to the game that a
    // rating was given.
    EXPECT_FALSE(store.has_key("User_OpenURL_Rating"));
    dialog.show();
    EXPECT_FALSE(dialog.showing());

    // This second store holds only the game's key and none of the dialog's own, so the key alone
    // must be enough to keep the dialog from showing.
    MemoryStore rated;
    rated.set_int("User_OpenURL_Rating", 1);
    LocalRateUsDialog other(rated, *rig.device, rig.engine.log(), "market://details?id=x",
                            "User_OpenURL_Rating");
    other.show();
    EXPECT_FALSE(other.showing());
    // Neither "Never" nor a dialog that did not appear may open the store link.
    EXPECT_TRUE(rig.launched.empty());

    EXPECT_EQ(parse_rate_us_answer("rate"), RateUsAnswer::Rate);
    EXPECT_EQ(parse_rate_us_answer("later"), RateUsAnswer::Later);
    EXPECT_EQ(parse_rate_us_answer("never"), RateUsAnswer::Never);
    EXPECT_EQ(parse_rate_us_answer("maybe"), std::nullopt);
}

}  // namespace
