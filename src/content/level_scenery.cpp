/*
 * Dresses the scenery a level file placed: one pass over the marked objects picks a handler by
 * item kind, and the handler adds figures, colliders and scripts to that object or to children
 * made under it. Figures come from one shared set built for the level's theme, which also gives
 * the children's positions. Parts are made first and then handed to the scripts as references. The
 * pass needs the placed objects and the game services object to exist already.
 */
#include "content/level_scenery.h"
#include "content/level_parts.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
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
#include "scripted/armed_figures.h"
#include "scripted/clouds.h"
#include "scripted/scenery_motion.h"
#include "scripted/scenery_switches.h"
#include "services/achievementsTrigger.h"

namespace content {
namespace {

using level_parts::child;
using level_parts::player_volume;

// Lives for a single attach() call and holds the engine and level by reference, so whatever must
// last longer has to be copied or belong to the engine's objects.
class Scenery {
public:
    Scenery(kvx::Engine& e, const LevelFile& level)
        : e_(e), level_(level), figures_(e, level.theme, figure_measures(level)) {}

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
                // Other kinds of placed things carry markers too and are passed over without an
                // error.
                default:
                    break;
            }
        }
    }

private:
    float cell() const { return level_.cell_size; }

    // The clouds' script finds its environment by the name "Env". The clouds drift along the
    // world's x from 15 to -15; each shape of the figure is a cloud, its look raised from the
    // middle of the maze at the top of its walls.
    void clouds(kvx::Object& o) {
        o.set_name("Env");
        // The middle of the maze in metres, at wall height: 10 columns and 8 rows of 3 m cells
        // give x = 15 and z = 12.
        const kvx::Vec3 over(0.5f * static_cast<float>(level_.columns) * cell(), level_.wall_height,
                             0.5f * static_cast<float>(level_.rows) * cell());
        const bool cemetery = figures_.cemetery();
        EnvironmentScript& env = o.add<EnvironmentScript>();
        const FigureFile& clouds = figures_.figure("clouds");
        for (const FigurePiece& piece : clouds.pieces) {
            if (piece.kind != FigurePiece::Kind::Shape) continue;
            // Converted to metres before the shift, because `over` is already in metres.
            FigurePiece look = figures_.in_metres(clouds, piece);
            look.at += over;
            // Captures copies and not `this`: the script keeps these functions after the Scenery
            // that made them is gone.
            env.clouds.push_back([look, cemetery](kvx::Engine&, kvx::Object& cloud) {
                cloud.set_name("Cloud");
                cloud.add<kvx::KinematicBody>();
                // The map view finds clouds by this component and hides the shapes on the same
                // object, so the two must stay together.
                cloud.add<CloudScript>();
                put_piece(cloud, look, look.colour, cemetery);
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
            // An unknown style costs one log line: the object gets no look or script here, and the
            // pass goes on to the next one.
            e_.log().error("Level scenery: prop " + o.name() + " has an unknown style \"" + style +
                           "\"");
        }
    }

    // A weapon stand: a pedestal with a turning disc on which three of the game's weapons lie
    // round the rim, on the disc's mounts. The disc turns on its own; a drag on the screen gives
    // the stand a spin.
    void guns(kvx::Object& o) {
        figures_.dress(o, "gun_stand");
        // The disc is a child of its own so that it can turn while the pedestal, dressed on `o`,
        // stands still.
        kvx::Object& rack = child(e_, "gunObj", o, figures_.origin("gun_disc"));
        figures_.dress(rack, "gun_disc");
        const content::Weapon laid[] = {content::Weapon::Rifle, content::Weapon::Shotgun,
                                        content::Weapon::Gun};
        const std::vector<FigureMount>& mounts = figures_.figure("gun_disc").mounts;
        // The shorter list decides: two mounts take the rifle and the shotgun, while five mounts
        // still get three weapons.
        for (size_t i = 0; i < std::min(mounts.size(), std::size(laid)); ++i) {
            kvx::Object& post =
                child(e_, o.name() + "_Post" + std::to_string(i + 1), rack, mounts[i].at);
            // The post takes the mount's place and turn, so the weapon's hold below is an offset
            // in the turned space. Being under the rack, both go round with the disc.
            post.set_local_euler(mounts[i].turn);
            const content::WeaponInfo& info = content::weapon_info(laid[i]);
            kvx::Object& weapon = content::build_weapon(
                e_, &post, laid[i], o.name() + "_" + std::string(info.behaviour));
            weapon.set_local_position(mounts[i].hold);
        }
        o.add<rotateGuns>().gunObj = rack.ref();
        o.add<SpinLogic>();
    }

    // A strongbox against the corridor's end, its door on a hinge driven by an animator, and
    // the gold bar it held.
    void safe(kvx::Object& o) {
        figures_.dress(o, "safe");
        fit_collider(o, "safe");
        // The child's origin is the hinge, so turning the child swings the door about that point.
        kvx::Object& door = child(e_, "safeDoor", o, figures_.origin("safe_door"));
        figures_.dress(door, "safe_door");
        // Put on the safe itself and not on the door, so the bar stays where it is when the door
        // swings.
        figures_.dress(o, "gold_bar");
        kvx::Animator& animator = door.add<kvx::Animator>();
        // The state carries the same name as the clip that door_clip() builds; change both
        // together.
        animator.add_state(animDoorVault::kClip, door_clip("safe_door"), false);
        door.add<vaulttest>();
    }

    // A solid box round the figure's first shape.
    kvx::Collider& fit_collider(kvx::Object& o, std::string_view figure) {
        // Only the first shape counts, so the order of pieces in the figure decides what is solid.
        // Its size is a full one and is halved here: 2 x 1 x 0.4 becomes 1 x 0.5 x 0.2.
        const FigurePiece body = figures_.first_shape(figure);
        return kvx::add_box_collider(o, 0.5f * body.size, body.at);
    }

    std::shared_ptr<const kvx::AnimationClip> door_clip(std::string_view figure) {
        return figure_clip(figures_.figure(figure), animDoorVault::kClip);
    }

    // The alarm's lamp hangs from the top of the wall.
    void alarm(kvx::Object& o, float speed) {
        // The figure's origin is measured from the top of the wall: with walls of 3 m, an origin
        // at y = -0.2 hangs the lamp at 2.8.
        kvx::Object& spot =
            child(e_, "spotAlarm", o,
                  kvx::Vec3(0.0f, level_.wall_height, 0.0f) + figures_.origin("alarm"));
        figures_.dress(spot, "alarm");
        alarmLight& a = o.add<alarmLight>();
        a.spotAlarm = spot.ref();
        a.valueAlarm = speed;
    }

    void vault_door(kvx::Object& o) {
        kvx::Object& door = child(e_, "vaultDoor", o, figures_.origin("vault_door"));
        figures_.dress(door, "vault_door");
        // The collider goes on the door's child, beside the figure it is measured from, so the
        // figure's origin moves both alike. The script on `o` reaches it through the reference set
        // below.
        kvx::Collider& block = fit_collider(door, "vault_door");
        kvx::ClipPlayer& player = door.add<kvx::ClipPlayer>();
        player.add_clip(door_clip("vault_door"));
        animDoorVault& v = o.add<animDoorVault>();
        v.vaultDoor = e_.ref(player);
        v.boxCollDoor = e_.ref(block);
    }

    void god_ray(kvx::Object& o) {
        // Half a cell each way makes the trigger fill the cell: 1.5 m for a cell of 3 m. It sits
        // on `o`, the same object as the script, while the rays are a separate child.
        player_volume(o, 0.5f * cell(), level_.wall_height);
        kvx::Object& rays = child(e_, "godsRays", o, figures_.origin("god_ray"));
        figures_.dress(rays, "god_ray");
        o.add<turnOffGodRay>().godsRays = rays.ref();
    }

    void particle(kvx::Object& o) {
        player_volume(o, 0.5f * cell(), level_.wall_height);
        // Made inactive, unlike the god rays, so the dust does not show until something activates
        // this child.
        kvx::Object& effect = child(e_, "particleObject", o, figures_.origin("dust"), false);
        figures_.dress(effect, "dust");
        o.add<turnOnParticle>().particleObject = effect.ref();
    }

    // A special place: its trigger is known by its object's name, and tells the level's game
    // services object when the player reaches it.
    void achievement(kvx::Object& o, const std::string& place) {
        o.set_name("achievementTrig_" + place);
        player_volume(o, 0.5f * cell(), level_.wall_height);
        achievementsTrigger& t = o.add<achievementsTrigger>();
        // Found by name, so the services object must be made before the level; build_level_scene
        // keeps that order. If it is not found, the trigger still stands but its reference stays
        // unset.
        if (kvx::Object* services = e_.find_object("GPautentication"))
            t._GPautentication_ach = services->ref();
        else
            e_.log().error("Level scenery: no GPautentication for " + o.name());
    }

    kvx::Engine& e_;
    const LevelFile& level_;
    // One set serves the whole pass, so the looks share the level's theme and measures.
    LevelFigures figures_;
};

}  // namespace

// The Scenery is a temporary, gone when this returns; the objects and components it made stay with
// the engine.
void attach_level_scenery(kvx::Engine& engine, const LevelFile& level) {
    Scenery(engine, level).attach();
}

}  // namespace content
