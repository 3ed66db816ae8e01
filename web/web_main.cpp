// kvx3 in a web page: the game on the page's canvas, its frames run by the browser; or, for
// `index.html?script=FILE`, the scenario runner as `--headless --script` runs it, its lines on
// the console, ending with "KVX3 DONE <status>". The page passes the command line.
#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "options.h"
#include "scenario_runner.h"
#include "windowed_game.h"

namespace {

// A scenario's picture leaves the page as one console line, "KVX3 SCREENSHOT PATH data:image/png;
// base64,...", which the browser tests' harness writes to PATH (the runner's own lines stay as
// the native runner prints them).
EM_JS(void, kvx3_print_screenshot, (const char* path), {
    const name = UTF8ToString(path);
    const bytes = FS.readFile(name);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    console.log("KVX3 SCREENSHOT " + name + " data:image/png;base64," + btoa(text));
    FS.unlink(name);
});

int run_script(const kvx3::CommandLine& cl) {
    std::ifstream file(cl.script);
    if (!file) {
        std::cerr << "kvx3: cannot open script " << cl.script << ": " << std::strerror(errno)
                  << '\n';
        return kvx3::kUsageStatus;
    }
    kvx3::GameApp app(cl.app);
    kvx3::ScenarioRunner runner(app, std::cout, std::cerr);
    runner.set_screenshot_taker([&app](const std::string& path, std::string& why) {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (!kvx3::write_offscreen_screenshot(app, path, why)) return false;
        std::cout.flush();  // the lines before the picture come before it
        kvx3_print_screenshot(path.c_str());
        return true;
    });
    return runner.run(file, cl.script);
}

}  // namespace

// The page's look at the running game, for its tests and the developer: "dump", "dump @object"
// or "summary" as the scenario runner prints them, "rect @object" for an interface element's
// place on the screen (a service panel's button too), "camera" for the main camera's place and
// axes (a finger on the stick moves the player along them), "buttons" for the names of the
// buttons shown that a tap would press now. Nothing else runs: the player drives.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kvx3_probe(const char* command) {
    static std::string answer;
    kvx3::GameApp* app = kvx3::browser_game_app();
    const std::string line = command ? command : "";
    answer.clear();
    if (!app) return "";
    if (line.starts_with("rect @")) {
        // Where an interface element is on the screen, in the game's pixels (origin bottom-left).
        // A button of the service panel in front (drawn over the scene) answers before the
        // scene's objects, with whether a tap on it would act now.
        const std::string name = line.substr(6);
        const float screen_h = static_cast<float>(app->engine().screen_height);
        std::optional<kvx::Rect> r;
        std::string extra;
        for (const kvx::ServicePanels::ButtonView& b : app->panels().buttons()) {
            if (b.name != name) continue;
            r = kvx::Rect{b.rect.x, screen_h - b.rect.y - b.rect.height, b.rect.width,
                          b.rect.height};
            extra = std::string(",\"enabled\":") + (b.enabled ? "true" : "false");
            break;
        }
        if (!r) {
            const kvx::Object* object = app->engine().find_object(name);
            const kvx::RectTransform* rt = object ? object->get<kvx::RectTransform>() : nullptr;
            if (!rt) return "null";
            r = rt->screen_rect();
        }
        std::ostringstream out;
        out << "{\"x\":" << r->x << ",\"y\":" << r->y << ",\"width\":" << r->width
            << ",\"height\":" << r->height << extra << ",\"screen\":["
            << app->engine().screen_width << "," << app->engine().screen_height << "]}";
        answer = out.str();
        return answer.c_str();
    }
    if (line == "buttons") {
        std::ostringstream out;
        out << '[';
        bool first = true;
        for (const auto& object : app->engine().objects()) {
            const kvx::Button* button = object->get<kvx::Button>();
            if (!button || !button->interactable || !object->active_in_hierarchy()) continue;
            out << (first ? "" : ",") << '"' << object->name() << '"';
            first = false;
        }
        out << ']';
        answer = out.str();
        return answer.c_str();
    }
    if (line == "camera") {
        const kvx::Camera* camera = kvx::main_camera(app->engine());
        if (!camera) return "null";
        const kvx::Object& o = camera->object();
        std::ostringstream out;
        const auto vec = [&out](const char* key, const kvx::Vec3& v) {
            out << '"' << key << "\":[" << v.x << ',' << v.y << ',' << v.z << ']';
        };
        out << '{';
        vec("position", o.position());
        out << ',';
        vec("forward", o.forward());
        out << ',';
        vec("right", o.right());
        if (camera->orthographic) out << ",\"orthographicSize\":" << camera->orthographic_size;
        out << '}';
        answer = out.str();
        return answer.c_str();
    }
    if (line != "dump" && line != "summary" && !line.starts_with("dump @") &&
        !line.starts_with("summary @"))
        return "";
    std::ostringstream out;
    std::ostringstream err;
    kvx3::ScenarioRunner runner(*app, out, err);
    runner.run_text(line, "probe");
    answer = out.str();
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kvx3::ParseResult parsed = kvx3::parse_command_line(args);
    int status = kvx3::kUsageStatus;
    if (!parsed.ok()) {
        std::cerr << parsed.error << '\n';
    } else if (parsed.command_line.headless) {
        status = run_script(parsed.command_line);
    } else {
        // Returns at once: the page goes on calling the game's frames.
        status = kvx3::run_windowed_game(parsed.command_line, std::cout, std::cerr);
        if (status == 0) return 0;
    }
    std::cout << "KVX3 DONE " << status << std::endl;
    return status;
}
