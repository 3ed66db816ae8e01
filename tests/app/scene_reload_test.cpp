// F5's reload: the current scene read again from the run's asset tree and rebuilt as a load of
// its index, the store left alone; a file that fails to read leaves the running scene as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game_app.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "scene_reload.h"
#include "store/temp_dir.h"
#include "support/asset_tree.h"
#include "support/memory_app.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole game app on an asset tree made in a temporary folder, so a test can edit a level,
// string, sound or look file and ask for a reload. reload_scene answers at once: started says
// whether a load was begun, line holds the text to show. A begun load comes in over later frames,
// so tests call settle before they look at the new scene. Objects found earlier go with the old
// scene, so they are looked up again.
class SceneReloadTest : public ::testing::Test {
protected:
    // The tree has to exist before the app is made, since the app gets its path as the assets
    // folder. The store is filled before the scene loads, so the values a reload must leave alone
    // are there from the start.
    void SetUp() override {
        ASSERT_TRUE(test_support::make_asset_tree(tree()));
        kvx3::AppOptions options = test_support::memory_options();
        options.assets_dir = tree().string();
        app_ = std::make_unique<kvx3::GameApp>(options);
        app_->store().set_int("SaveTotalScore", 57);
        app_->store().set_string("l2s01unlock", "l2s01unlock");
        ASSERT_TRUE(app_->engine().load_now(1));
        app_->frames(2);
    }
    void TearDown() override {
        // app_ is still null when SetUp stopped at its first assertion: GoogleTest runs TearDown
        // even then.
        if (app_) app_->engine().shutdown();
    }

    fs::path tree() const { return fs::path(folder_.path()) / "assets"; }
    fs::path level_file() const { return tree() / "levels" / "level1_s01.lvl"; }
    fs::path strings_file() const { return tree() / "strings" / "Strings.xml"; }
    kvx::Object* find(const char* name) { return app_->engine().find_object(name); }
    // A missing coin gives -1, which none of the expected places equals, so the comparison fails
    // instead of a null pointer being read.
    float coin_x() {
        kvx::Object* coin = find("Coin_1");
        return coin ? coin->position().x : -1.0f;
    }
    // Frames until the reload's load is in, and one more for its first frame.
    void settle() {
        // Stops after 20 frames, so a load that never ends fails the test instead of hanging it.
        for (int i = 0; i < 20 && app_->engine().loading(); ++i) app_->frame();
        app_->frame();
    }
    std::string store_listing() {
        std::string out;
        for (const std::string& key : app_->store().keys())
            out += key + "=" + app_->store().get_string(key) +
                   std::to_string(app_->store().get_int(key)) + "\n";
        return out;
    }

    // Declared before app_ and so destroyed after it: the folder outlives the app that reads from
    // it.
    kvx::test::TempDir folder_;
    std::unique_ptr<kvx3::GameApp> app_;
};

TEST_F(SceneReloadTest, AnEditedLevelFileIsBuiltAgainAndTheStoreIsLeftAlone) {
    EXPECT_FLOAT_EQ(coin_x(), 34.5f);
    const kvx::Ref<kvx::Object> old_coin = app_->engine().ref(*find("Coin_1"));
    const std::string store = store_listing();
    ASSERT_TRUE(test_support::move_level1_coin(tree()));

    const kvx3::SceneReload reload = kvx3::reload_scene(*app_);
    EXPECT_TRUE(reload.started);
    EXPECT_EQ(reload.line, "Reloaded level1_s01");
    settle();
    // The index alone would also hold if nothing had been loaded; the emptied Ref is what proves a
    // rebuild.
    EXPECT_EQ(app_->engine().active_scene_index(), 1);
    EXPECT_FALSE(old_coin) << "the old scene is still there";
    EXPECT_FLOAT_EQ(coin_x(), 28.5f);  // two 3 m cells west
    EXPECT_EQ(store_listing(), store);
    EXPECT_TRUE(app_->engine().log().contains("Reloading scene level1_s01 from its files"));
}

TEST_F(SceneReloadTest, AFileThatFailsToReadGivesItsLineAndKeepsTheScene) {
    struct Case {
        fs::path file;
        const char* from;
        const char* to;
        // The whole expected line, or empty when only its start is checked: the file's path and a
        // colon.
        std::string line;
    };
    // The newlines around a level entry tie the match to the whole line: "cell_size 3" cannot
    // match the start of "cell_size 30".
    const Case cases[] = {
        {level_file(), "\ncell_size 3\n", "\ncell_size three\n",
         level_file().string() + ":12: cell_size must be a number of metres from 1 to 20"},
        {level_file(), "\nscene level1_s01\n", "\nscene level2_s01\n",
         level_file().string() + ": the file is for scene level2_s01, not level1_s01"},
        {strings_file(), "<strings>", "<strings",
         strings_file().string() + ": not well-formed XML"},
        // Read while a scene is built, so checked before the old one goes.
        {tree() / "ui" / "level.layout", " anchor=fill\n", " anchor=everywhere\n", ""},
        {tree() / "themes" / "spring.theme", "on=yes", "on=maybe", ""},
        {tree() / "figures" / "coin.figure", "shape   cylinder", "shape   disc", ""},
        {tree() / "looks" / "biped.motion", "length=0.6", "length=fast", ""},
        {tree() / "looks" / "shotgun.motion", "when=0.4<u<0.85", "when=0.85<u<0.4", ""},
    };
    for (const Case& c : cases) {
        // All cases share one app and one tree, so the file's bytes are kept and written back at
        // the end of the round; otherwise a later case could be answered with this one's error.
        const std::string original = kvx::test::read_file(c.file.string());
        ASSERT_TRUE(test_support::edit_file(c.file, c.from, c.to)) << c.from;
        const kvx::Ref<kvx::Object> coin = app_->engine().ref(*find("Coin_1"));

        const kvx3::SceneReload reload = kvx3::reload_scene(*app_);
        EXPECT_FALSE(reload.started) << c.to;
        if (!c.line.empty())
            EXPECT_EQ(reload.line, c.line);
        else
            EXPECT_EQ(reload.line.rfind(c.file.string() + ":", 0), 0u) << reload.line;
        app_->frames(10);
        EXPECT_FALSE(app_->engine().loading());
        EXPECT_EQ(app_->engine().active_scene_index(), 1);
        EXPECT_TRUE(coin) << "the running scene was replaced: " << c.to;
        EXPECT_FLOAT_EQ(coin_x(), 34.5f);
        kvx::test::write_file(c.file.string(), original);
    }
    // Put right, the same reload goes through.
    EXPECT_TRUE(kvx3::reload_scene(*app_).started);
}

