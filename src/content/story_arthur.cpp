// The level story's Arthur: his figure and run, his panels, and the siren mountain with his
// dynamite run of the boss level.
#include "content/story_builder.h"

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "audio/playAudioAtPoint.h"
#include "content/story_figures.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "scripted/arthur.h"
#include "scripted/enemy_spawners.h"

namespace content::story {

namespace {

constexpr float kArthurSpeed = 4.0f;

}  // namespace

// Arthur at `from`, running towards `to`; hidden until his scene brings him.
Builder::ArthurRig Builder::arthur(const Vec3& from, const Vec3& to, bool with_dynamite) {
    Object& target = e_.create_object("ArthurTarget");
    target.set_position(to);
    Object& root = e_.create_object("arthurObj");
    root.set_position(from);
    root.set_rotation(
        kvx::look_rotation(glm::length(to - from) > 0.01f ? to - from : Vec3(0, 0, 1)));
    Object& body = e_.create_object("ArthurObjectLvl5", &root);
    kvx::ClipPlayer& clips = root.add<kvx::ClipPlayer>();
    build_arthur_figure(e_, body, clips);
    Object& rifle = e_.create_object("ArthurRifleHandLvl5", &body);
    figures_.dress(rifle, "arthur_rifle");
    root.add<kvx::AudioSource>().spatial = true;
    arthurRun& run = root.add<arthurRun>();
    run.ArthurTarget = target.ref();
    run.speedTowardsTarget = kArthurSpeed;
    run.animArthur = e_.ref(clips);
    run.runSoundArthur = kvx::load_clip(e_, "footsteps.ogg");
    run.ArthurObjectLvl5 = body.ref();
    run.ArthurRifleHandLvl5 = rifle.ref();
    if (with_dynamite) {
        // He carries the dynamite in, lays it at his marker and takes up the rifle.
        rifle.set_active(false);
        Object& in_hand = e_.create_object("ArthurDynamitesHandLvl5", &body);
        figures_.dress(in_hand, "arthur_dynamite_hand");
        run.ArthurDynamitesHandLvl5 = in_hand.ref();
        kvx::add_sphere_collider(root, 0.5f, {0.0f, 0.9f, 0.0f}).is_trigger = true;
    }
    root.set_active(false);
    return {root.ref(), e_.ref(run)};
}

// Arthur two cells along the longest corridor from the cutscene, running to its end.
Builder::ArthurRig Builder::arthur_near(const PlacedItem& item) {
    const auto run = longest_corridor(level_, item.column, item.row);
    const size_t start = std::min<size_t>(2, run.size() - 1);
    const Vec3 from = centre(run[start]);
    Vec3 to = centre(run.back());
    if (run.size() <= 3) to = from + (from - centre(run.front()));  // a short corridor: on
    return arthur(from, to, false);
}

void Builder::siren(Object& o) {
    // This trigger sounds the siren itself.
    if (auto* plain = o.get<playAudioAtPoint>()) plain->set_enabled(false);
    turnArkhanMountain& m = o.add<turnArkhanMountain>();
    if (auto* source = o.get<kvx::AudioSource>()) {
        m.audioSourceSiren = e_.ref(*source);
        m.Siren = source->clip;
    } else {
        m.Siren = kvx::load_clip(e_, "siren.ogg");
    }
    if (!o.get<kvx::Collider>()) cell_volume(o);
    // Beyond the north wall, so it rises over the maze without standing in a corridor.
    Object& mountain = e_.create_object("arkhanMountain");
    const float width = static_cast<float>(level_.columns) * cell();
    const float depth = static_cast<float>(level_.rows) * cell();
    mountain.set_position({0.5f * width, 0.0f, depth + 4.0f * cell()});
    figures_.dress(mountain, "arkhan_mountain");
    mountain.set_active(false);
    m.arkhanMountain = mountain.ref();
    const LevelMarker* lm = o.get<LevelMarker>();
    const auto run = longest_corridor(level_, lm->column(), lm->row());
    if (marker(ItemKind::Cutscene, "level", "5")) arthur_with_dynamite(o, run);
}

void Builder::arthur_with_dynamite(Object& siren, const std::vector<std::pair<int, int>>& run) {
    const size_t n = run.size();
    const Vec3 from = centre(run[std::min<size_t>(1, n - 1)]);
    const Vec3 lay = n >= 3 ? centre(run[n - 2]) : from + Vec3(cell(), 0, 0);
    const Vec3 truck_at = n >= 3 ? centre(run[n - 1]) : lay + Vec3(cell(), 0, 0);
    ArthurRig a = arthur(from, lay, true);
    arthurRun* runner = a.run.get();

    Object& mark = e_.create_object("arthurMarker");
    mark.set_tag("arthur");
    mark.set_position(lay);
    level_parts::player_volume(mark, 0.4f, 2.0f);
    Object& laid = e_.create_object("ArthurDynamitesLvl5");
    laid.set_position(lay);
    figures_.dress(laid, "arthur_dynamite_laid");
    laid.set_active(false);
    runner->ArthurDynamitesLvl5 = laid.ref();

    Object& truck = e_.create_object("arthurTruck");
    truck.set_tag("arthurtruck");
    truck.set_position(truck_at);
    figures_.dress(truck, "arthur_truck");
    level_parts::player_volume(truck, 0.5f, 2.0f);
    runner->ArthurTargetTruck = truck.ref();

    Object& spawn = e_.create_object("spawnArthurlvl5");
    spawn.set_position(siren.position());
    cell_volume(spawn);
    spawnArthurlvl5& s = spawn.add<spawnArthurlvl5>();
    s.arthurToSpawn = a.root;
    s._arthurRun = a.run;
}

}  // namespace content::story
