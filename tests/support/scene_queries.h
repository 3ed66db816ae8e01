#pragma once

// Looking things up in the scene a fixture runs: objects by name, their flags and texts, and the
// error lines of the developer log. A fixture mixes it in and provides `engine()`.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace test_support {

template <class Fixture>
class SceneQueries {
public:
    kvx::Object* find(std::string_view name) { return engine().find_object(name); }
    bool exists(std::string_view name) { return find(name) != nullptr; }
    bool active(std::string_view name) {
        kvx::Object* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->active_self();
    }
    std::string text(std::string_view name) {
        kvx::Object* o = find(name);
        kvx::Text* t = o ? o->get<kvx::Text>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return t ? t->text : std::string();
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : engine().log().lines())
            if (l.level == kvx::Log::Level::Error) out.push_back(l.text);
        return out;
    }

private:
    kvx::Engine& engine() { return static_cast<Fixture*>(this)->engine(); }
};

}  // namespace test_support
