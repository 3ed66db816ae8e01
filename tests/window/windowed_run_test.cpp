// The kvx3 executable with a window (under a display of its own) and its screenshots, as a shell
// sees them.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game_app.h"
#include "platform/ui/rect_transform.h"
#include "progress/progress_keys.h"
#include "support/memory_app.h"
#include "windowed_game.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string output;
};

// Runs `ENV kvx3 ARGS` through the shell with the script on standard input; stderr joins stdout.
Result run_kvx3(const std::string& env, const std::string& args, const std::string& script) {
    const std::string cmd =
        env + " '" + KVX3_EXE + "' " + args + " 2>&1 <<'EOF'\n" + script + "EOF";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Whether every pixel has the same colour.
    bool one_colour() const {
        std::set<std::array<uint8_t, 3>> seen;
        for (size_t i = 0; i + 2 < rgb.size() && seen.size() < 2; i += 3)
            seen.insert({rgb[i], rgb[i + 1], rgb[i + 2]});
        return seen.size() < 2;
    }
    // The pixel at a screen point (origin bottom-left, as touches and rectangles are).
    std::array<int, 3> at(kvx::Vec2 screen) const {
        const int x = static_cast<int>(screen.x);
        const int y = height - 1 - static_cast<int>(screen.y);
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Picture load(const fs::path& path) {
    Picture p;
    int channels = 0;
    unsigned char* px = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (px) {
        p.rgb.assign(px, px + static_cast<size_t>(p.width) * p.height * 3);
        stbi_image_free(px);
    }
    return p;
}

// No consent panel (given on an earlier run), then past the splash screen to the main menu.
constexpr const char* kToTheMenu =
    "store set-string GDPR_Accept gacc\n"
    "start\n"
    "seconds 4.5\n"
    "expect flag inMainMenu true\n";

// Where an interface element lies on a 1280 x 720 screen, as the scene lays it out: the menu
// (scene 0) or a level.
kvx::Rect element_rect(const char* name, int scene = 0) {
    kvx3::GameApp app(test_support::memory_options());
    app.store().set_string(keys::GDPR_Accept.key, keys::GDPR_Accept.code);
    app.start();
    app.seconds(4.5);
    if (scene != 0) {
        app.engine().load_now(scene);
        app.frames(2);
    }
    kvx::Object* element = app.engine().find_object(name);
    if (!element || !element->get<kvx::RectTransform>()) return {};
    return element->get<kvx::RectTransform>()->screen_rect();
}

kvx::Vec2 play_button_centre() {
    const kvx::Rect r = element_rect("Button_Menu_Play");
    return !r.empty() ? r.center() : kvx::Vec2(-1, -1);
}

class WindowedRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvx3-window-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts a display for the child; skips when there is none to be had.
    bool with_display() {
        if (!window_test::TestDisplay::xvfb_installed() && !std::getenv("DISPLAY")) return false;
        display_ = std::make_unique<window_test::TestDisplay>();
        return display_->ok();
    }
    // The child's display. Under the sanitizers the windowed game's leak check is left out: the
    // drivers it loads (GL, audio) keep one-time allocations and are unloaded before the check,
    // so they cannot be told apart from the game's; the same game code is leak-checked in the
    // headless runs.
    std::string display_env() const {
        return "DISPLAY=" + display_->name() +
               " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";
    }

    fs::path dir_;
    std::unique_ptr<window_test::TestDisplay> display_;
};

// The menu in a window: a screenshot of the screen's size, and Play tapped at its centre on the
// screen opens the level choice.
TEST_F(WindowedRun, MenuScreenshotThenPlayTappedOpensTheLevelChoice) {
    if (!with_display()) GTEST_SKIP() << "Xvfb is not installed";
    const kvx::Vec2 play = play_button_centre();
    ASSERT_GE(play.x, 0) << "the menu has no Play button with a rectangle";
    const fs::path shot = dir_ / "menu.png";
    const std::string x = std::to_string(play.x), y = std::to_string(play.y);
    const std::string script = std::string(kToTheMenu) + "screenshot " + shot.string() +
                               "\n"
                               "touch begin 0 " +
                               x + " " + y + "\n" +
                               "frames 2\n"
                               "touch end 0 " +
                               x + " " + y + "\n" +
                               "frames 2\n"
                               "expect flag inLevelChoose true\n"
                               "expect visible @GUI_Menu_LevelChoose true\n"
                               "say done\n";
    // Ten frames a second keep the run short; the game's timing does not depend on it.
    Result r = run_kvx3(display_env(), "--data-dir :memory: --fps 10 --script -", script);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("done"), std::string::npos) << r.output;
    Picture p = load(shot);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
}

// The menu and a level as drawn in the window: pictures, not one colour, with the Play button's
// green beside its label and the pause button's blue in the level's corner.
TEST_F(WindowedRun, MenuAndLevelFramesShowTheirInterface) {
    if (!with_display()) GTEST_SKIP() << "Xvfb is not installed";
    const kvx::Rect play = element_rect("Button_Menu_Play");
    const kvx::Rect pause = element_rect("Button_Pause", 27);
    ASSERT_FALSE(play.empty());
    ASSERT_FALSE(pause.empty());
    const fs::path menu = dir_ / "menu.png";
    const fs::path level = dir_ / "level.png";
    Result r = run_kvx3(display_env(), "--data-dir :memory: --fps 10 --script -",
                        std::string(kToTheMenu) + "screenshot " + menu.string() +
                            "\nload 27\nseconds 1\nscreenshot " + level.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.output;

    Picture m = load(menu);
    ASSERT_EQ(m.width, 1280);
    EXPECT_FALSE(m.one_colour());
    // Left of the label, inside the button.
    const auto green = m.at({play.x + play.width * 0.15f, play.center().y});
    EXPECT_GT(green[1], green[0] + 40) << "no green Play button where it belongs";
    EXPECT_GT(green[1], green[2] + 40);

    Picture l = load(level);
    ASSERT_EQ(l.width, 1280);
    EXPECT_FALSE(l.one_colour());
    // Off the pause sign's white bars.
    const auto blue = l.at({pause.x + pause.width * 0.2f, pause.center().y});
    EXPECT_GT(blue[2], blue[0] + 60) << "no blue pause button in the level's corner";
}

TEST_F(WindowedRun, WithoutADisplayOneLineAndStatusTwo) {
    Result r = run_kvx3("env -u DISPLAY -u WAYLAND_DISPLAY", "--data-dir :memory:", "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, std::string(kvx3::kNoDisplayLine) + "\n");
}

// Headless runs draw the picture offscreen at the virtual screen's size.
TEST_F(WindowedRun, HeadlessScreenshotHasTheScreensSize) {
    const fs::path shot = dir_ / "headless.png";
    Result r = run_kvx3("", "--headless --data-dir :memory: --screen 320x180 --script -",
                        "start\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p = load(shot);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 180);

    // A place it cannot be written: one error line, status 2, and the run stops there.
    Result bad = run_kvx3("", "--headless --data-dir :memory: --script -",
                          "start\nscreenshot /nonexistent/dir/x.png\nsay after\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("stdin:2: screenshot: cannot write /nonexistent/dir/x.png"),
              std::string::npos)
        << bad.output;
    EXPECT_EQ(bad.output.find("after"), std::string::npos);
}

}  // namespace