TEST_F(SceneReloadTest, AnEditedStringShowsInTheRebuiltScene) {
    kvx::Object* title = find("Popup_EndLab_Title");
    ASSERT_TRUE(title && title->get<kvx::Text>());
    EXPECT_EQ(title->get<kvx::Text>()->text, "Level complete!");
    // The angle brackets limit the match to an element's whole text, so the same words inside a
    // longer string are left alone.
    ASSERT_TRUE(test_support::edit_file(strings_file(), ">Level complete!<", ">Well done!<"));
    ASSERT_TRUE(kvx3::reload_scene(*app_).started);
    settle();
    title = find("Popup_EndLab_Title");
    ASSERT_TRUE(title && title->get<kvx::Text>());
    EXPECT_EQ(title->get<kvx::Text>()->text, "Well done!");
}

// The scene's first sound source that plays a clip from a file (null when it has none).
kvx::AudioSource* sounding_source(kvx::Engine& engine) {
    for (const auto& object : engine.objects())
        if (auto* source = object->get<kvx::AudioSource>(); source && source->clip.audible())
            return source;
    return nullptr;
}

TEST_F(SceneReloadTest, AnEditedSoundPlaysInTheRebuiltSceneAndABrokenOneKeepsTheScene) {
    kvx::AudioSource* source = sounding_source(app_->engine());
    ASSERT_NE(source, nullptr);
    const std::string name = source->clip.name();
    const double length = source->clip.length();
    const char* kind = fs::exists(tree() / "music" / name) ? "music" : "sounds";
    const fs::path file = test_support::own_file(tree(), kind, name);
    ASSERT_FALSE(file.empty()) << name;
    // Another sound of another length in its place.
    const std::string other = kvx::test::read_file(kvx::AssetRoot().dir("sounds") + "/plop.wav");
    // The file keeps its name and takes plop.wav's bytes, so after the reload the clip must have
    // the old name and plop.wav's length.
    kvx::test::write_file(file.string(), other);
    ASSERT_TRUE(kvx3::reload_scene(*app_).started);
    settle();
    source = sounding_source(app_->engine());
    ASSERT_TRUE(source && source->clip.name() == name);
    EXPECT_NE(source->clip.length(), length);
    EXPECT_DOUBLE_EQ(source->clip.length(), app_->audio_clips().get("plop.wav").length());
    const double edited = source->clip.length();

    // Broken, and a picture of the renderers too: nothing is rebuilt, the first line shows.
    kvx::test::write_file(file.string(), "not a sound");
    const kvx::Ref<kvx::Object> coin = app_->engine().ref(*find("Coin_1"));
    // The second argument adds a check of the caller's own, whose lines count with those of the
    // files. Here that makes two problems: the sound's line comes back, the picture's is counted
    // as "1 more" and goes to the log.
    const kvx3::SceneReload reload = kvx3::reload_scene(
        *app_, {[] { return std::vector<std::string>{"wall.png: not a picture"}; }});
    EXPECT_FALSE(reload.started);
    EXPECT_EQ(reload.line,
              file.string() + ": neither a WAV nor an Ogg Vorbis file (and 1 more in the log)");
    EXPECT_TRUE(app_->engine().log().contains("wall.png: not a picture"));
    app_->frames(10);
    EXPECT_TRUE(coin) << "the running scene was replaced";
    EXPECT_DOUBLE_EQ(app_->audio_clips().get(name).length(), edited);
    EXPECT_EQ(kvx::test::read_file(kvx::AssetRoot().dir(kind) + "/" + name).find("not a sound"),
              std::string::npos)
        << "the built-in file was written";
}

TEST_F(SceneReloadTest, NoReloadWhileAnotherSceneIsLoading) {
    // No frame runs between this and the reload, so the load of scene 2 is still under way when
    // the reload is asked for. The refusal must not disturb it: it ends at index 2.
    ASSERT_TRUE(app_->engine().load_async(2));
    const kvx3::SceneReload reload = kvx3::reload_scene(*app_);
    EXPECT_FALSE(reload.started);
    EXPECT_EQ(reload.line, "A scene is loading: reload once it is in");
    settle();
    EXPECT_EQ(app_->engine().active_scene_index(), 2);
}

}  // namespace
