// The characters' motions: sampling every level clip of the fifteen characters (what their clip
// players do each frame), and building all fifteen figures with their clips (what a scene build
// pays for them).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/character_looks.h"
#include "content/character_models.h"
#include "platform/anim/clip.h"
#include "platform/anim/pose.h"
#include "platform/core/engine.h"

namespace {

std::vector<content::rig::ClipPtr> all_level_clips(kvx::Engine& engine) {
    content::rig::ModelKit kit(engine);
    std::vector<content::rig::ClipPtr> clips;
    for (content::CharacterModel which : content::AllCharacterModels) {
        kvx::Object& root = engine.create_object("figure");
        const content::looks::Figure figure = content::looks::build(kit, root, which);
        for (content::rig::ClipPtr& clip :
             content::looks::level_clips(figure, *content::character_model_info(which).clips))
            clips.push_back(std::move(clip));
    }
    return clips;
}

// One pose of every clip, at a time that walks through each clip's cycle.
void BM_SampleEveryLevelClip(benchmark::State& state) {
    kvx::Engine engine;
    const std::vector<content::rig::ClipPtr> clips = all_level_clips(engine);
    kvx::Pose pose;
    float t = 0.0f;
    for (auto _ : state) {
        for (const content::rig::ClipPtr& clip : clips) {
            clip->sample_wrapped(t, clip->wrap, pose);
            benchmark::DoNotOptimize(pose.parts().data());
        }
        t += 0.02f;
        if (t > 10.0f) t = 0.0f;
    }
    state.counters["clips"] = static_cast<double>(clips.size());
}
BENCHMARK(BM_SampleEveryLevelClip);

void BM_BuildEveryFigureWithClips(benchmark::State& state) {
    kvx::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.shutdown();
        state.ResumeTiming();
        benchmark::DoNotOptimize(all_level_clips(engine).size());
    }
}
BENCHMARK(BM_BuildEveryFigureWithClips)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
