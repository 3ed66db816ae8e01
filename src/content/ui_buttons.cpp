#include "content/ui_buttons.h"

#include <array>
#include <vector>

#include "content/data_file.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "shell/GUI_Controller.h"

namespace content {

namespace {

constexpr std::array<DataParam, 6> ClickParams{{
    {"op", DataType::Text},
    {"on", DataType::Text},
    {"arg", DataType::Whole},
    {"show", DataType::Text},
    {"hide", DataType::Text},
    {"page", DataType::Text},
}};

constexpr std::array<DataKind, 2> Kinds{{
    {"pages", 2, 16, {}, "pages"},
    {"click", 1, 1, ClickParams, "button name"},
}};

kvx::Ref<kvx::Object> ref_of(kvx::Engine& engine, const std::string& name) {
    kvx::Object* o = engine.find_object(name);
    return o ? o->ref() : kvx::Ref<kvx::Object>();
}

// Shows one page of its set and hides the others, in the set's order.
void show_page(const std::vector<kvx::Ref<kvx::Object>>& pages, size_t shown) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (kvx::Object* p = pages[i].get()) p->set_active(i == shown);
}

class Binder {
public:
    Binder(kvx::Engine& engine, GUI_Controller& hub, const DataFile& file)
        : engine_(engine), hub_(hub), file_(file) {}

    // Checks every line before wiring any.
    bool check() {
        for (const DataLine& line : file_.lines) {
            if (line.kind == "pages") {
                sets_.push_back(line.words);
                continue;
            }
            int actions = 0;
            for (const char* key : {"op", "show", "hide", "page"}) actions += line.has(key);
            if (actions != 1) return fail(line, "click needs one of op=, show=, hide=, page=");
            if ((line.has("on") || line.has("arg")) && !line.has("op"))
                return fail(line, "on= and arg= go with op=");
            if (line.has("page") && !set_of(line.text("page")).first)
                return fail(line, "page '" + line.text("page") + "' is in no pages line above");
        }
        return true;
    }

    void wire() {
        for (const DataLine& line : file_.lines) {
            if (line.kind != "click") continue;
            kvx::Object* object = engine_.find_object(line.word(0));
            kvx::Button* button = object ? object->get<kvx::Button>() : nullptr;
            if (!button) continue;
            if (line.has("op")) {
                kvx::Ref<kvx::Object> target = hub_.object().ref();
                if (line.has("on")) {
                    target = ref_of(engine_, line.text("on"));
                    if (!target.get())
                        engine_.log().error(
                            file_.error_at(line, "no object '" + line.text("on") + "'"));
                }
                kvx::OpArg arg;
                if (line.has("arg")) arg = static_cast<int>(line.whole("arg"));
                button->on_click(target, line.text("op"), std::move(arg));
            } else if (line.has("page")) {
                const auto [set, index] = set_of(line.text("page"));
                std::vector<kvx::Ref<kvx::Object>> pages;
                for (const std::string& name : *set) pages.push_back(ref_of(engine_, name));
                button->on_click([pages, shown = index] { show_page(pages, shown); });
            } else {
                const bool show = line.has("show");
                const kvx::Ref<kvx::Object> o =
                    ref_of(engine_, line.text(show ? "show" : "hide"));
                button->on_click([o, show] {
                    if (kvx::Object* p = o.get()) p->set_active(show);
                });
            }
        }
    }

    std::string error;

private:
    bool fail(const DataLine& line, const std::string& problem) {
        error = file_.error_at(line, problem);
        return false;
    }

    std::pair<const std::vector<std::string>*, size_t> set_of(const std::string& page) const {
        for (const std::vector<std::string>& set : sets_)
            for (size_t i = 0; i < set.size(); ++i)
                if (set[i] == page) return {&set, i};
        return {nullptr, 0};
    }

    kvx::Engine& engine_;
    GUI_Controller& hub_;
    const DataFile& file_;
    std::vector<std::vector<std::string>> sets_;
};

std::string bind_read(kvx::Engine& engine, GUI_Controller& hub, const DataFileResult& read) {
    if (!read) return read.error;
    Binder binder(engine, hub, *read.file);
    if (!binder.check()) return binder.error;
    binder.wire();
    return {};
}

}  // namespace

std::string ui_buttons_path(const kvx::AssetRoot& assets, std::string_view name) {
    return assets.dir("ui") + "/" + std::string(name) + ".buttons";
}

std::string read_buttons_problem(const kvx::AssetRoot& assets, std::string_view name) {
    return read_data_file(ui_buttons_path(assets, name), Kinds).error;
}

void bind_scene_buttons(kvx::Engine& engine, GUI_Controller& hub, std::string_view name) {
    const std::string error =
        bind_read(engine, hub, read_data_file(ui_buttons_path(engine.assets(), name), Kinds));
    if (!error.empty()) engine.log().error(error);
}

std::string bind_buttons(kvx::Engine& engine, GUI_Controller& hub, std::string_view text,
                         std::string_view file_name) {
    return bind_read(engine, hub, parse_data_file(text, file_name, Kinds));
}

}  // namespace content
