/*
 * Turns a scene's button list into handlers on the buttons the scene has made. The list is read
 * against the Kinds table, then Binder goes over it twice: check gathers the page sets and refuses
 * the whole list at the first bad line, and wire attaches the handlers in file order. check has to
 * come first, because page clicks are wired from the sets it gathered. Problems that depend on the
 * scene, such as a missing target, are logged during wiring and the remaining lines still go
 * through.
 */
#include "content/ui_buttons.h"

#include <array>
#include <optional>
#include <vector>

#include "content/data_file.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "shell/GUI_Controller.h"

namespace content {

namespace {

// No action is required by itself, since a click may carry any one of them; the rule that exactly
// one is given is left to Binder::check.
constexpr std::array<DataParam, 9> ClickParams{{
    {"op", DataType::Text},
    {"on", DataType::Text},
    {"class", DataType::Text},
    {"arg", DataType::Whole},
    {"show", DataType::Text},
    {"hide", DataType::Text},
    {"page", DataType::Text},
    {"flip", DataType::Text},
    {"none", DataType::Choice, false, "yes"},
}};

// op is required here because wire_press reads it without first asking whether the line has it.
constexpr std::array<DataParam, 4> PressParams{{
    {"op", DataType::Text, true},
    {"on", DataType::Text},
    {"class", DataType::Text},
    {"arg", DataType::Whole},
}};

// A pages line lists 2 to 16 names; the other kinds take exactly one, the button that wire looks
// up as word 0.
constexpr std::array<DataKind, 4> Kinds{{
    {"pages", 2, 16, {}, "pages"},
    {"click", 1, 1, ClickParams, "button name"},
    {"press", 1, 1, PressParams, "button name"},
    {"release", 1, 1, PressParams, "button name"},
}};

// An unknown name gives an empty ref rather than an error, so callers test get() before use.
kvx::Ref<kvx::Object> ref_of(kvx::Engine& engine, const std::string& name) {
    kvx::Object* o = engine.find_object(name);
    return o ? o->ref() : kvx::Ref<kvx::Object>();
}

// Looks at live behaviours that publish a table. It does not ask whether a behaviour is enabled,
// so one that is switched off when the list is bound still counts.
bool has_operation(const kvx::Object& object, const std::string& name) {
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<const kvx::Behaviour*>(c.get()))
            if (b->alive() && b->operations() && b->operations()->find(name)) return true;
    return false;
}

// Shows one page of its set and hides the others, in the set's order.
void show_page(const std::vector<kvx::Ref<kvx::Object>>& pages, size_t shown) {
    // An empty ref is passed over but keeps its place, so `shown` still matches the position in
    // the pages line.
    for (size_t i = 0; i < pages.size(); ++i)
        if (kvx::Object* p = pages[i].get()) p->set_active(i == shown);
}

// Lives for one bind only, so handlers must capture what they need by value and not the Binder.
// The press handler does keep a reference to the engine, which must outlive the button's handlers.
class Binder {
public:
    Binder(kvx::Engine& engine, GUI_Controller& hub, const DataFile& file)
        : engine_(engine), hub_(hub), file_(file) {}

    // Checks every line before wiring any.
    bool check() {
        for (const DataLine& line : file_.lines) {
            if (line.kind == "pages") {
                // Sets are added in file order, so a click can only name a page whose pages line
                // stands above it.
                sets_.push_back(line.words);
                continue;
            }
            if (line.kind == "click") {
                int actions = 0;
                for (const char* key : {"op", "show", "hide", "page", "flip", "none"})
                    actions += line.has(key);
                // Each key adds 0 or 1: op= together with show= gives 2, a bare click gives 0, and
                // both are refused.
                if (actions != 1)
                    return fail(line, "click needs one of op=, show=, hide=, page=, flip=, none=");
                if ((line.has("on") || line.has("class") || line.has("arg")) && !line.has("op"))
                    return fail(line, "on=, class= and arg= go with op=");
                if (line.has("page") && !set_of(line.text("page")).first)
                    return fail(line, "page '" + line.text("page") + "' is in no pages line above");
            }
            // Holds for press and release too; target_of tests class= first, so an on= beside it
            // would be ignored.
            if (line.has("on") && line.has("class"))
                return fail(line, "on= and class= both name the target: give one");
        }
        return true;
    }

    // Call only after check has returned true: wire_click dereferences the set that set_of finds
    // without testing it.
    void wire() {
        for (const DataLine& line : file_.lines) {
            if (line.kind == "pages") continue;
            kvx::Object* object = engine_.find_object(line.word(0));
            kvx::Button* button = object ? object->get<kvx::Button>() : nullptr;
            if (!button) continue;
            // A button may stand on several lines, so the behaviour is added just once.
            if (!object->get<ListedButton>()) object->add<ListedButton>();
            if (line.kind == "click")
                wire_click(line, *button);
            else
                wire_press(line, *button, line.kind == "press");
        }
    }

    std::string error;

private:
    bool fail(const DataLine& line, const std::string& problem) {
        error = file_.error_at(line, problem);
        return false;
    }

