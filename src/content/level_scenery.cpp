#include "content/level_scenery.h"
#include "content/level_parts.h"

#include <memory>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "content/level_marker.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/kinematic_body.h"
#include "platform/render/light.h"
#include "platform/render/particles.h"
#include "platform/render/shape.h"
#include "scripted/armed_figures.h"
#include "scripted/clouds.h"
#include "scripted/scenery_motion.h"
#include "scripted/scenery_switches.h"

namespace content {
namespace {

using level_parts::child;
using level_parts::player_volume;
using level_parts::shape;

// The vault door swinging open a quarter turn about its hinge over two seconds.
std::shared_ptr<const kvx::AnimationClip> door_clip() {
    auto clip = std::make_shared<kvx::AnimationClip>();
    clip->name = animDoorVault::kClip;
    clip->length = 2.0f;
    clip->wrap = kvx::WrapMode::Once;
    clip->track("").key_euler(0.0f, {0.0f, 0.0f, 0.0f}).key_euler(2.0f, {0.0f, -95.0f, 0.0f});
    return clip;
}

class Scenery {
public:
    Scenery(kvx::Engine& e, const LevelFile& level) : e_(e), level_(level) {}

    void attach() {
        for (auto [o, marker] : level_parts::placed_markers(e_)) {
            const PlacedItem& item = marker->item;
            switch (marker->kind()) {
                case ItemKind::Clouds:
                    clouds(*o);
                    break;
                case ItemKind::Prop:
                    prop(*o, item.text("style"));
                    break;
                case ItemKind::AlarmLight:
                    alarm(*o, item.number("speed", 1.0f));
                    break;
                case ItemKind::VaultDoor:
                    vault_door(*o);
                    break;
                case ItemKind::GodRay:
                    god_ray(*o);
                    break;
                case ItemKind::Particle:
                    particle(*o);
                    break;
                default:
                    break;
            }
        }
    }

private:
    float cell() const { return level_.cell_size; }

    // The clouds' script finds its environment by the name "Env". The clouds drift along the
    // world's x from 15 to -15; their look is raised over the middle of the maze.
    void clouds(kvx::Object& o) {
        o.set_name("Env");
        const kvx::Vec3 over(0.5f * static_cast<float>(level_.columns) * cell(),
                             level_.wall_height + 9.0f,
                             0.5f * static_cast<float>(level_.rows) * cell());
        EnvironmentScript& env = o.add<EnvironmentScript>();
        for (int i = 0; i < EnvironmentScript::kCloudCount; ++i) {
            const float size = 2.0f + 0.6f * static_cast<float>(i);
            const float depth = (static_cast<float>(i % 3) - 1.0f) * 0.3f * over.z;
            env.clouds.push_back([over, size, depth](kvx::Engine&, kvx::Object& cloud) {
                cloud.set_name("Cloud");
                cloud.add<kvx::KinematicBody>();
                cloud.add<CloudScript>();
                kvx::Shape& s = cloud.add<kvx::Shape>();
                s.shape = kvx::ShapeKind::Sphere;
                s.size = {2.2f * size, 0.8f * size, 1.4f * size};
                s.colour = {1.0f, 1.0f, 1.0f, 0.9f};
                s.offset = {over.x, over.y, over.z + depth};
                s.lit = false;
                s.casts_shadow = false;  // sky, not the maze's
            });
        }
    }

    void prop(kvx::Object& o, const std::string& style) {
        const kvx::Vec4 steel{0.6f, 0.62f, 0.66f, 1.0f};
        if (style == "wrench") {
            shape(o, kvx::ShapeKind::Box, {0.2f, 0.1f, 1.2f}, steel, {0.0f, 1.2f, 0.0f});
            o.add<rotateWrench>();
        } else if (style == "guns") {
            // The rack turns on its own; a drag on the screen gives the whole stand a spin.
            shape(o, kvx::ShapeKind::Cylinder, {1.0f, 0.1f, 1.0f}, {0.3f, 0.25f, 0.2f, 1.0f},
                  {0.0f, 0.05f, 0.0f});
            kvx::Object& rack = child(e_, "gunObj", o, kvx::Vec3(0.0f));
            shape(rack, kvx::ShapeKind::Box, {0.15f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.22f, 1.0f},
                  {0.0f, 0.9f, 0.0f});
            shape(rack, kvx::ShapeKind::Box, {1.0f, 0.2f, 0.15f}, {0.2f, 0.2f, 0.22f, 1.0f},
                  {0.0f, 1.2f, 0.0f});
            o.add<rotateGuns>().gunObj = rack.ref();
            o.add<SpinLogic>();
        } else if (style == "safe") {
            safe(o);
        } else if (style == "bob") {
            shape(o, kvx::ShapeKind::Sphere, kvx::Vec3(0.5f), {0.95f, 0.8f, 0.2f, 1.0f},
                  {0.0f, 0.6f, 0.0f})
                .emission = 0.4f;
            o.add<movePlay>();
        } else {
            e_.log().error("Level scenery: prop " + o.name() + " has an unknown style \"" + style +
                           "\"");
        }
    }

