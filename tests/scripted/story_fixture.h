#pragma once

// A small scene for the tutorial, cutscene and enemy behaviours: built by the test, run at a fixed
// 60 frames a second, with a stand-in player whose controller counts MoveStop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "support/memory_app.h"
#include "support/scene_queries.h"

namespace story_test {

// The player's controller as the triggers see it: it only counts the stops it is asked for.
class StopCounter : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(StopCounter)
    int stops = 0;
    void MoveStop() { ++stops; }
    const kvx::OperationTable* operations() const override {
        static const kvx::OperationTable table{KVX_OP(StopCounter, MoveStop)};
        return &table;
    }
};

class StoryTest : public ::testing::Test, public test_support::SceneQueries<StoryTest> {
    friend class test_support::SceneQueries<StoryTest>;

protected:
    static constexpr double kFrame = 1.0 / 60.0;

    kvx3::GameApp app{test_support::memory_options()};
    std::function<void(kvx::Engine&)> build;

    ~StoryTest() override { app.engine().shutdown(); }
    kvx::Engine& engine() { return app.engine(); }
    kvx::Store& store() { return app.store(); }

    // Builds the scene (with the stand-in player first) as scene `index` and runs its first frame.
    void enter(std::function<void(kvx::Engine&)> scene, int index = 1) {
        build = std::move(scene);
        engine().scenes().add(index, "story_scene_" + std::to_string(index),
                              [this](kvx::Engine& e) {
                                  kvx::Object& player = e.create_object("Player");
                                  player.set_tag("Player");
                                  player.add<StopCounter>();
                                  if (build) build(e);
                              });
        ASSERT_TRUE(engine().load_now(index));
        frames(1);
    }
    // The same scene again, as a later load.
    void reload(int index = 1) {
        ASSERT_TRUE(engine().load_now(index));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    kvx::Object& player() { return *find("Player"); }
    int stops() { return player().get<StopCounter>()->stops; }

    // A collider of `tag` entering or leaving the object's trigger volume.
    void touch(std::string_view name, std::string tag = "Player", bool enter = true) {
        kvx::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        kvx::Object& other = tag == "Player" ? player() : engine().create_object("Other_" + tag);
        engine().dispatch_trigger(*o, kvx::TriggerContact{other.ref(), {}, tag}, enter);
    }
    void leave(std::string_view name, std::string tag = "Player") {
        touch(name, std::move(tag), false);
    }

    bool has(std::string_view key) { return store().has_key(key); }
    std::string value(std::string_view key) { return store().get_string(key); }

    kvx::Object& make(kvx::Engine& e, std::string name, bool active = true) {
        kvx::Object& o = e.create_object(std::move(name));
        o.set_active(active);
        return o;
    }
    kvx::Ref<kvx::Object> ref(std::string_view name) {
        kvx::Object* o = find(name);
        return o ? o->ref() : kvx::Ref<kvx::Object>();
    }
};

}  // namespace story_test
