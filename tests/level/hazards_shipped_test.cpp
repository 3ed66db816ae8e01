// The shipped levels give every trap, enemy and piece of scenery their file places its behaviour,
// wired, and the levels then run without a fault from them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "content/level_marker.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "level/destroyGoldbars.h"
#include "level/dynamiteScript.h"
#include "level/enemy_hazards.h"
#include "level/ground_traps.h"
#include "platform/anim/camera_path.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera_filters.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "scripted/clouds.h"
#include "scripted/scenery_motion.h"
#include "scripted/scenery_switches.h"
#include "support/memory_app.h"

namespace {

using content::ItemKind;

// Loads shipped levels in a complete app and checks that hazards and scenery arrive with their
// behaviours wired. Consent is stored and the scenes are registered before the app starts. For
// each scene the test runs one frame, passes live objects with a relevant LevelMarker to check(),
// which returns an empty string or names what is missing, and then plays on for six seconds before
// it reads the cloud count and the log. The kinds met are gathered across the scenes and compared
// at the end.
class ShippedHazardsTest : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options()};

    ShippedHazardsTest() {
        app.store().set_string(keys::GDPR_Accept, "gacc");
        content::register_level_scenes(app.engine(), content::default_levels_dir());
        app.start();
    }
    // Shuts the engine down while the app member still exists; members are destroyed after this
    // body.
    ~ShippedHazardsTest() override { app.engine().shutdown(); }

    kvx::Engine& engine() { return app.engine(); }

    // Whether the marker's object carries the behaviour of its kind, with its fields wired.
    static std::string check(const kvx::Object& o, const content::LevelMarker& m) {
        // The object's name leads the message, so a failure points to one object among the many in
        // a level.
        auto missing = [&](const char* what) { return o.name() + ": " + what; };
        switch (m.kind()) {
            case ItemKind::Mine: {
                const landMine* b = o.get<landMine>();
                // The null test on the behaviour comes first here and in the cases below, because
                // the field reads after it depend on it.
                if (!b || !b->landmineObject || !b->_CamF_earthquake) return missing("landMine");
                break;
            }
            case ItemKind::Ice: {
                // The ice must still be hidden at this point. check() runs one frame after
                // loading, before the ice comes, so an active ice1 counts as wrongly set up.
                const iceGroundOn* b = o.get<iceGroundOn>();
                if (!b || !b->ice1 || !b->ice5 || b->ice1->active_self())
                    return missing("iceGroundOn");
                break;
            }
            case ItemKind::Trapdoor:
                if (!o.get<zapadnia>()) return missing("zapadnia");
                break;
            case ItemKind::Dynamite: {
                const dynamiteScript* b = o.get<dynamiteScript>();
                if (!b || !b->_DestroyDynamite || !b->dynamiteObj || !b->particleObj ||
                    !b->infoGraf || !b->canvasDyna || !b->boxColl)
                    return missing("dynamiteScript");
                break;
            }
            case ItemKind::ShootEnemy: {
                const ShootEnemyOneShot* b = o.get<ShootEnemyOneShot>();
                if (!b || !b->fireMuzzle || !b->bulletImpact) return missing("ShootEnemyOneShot");
                // Whatever the enemy is called, what the tap hits is its body "enemy_1shot".
                const enemyFallAnimation* fall = o.get<enemyFallAnimation>();
                // The collider must sit on a direct child of this very enemy. A tap wired to
                // another enemy's body would have the right name but fail the parent test.
                if (!fall || !fall->hitCollider ||
                    fall->hitCollider->object().name() != ShootEnemyOneShot::kTargetName ||
                    fall->hitCollider->object().parent() != &o)
                    return missing("enemyFallAnimation");
                break;
            }
            case ItemKind::EnemyZoom: {
                const enemyCameraZoom* b = o.get<enemyCameraZoom>();
                // The path object has to carry a CameraPath and start inactive. Its pointer is
                // tested before it is followed.
                if (!b || !b->CameraPath_enemy || !b->OnScreenGUI2 || !b->CamF_zoom_enemy ||
                    !b->CameraPath_enemy->get<kvx::CameraPath>() ||
                    b->CameraPath_enemy->active_self())
                    return missing("enemyCameraZoom");
                break;
            }
            case ItemKind::Clouds: {
                const EnvironmentScript* b = o.get<EnvironmentScript>();
                // The name matters as well: the test later looks up "Env" to decide whether to
                // count clouds.
                if (!b || o.name() != "Env" || b->clouds.size() != 6)
                    return missing("EnvironmentScript");
                break;
            }
            case ItemKind::Prop: {
                const std::string style = m.item.text("style");
                // Three styles need a behaviour of their own; a prop of another style passes
                // without one.
                if ((style == "wrench" && !o.get<rotateWrench>()) ||
                    (style == "guns" && !o.get<SpinLogic>()) ||
                    (style == "bob" && !o.get<movePlay>()))
                    return missing("prop behaviour");
                break;
            }
            case ItemKind::AlarmLight: {
                const alarmLight* b = o.get<alarmLight>();
                if (!b || !b->spotAlarm) return missing("alarmLight");
                break;
            }
            case ItemKind::VaultDoor: {
                const animDoorVault* b = o.get<animDoorVault>();
                if (!b || !b->vaultDoor || !b->boxCollDoor) return missing("animDoorVault");
                break;
            }
            case ItemKind::GodRay: {
                const turnOffGodRay* b = o.get<turnOffGodRay>();
                // The collider is looked for on the marker's own object, beside the behaviour, and
                // the Particle case does the same.
                if (!b || !b->godsRays || !o.get<kvx::Collider>()) return missing("turnOffGodRay");
                break;
            }
            case ItemKind::Particle: {
                const turnOnParticle* b = o.get<turnOnParticle>();
                if (!b || !b->particleObject || !o.get<kvx::Collider>())
                    return missing("turnOnParticle");
                break;
            }
            default:
                return "";
        }
        return "";
    }
};