    // A strongbox against the corridor's end, its door on a hinge driven by an animator.
    void safe(kvx::Object& o) {
        const kvx::Vec4 iron{0.28f, 0.3f, 0.32f, 1.0f};
        const kvx::Vec3 box(0.9f, 1.0f, 0.8f);
        shape(o, kvx::ShapeKind::Box, box, iron, {0.0f, 0.5f * box.y, 0.0f});
        kvx::add_box_collider(o, 0.5f * box, {0.0f, 0.5f * box.y, 0.0f});
        kvx::Object& door = child(e_, "safeDoor", o, {-0.5f * box.x, 0.0f, 0.5f * box.z + 0.03f});
        shape(door, kvx::ShapeKind::Box, {box.x, box.y * 0.9f, 0.06f}, {0.45f, 0.47f, 0.5f, 1.0f},
              {0.5f * box.x, 0.5f * box.y, 0.0f});
        shape(door, kvx::ShapeKind::Cylinder, {0.22f, 0.05f, 0.22f}, {0.8f, 0.7f, 0.3f, 1.0f},
              {0.7f * box.x, 0.55f * box.y, 0.04f},
              glm::angleAxis(glm::radians(90.0f), kvx::Vec3(1, 0, 0)));
        // What it held: a gold bar glinting inside.
        shape(o, kvx::ShapeKind::Box, {0.4f, 0.12f, 0.2f}, {1.0f, 0.8f, 0.2f, 1.0f},
              {0.0f, 0.3f, 0.0f})
            .emission = 0.5f;
        kvx::Animator& animator = door.add<kvx::Animator>();
        animator.add_state(animDoorVault::kClip, door_clip(), false);
        door.add<vaulttest>();
    }

    void alarm(kvx::Object& o, float speed) {
        kvx::Object& spot = child(e_, "spotAlarm", o, {0.0f, level_.wall_height - 0.4f, 0.0f});
        kvx::Light& light = spot.add<kvx::Light>();
        light.type = kvx::Light::Type::Point;
        light.colour = {1.0f, 0.15f, 0.1f};
        light.range = 2.5f * cell();
        light.intensity = 0.0f;
        shape(spot, kvx::ShapeKind::Sphere, kvx::Vec3(0.3f), {1.0f, 0.2f, 0.1f, 1.0f}).emission =
            0.8f;
        alarmLight& a = o.add<alarmLight>();
        a.spotAlarm = spot.ref();
        a.valueAlarm = speed;
    }

    void vault_door(kvx::Object& o) {
        // The hinge on the cell's west side; the door spans the cell.
        kvx::Object& door = child(e_, "vaultDoor", o, {-0.5f * cell(), 0.0f, 0.0f});
        const kvx::Vec3 slab(0.25f, level_.wall_height, cell());
        shape(door, kvx::ShapeKind::Box, slab, {0.5f, 0.5f, 0.55f, 1.0f},
              {0.0f, 0.5f * slab.y, 0.5f * slab.z});
        kvx::Collider& block =
            kvx::add_box_collider(door, 0.5f * slab, {0.0f, 0.5f * slab.y, 0.5f * slab.z});
        kvx::ClipPlayer& player = door.add<kvx::ClipPlayer>();
        player.add_clip(door_clip());
        animDoorVault& v = o.add<animDoorVault>();
        v.vaultDoor = e_.ref(player);
        v.boxCollDoor = e_.ref(block);
    }

    void god_ray(kvx::Object& o) {
        player_volume(o, 0.5f * cell(), level_.wall_height);
        kvx::Object& rays = child(e_, "godsRays", o, kvx::Vec3(0.0f));
        kvx::Shape& beam = shape(
            rays, kvx::ShapeKind::Cone, {0.9f * cell(), level_.wall_height + 3.0f, 0.9f * cell()},
            {1.0f, 0.95f, 0.7f, 0.25f}, {0.0f, 0.5f * (level_.wall_height + 3.0f), 0.0f});
        beam.lit = false;
        beam.emission = 1.0f;
        beam.additive = true;  // light, not matter: it never reads as a solid in the dark
        kvx::ParticleEmitter& motes = rays.add<kvx::ParticleEmitter>();
        motes.look = kvx::ParticleEmitter::Look::Rays;
        motes.loop = true;
        motes.rate = 6.0f;
        motes.speed = 0.3f;
        o.add<turnOffGodRay>().godsRays = rays.ref();
    }

    void particle(kvx::Object& o) {
        player_volume(o, 0.5f * cell(), level_.wall_height);
        kvx::Object& effect = child(e_, "particleObject", o, {0.0f, 0.5f, 0.0f}, false);
        kvx::ParticleEmitter& p = effect.add<kvx::ParticleEmitter>();
        p.look = kvx::ParticleEmitter::Look::Dust;
        p.burst = 40;
        p.lifetime = 1.5f;
        p.speed = 1.5f;
        o.add<turnOnParticle>().particleObject = effect.ref();
    }

    kvx::Engine& e_;
    const LevelFile& level_;
};

}  // namespace

void attach_level_scenery(kvx::Engine& engine, const LevelFile& level) {
    Scenery(engine, level).attach();
}

}  // namespace content
