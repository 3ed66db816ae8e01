#include "content/level_scenery.h"
#include "content/level_parts.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/level_figures.h"
#include "content/level_file.h"
#include "content/level_marker.h"
#include "content/weapon_models.h"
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
#include "services/achievementsTrigger.h"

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
    Scenery(kvx::Engine& e, const LevelFile& level)
        : e_(e), level_(level), figures_(e, level.theme) {}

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
                case ItemKind::Achievement:
                    achievement(*o, item.text("place"));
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
        if (style == "wrench") {
            figures_.dress(o, "wrench");
            o.add<rotateWrench>();
        } else if (style == "guns") {
            guns(o);
        } else if (style == "safe") {
            safe(o);
        } else if (style == "bob") {
            figures_.dress(o, "bob");
            o.add<movePlay>();
        } else {
            e_.log().error("Level scenery: prop " + o.name() + " has an unknown style \"" + style +
                           "\"");
        }
    }

    // A weapon stand: a pedestal with a turning disc on which three of the game's weapons lie
    // round the rim. The disc turns on its own; a drag on the screen gives the stand a spin.
    void guns(kvx::Object& o) {
        constexpr float kStand = 0.8f;  // the top of gun_stand.figure's column
        figures_.dress(o, "gun_stand");
        kvx::Object& rack = child(e_, "gunObj", o, {0.0f, kStand, 0.0f});
        figures_.dress(rack, "gun_disc");
        const content::Weapon laid[] = {content::Weapon::Rifle, content::Weapon::Shotgun,
                                        content::Weapon::Gun};
        for (int i = 0; i < 3; ++i) {
            const float a = glm::radians(120.0f * static_cast<float>(i));
            kvx::Object& post = child(e_, o.name() + "_Post" + std::to_string(i + 1), rack,
                                      {0.33f * std::sin(a), 0.03f, 0.33f * std::cos(a)});
            // Muzzles along the rim, so each weapon shows its side as the disc turns.
            post.set_local_euler({0.0f, glm::degrees(a) + 90.0f, 0.0f});
            const content::WeaponInfo& info = content::weapon_info(laid[i]);
            kvx::Object& weapon = content::build_weapon(
                e_, &post, laid[i], o.name() + "_" + std::string(info.behaviour));
            weapon.set_local_position({0.0f, 0.1f, -0.05f});
        }
        o.add<rotateGuns>().gunObj = rack.ref();
        o.add<SpinLogic>();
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
        // A soft column of light down into the corridor, a brighter core inside a wider haze.
        // It stops at the top of the walls: above them it would stand in the sky like a spike.
        const float h = level_.wall_height;
        for (const auto& [width, alpha] : {std::pair{0.75f, 0.10f}, std::pair{0.45f, 0.14f}}) {
            kvx::Shape& beam =
                shape(rays, kvx::ShapeKind::Cylinder, {width * cell(), h, width * cell()},
                      {1.0f, 0.95f, 0.7f, alpha}, {0.0f, 0.5f * h, 0.0f});
            beam.lit = false;
            beam.emission = 1.0f;
            beam.additive = true;  // light, not matter: it never reads as a solid in the dark
        }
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

    // A special place: its trigger is known by its object's name, and tells the level's game
    // services object when the player reaches it.
    void achievement(kvx::Object& o, const std::string& place) {
        o.set_name("achievementTrig_" + place);
        player_volume(o, 0.5f * cell(), level_.wall_height);
        achievementsTrigger& t = o.add<achievementsTrigger>();
        if (kvx::Object* services = e_.find_object("GPautentication"))
            t._GPautentication_ach = services->ref();
        else
            e_.log().error("Level scenery: no GPautentication for " + o.name());
    }

    kvx::Engine& e_;
    const LevelFile& level_;
    LevelFigures figures_;
};

}  // namespace

void attach_level_scenery(kvx::Engine& engine, const LevelFile& level) {
    Scenery(engine, level).attach();
}

}  // namespace content