    // The first set holding the page wins: with "pages A B C", B gives that set and index 1. The
    // pointer leads into sets_, so sets_ must not grow while it is in use.
    std::pair<const std::vector<std::string>*, size_t> set_of(const std::string& page) const {
        for (const std::vector<std::string>& set : sets_)
            for (size_t i = 0; i < set.size(); ++i)
                if (set[i] == page) return {&set, i};
        return {nullptr, 0};
    }

    // The object whose operation a line calls: the hub, the object `on=` names, or the one
    // holding the first live behaviour of the class `class=` names. Nothing for a class the
    // scene has none of (the line is skipped); a missing `on=` object is an error line.
    std::optional<kvx::Ref<kvx::Object>> target_of(const DataLine& line) {
        if (line.has("class")) {
            kvx::Behaviour* b = engine_.find_behaviour(line.text("class"));
            // nullopt means skip the line without a word; an empty ref, returned below, means the
            // problem has already been logged.
            if (!b) return std::nullopt;
            return b->object_ref();
        }
        if (!line.has("on")) return hub_.object().ref();
        kvx::Ref<kvx::Object> target = ref_of(engine_, line.text("on"));
        if (!target.get())
            engine_.log().error(file_.error_at(line, "no object '" + line.text("on") + "'"));
        return target;
    }

    static kvx::OpArg arg_of(const DataLine& line) {
        if (!line.has("arg")) return {};
        return static_cast<int>(line.whole("arg"));
    }

    void wire_click(const DataLine& line, kvx::Button& button) {
        if (line.has("op")) {
            const auto target = target_of(line);
            if (target) button.on_click(*target, line.text("op"), arg_of(line));
        } else if (line.has("page")) {
            const auto [set, index] = set_of(line.text("page"));
            std::vector<kvx::Ref<kvx::Object>> pages;
            for (const std::string& name : *set) pages.push_back(ref_of(engine_, name));
            // The refs are copied into the handler because the Binder and its sets are gone by the
            // time of a click.
            button.on_click([pages, shown = index] { show_page(pages, shown); });
        } else if (line.has("flip")) {
            kvx::Object* o = engine_.find_object(line.text("flip"));
            kvx::Toggle* toggle = o ? o->get<kvx::Toggle>() : nullptr;
            if (!toggle) {
                engine_.log().error(file_.error_at(line, "no switch '" + line.text("flip") + "'"));
                return;
            }
            // The state is read at click time, so the switch turns from wherever it stands then;
            // one that is not interactable stays as it is.
            button.on_click([flip = engine_.ref(*toggle)] {
                if (kvx::Toggle* t = flip.get(); t && t->interactable) t->set_is_on(!t->is_on());
            });
        } else if (line.has("show") || line.has("hide")) {
            const bool show = line.has("show");
            const kvx::Ref<kvx::Object> o = ref_of(engine_, line.text(show ? "show" : "hide"));
            button.on_click([o, show] {
                if (kvx::Object* p = o.get()) p->set_active(show);
            });
        }
        // none=yes: listed, and does nothing.
    }

    // A press or release reaches its operation while a behaviour that has it is on; one that
    // switched itself off is passed over quietly.
    void wire_press(const DataLine& line, kvx::Button& button, bool press) {
        const auto target = target_of(line);
        if (!target || !target->get()) return;
        const std::string op = line.text("op");
        // Tested once, at binding, so a misspelt operation shows in the log at once instead of as
        // a dead button.
        if (!has_operation(*target->get(), op)) {
            engine_.log().error(file_.error_at(
                line, "'" + target->get()->name() + "' has no operation '" + op + "'"));
            return;
        }
        auto reach = [&engine = engine_, o = *target, op, arg = arg_of(line)] {
            if (kvx::Object* p = o.get()) engine.invoke_enabled(*p, op, arg);
        };
        if (press)
            button.on_press(std::move(reach));
        else
            button.on_release(std::move(reach));
    }

    kvx::Engine& engine_;
    GUI_Controller& hub_;
    const DataFile& file_;
    std::vector<std::vector<std::string>> sets_;
};

// Only read and check errors are returned. Those found while wiring go to the log, so an empty
// result does not mean that every line took effect.
std::string bind_read(kvx::Engine& engine, GUI_Controller& hub, const DataFileResult& read) {
    if (!read) return read.error;
    Binder binder(engine, hub, *read.file);
    if (!binder.check()) return binder.error;
    binder.wire();
    return {};
}

}  // namespace

void ListedButton::click() {
    if (kvx::Button* button = object().get<kvx::Button>()) button->click();
}

const kvx::OperationTable* ListedButton::operations() const {
    // One table serves all instances; being static, it outlives the call that returns its address.
    static const kvx::OperationTable table{KVX_OP(ListedButton, click)};
    return &table;
}

std::string ui_buttons_path(const kvx::AssetRoot& assets, std::string_view name) {
    return assets.dir("ui") + "/" + std::string(name) + ".buttons";
}

std::string read_buttons_problem(const kvx::AssetRoot& assets, std::string_view name) {
    // Binder::check is not run here, so a click line with two actions is reported only when the
    // list is bound.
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
