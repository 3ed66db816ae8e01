#include "scene_reload.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "game_app.h"
#include "localisation/Language.h"
#include "localisation/LocalizationSupport.h"
#include "localisation/string_table.h"
#include "content/figure_file.h"
#include "content/look_file.h"
#include "content/character_bodies.h"
#include "content/motion_file.h"
#include "content/menu_backdrop.h"
#include "content/theme_file.h"
#include "content/ui_buttons.h"
#include "content/ui_layout_file.h"
#include "content/weapon_models.h"
#include "platform/core/engine.h"

namespace kvx3 {

namespace {

// The string table read as the scenes' translation reads it; empty when it would load.
std::string strings_problem(const kvx::AssetRoot&) {
    const std::string& dir = LocalizationSupport::resourcesDir;
    const std::string& name = LocalizationSupport::StringsXMLPath();
    const std::string path = text_resource_path(dir, name);
    const std::optional<std::string> text = load_text_resource(dir, name);
    if (!text) return path + ": cannot be read";
    const std::optional<StringTableDocument> doc = StringTableDocument::parse(*text);
    if (!doc) return path + ": not well-formed XML";
    if (!doc->has_strings_element()) return path + ": no \"strings\" element";
    if (!doc->language(LanguageName(LocalizationSupport::CurrentLanguage())) &&
        !doc->language(LanguageName(Language::English)))
        return path + ": neither the current language nor English";
    return {};
}

// The names (without extension) of the files of one kind in one folder, in name order.
std::vector<std::string> file_names(const std::string& dir, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The interface layouts and button lists, the season themes, the menu's backdrop and the
// looks and figures: scenes read them while they are built, when the old scene is already gone.
std::string data_files_problem(const kvx::AssetRoot& assets) {
    for (const std::string& name : file_names(assets.dir("ui"), ".layout"))
        if (auto read = content::read_ui_layout(assets, name); !read) return read.error;
    for (const std::string& name : file_names(assets.dir("ui"), ".buttons"))
        if (std::string problem = content::read_buttons_problem(assets, name); !problem.empty())
            return problem;
    for (content::LevelTheme theme : content::AllLevelThemes)
        if (auto read = content::load_theme_look(assets, theme); !read.error.empty())
            return read.error;
    if (auto read = content::load_menu_backdrop(assets); !read.error.empty()) return read.error;
    for (const std::string& name : file_names(assets.dir("looks"), ".look"))
        if (auto read = content::looks::load_look(assets, name); !read) return read.error;
    for (auto plans : {content::rig::motion_plans(), content::weapon_motion_plans()})
        for (const content::rig::MotionPlan& plan : plans)
            if (auto read = content::rig::load_motions(assets, plan); !read) return read.error;
    for (const std::string& name : file_names(assets.dir("figures"), ".figure"))
        if (auto read = content::load_figure(assets, name); !read.error.empty()) return read.error;
    return {};
}

// The files every scene reads besides its own (the level file is its scene's own: the loader's
// preparer reads it), each checked before a reload replaces anything.
using FileCheck = std::string (*)(const kvx::AssetRoot&);
constexpr FileCheck kSharedFileChecks[] = {strings_problem, data_files_problem};

// The first error line the log took from line `from` on.
std::string first_error_since(const kvx::Log& log, size_t from) {
    const auto& lines = log.lines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].level == kvx::Log::Level::Error) return lines[i].text;
    return "the scene cannot be entered";
}

// The changed pictures, fonts and sounds read again: the problems of those that fail.
std::vector<std::string> reload_caches(GameApp& app, const std::vector<CacheReload>& caches) {
    std::vector<std::string> problems = app.audio_clips().reload_changed();
    auto add = [&problems](std::vector<std::string> more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    add(app.active_sample_pool().reload_changed());
    for (const CacheReload& cache : caches) add(cache());
    return problems;
}

}  // namespace

SceneReload reload_scene(GameApp& app, const std::vector<CacheReload>& caches) {
    kvx::Engine& engine = app.engine();
    const int index = engine.active_scene_index();
    const std::string scene = engine.active_scene_name();
    if (index < 0) return {false, "No scene to reload"};
    // A reload now would cancel the load on its way.
    if (engine.loading()) return {false, "A scene is loading: reload once it is in"};
    for (FileCheck check : kSharedFileChecks) {
        if (std::string problem = check(engine.assets()); !problem.empty()) {
            engine.log().error(problem);
            return {false, problem};
        }
    }
    if (const std::vector<std::string> problems = reload_caches(app, caches); !problems.empty()) {
        for (const std::string& problem : problems) engine.log().error(problem);
        std::string line = problems.front();
        if (problems.size() > 1)
            line += " (and " + std::to_string(problems.size() - 1) + " more in the log)";
        return {false, line};
    }
    // The loader prepares first (reads and checks the level file) and replaces nothing if that
    // fails.
    const size_t before = engine.log().lines().size();
    if (!engine.load_async(index)) return {false, first_error_since(engine.log(), before)};
    // The scenes read the table only once a run: the new one now, before the new scene needs it.
    LocalizationSupport::TryLoadStrings(engine);
    engine.log().info("Reloading scene " + scene + " from its files");
    return {true, "Reloaded " + scene};
}

}  // namespace kvx3
