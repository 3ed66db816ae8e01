// A model (root "Model", parts "Arm" and "Hand" under it) in a headless engine, stepped by frames
// of 1/64 s so times add up exactly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/anim/clip.h"
#include "platform/core/engine.h"

namespace anim_test {

inline constexpr double kFrame = 1.0 / 64.0;

// A clip that moves one part's local position in a straight line between two points.
inline std::shared_ptr<const kvx::AnimationClip> slide(const std::string& name, float length,
                                                       kvx::WrapMode wrap, kvx::Vec3 from,
                                                       kvx::Vec3 to,
                                                       const std::string& part = "Arm") {
    kvx::AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrap = wrap;
    c.track(part).key_position(0.0f, from).key_position(length, to);
    return std::make_shared<const kvx::AnimationClip>(std::move(c));
}

// A clip that holds one part at a point.
inline std::shared_ptr<const kvx::AnimationClip> hold(const std::string& name, float length,
                                                      kvx::WrapMode wrap, kvx::Vec3 at,
                                                      const std::string& part = "Arm") {
    return slide(name, length, wrap, at, at, part);
}

struct ModelFixture : ::testing::Test {
    kvx::Engine engine;
    kvx::Object* model = nullptr;
    kvx::Object* arm = nullptr;
    kvx::Object* hand = nullptr;

    void SetUp() override {
        model = &engine.create_object("Model");
        arm = &engine.create_object("Arm", model);
        hand = &engine.create_object("Hand", arm);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    size_t error_lines() {
        const auto& lines = engine.log().lines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& l) {
            return l.level == kvx::Log::Level::Error;
        }));
    }
};

}  // namespace anim_test