TEST_F(ShippedHazardsTest, EveryKindGetsItsBehaviourAndTheLevelsRun) {
    // Keep this set in step with the cases in check(). A kind listed here without a case there
    // would fall to the default and pass unexamined.
    const std::set<ItemKind> ours = {
        ItemKind::Mine,       ItemKind::Ice,       ItemKind::Trapdoor, ItemKind::Dynamite,
        ItemKind::ShootEnemy, ItemKind::EnemyZoom, ItemKind::Clouds,   ItemKind::Prop,
        ItemKind::AlarmLight, ItemKind::VaultDoor, ItemKind::GodRay,   ItemKind::Particle};
    std::set<ItemKind> seen;
    // Season 1's first level (tutorial, fly-past, clouds), season 2's (grid traps), season 3's
    // (alarm lights, light rays) and season 1's last (the vault door).
    for (const std::string scene : {"level1_s01", "level1_s02", "level1_s03", "level8_s01"}) {
        SCOPED_TRACE(scene);
        const int id = engine().scenes().index_of(scene);
        // An index of 0 or below is refused before it reaches load_now.
        ASSERT_GT(id, 0);
        // Cleared before loading, so errors from the loading itself count, while those of the
        // previous scene do not.
        engine().log().clear();
        ASSERT_TRUE(engine().load_now(id));
        app.frame();
        for (const auto& o : engine().objects()) {
            // The engine's list can still hold objects that are no longer alive.
            if (!o->alive()) continue;
            const content::LevelMarker* m = o->get<content::LevelMarker>();
            if (!m || !ours.count(m->kind())) continue;
            seen.insert(m->kind());
            EXPECT_EQ(check(*o, *m), "");
        }
        // A while of play: clouds drift and are replaced, the ice comes, the lights blink.
        app.seconds(6.0);
        if (engine().find_object("Env")) {
            int clouds = 0;
            for (const auto& o : engine().objects())
                if (o->alive() && o->get<CloudScript>()) ++clouds;
            // Clouds that drift off are replaced, so the number alive must be unchanged after the
            // six seconds.
            EXPECT_EQ(clouds, EnvironmentScript::kCloudCount);
        }
        for (const auto& line : engine().log().lines()) {
            if (line.level != kvx::Log::Level::Error) continue;
            // Searching from position 0 tests whether the line starts with the prefix. Errors with
            // other openings are left alone here.
            for (const char* ours_prefix :
                 {"Level hazards", "Level scenery", "landMine", "iceGroundOn", "dynamiteScript",
                  "ShootEnemyOneShot", "enemyCameraZoom", "EnvironmentScript", "CloudScript",
                  "alarmLight", "animDoorVault", "turnOffGodRay", "turnOnParticle", "SpinLogic"})
                EXPECT_NE(line.text.rfind(ours_prefix, 0), 0u) << line.text;
        }
    }
    // Each kind must have turned up in at least one of the four scenes; otherwise its case in
    // check() would not have run at all.
    EXPECT_EQ(seen, ours);
}

}  // namespace
