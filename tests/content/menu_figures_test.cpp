// The menu's armed figures and interface helpers as the menu scene builds them: the weapons on the
// display firing on their operations, the display spinning, the soldier settling into his aim,
// the showcase firing everything in one round, the carousel's swipe hint with its close button,
// and the settings labels that flip their toggles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/character_bodies.h"
#include "content/character_rig.h"
#include "content/menu_weapons.h"
#include "content/weapon_models.h"
#include "game_app.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/pose.h"
#include "platform/core/engine.h"
#include "platform/render/particles.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "progress/progress_keys.h"
#include "scripted/PointerListener.h"
#include "scripted/armed_figures.h"
#include "support/memory_app.h"

namespace {

using content::Weapon;
using content::weapon_info;

// Boots the game app for each test, finds the menu's objects by name, drives them with messages,
// touches and frames, and reads the outcome back from their components, the store and the log. The
// weapon tests share one way of telling whether a weapon fires, whichever kind of player animates
// it. Nothing moves between calls unless a test advances frames, so each check follows the frames
// or seconds its effect needs. The weapon-in-hand test does without the fixture and runs a bare
// engine, so it depends on no menu scene.
class MenuFigures : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options()};
    MenuFigures() {
        // Stored before start(), so the app already finds the value while it starts; set
        // afterwards, it would come too late for anything read on the way up.
        app.store().set_string(keys::GDPR_Accept, "gacc");
        app.start();
    }
    // The body runs before the app member is destroyed, so the engine shuts down while the app is
    // still whole, and also when a failed ASSERT has ended the test early.
    ~MenuFigures() override { app.engine().shutdown(); }
    kvx::Engine& engine() { return app.engine(); }
    // Returns a reference, so there is no null to hand back and ASSERT cannot be used here: the
    // EXPECT records the missing name and the throw ends the test. Where absence is the expected
    // result, call engine().find_object instead.
    kvx::Object& object(const std::string& name) {
        kvx::Object* o = engine().find_object(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // The display names its weapons after their behaviour, so animGun stands there as
    // animGun_display. Renaming either side breaks the lookup.
    kvx::Object& display_weapon(Weapon w) {
        return object(std::string(weapon_info(w).behaviour) + "_display");
    }
    // A finger down and up at the middle of an interface element.
    void tap(const std::string& name) {
        const kvx::Vec2 c = object(name).get<kvx::RectTransform>()->screen_rect().center();
        // Both events carry finger id 7, which makes them one touch, and the frame between them
        // lets the press be handled before the release. A failing ASSERT leaves only tap(), not
        // the test that called it.
        ASSERT_TRUE(engine().input().queue_touch(7, kvx::TouchPhase::Began, c.x, c.y));
        app.frame();
        ASSERT_TRUE(engine().input().queue_touch(7, kvx::TouchPhase::Ended, c.x, c.y));
        app.frames(2);
    }
};

// Compares the class name as text, not the C++ type, so a loop over the weapons can check each
// against the name in its weapon_info. Components that are not behaviours fail the cast and are
// passed over.
bool has_behaviour(const kvx::Object& o, std::string_view class_name) {
    for (const auto& c : o.components())
        if (const auto* b = dynamic_cast<const kvx::Behaviour*>(c.get());
            b && b->class_name() == class_name)
            return true;
    return false;
}

// Copies the texts of lines at exactly the Error level, oldest state of the log included, so a
// test sees errors from start-up as well as its own.
std::vector<std::string> errors(kvx::Engine& e) {
    std::vector<std::string> out;
    for (const auto& l : e.log().lines())
        if (l.level == kvx::Log::Level::Error) out.push_back(l.text);
    return out;
}

// Whether the weapon's firing state or clip plays.
bool firing(kvx::Object& weapon, Weapon w) {
    const std::string_view clip = weapon_info(w).fire_clip;
    // An Animator decides alone when there is one, by its current state; only without it is the
    // ClipPlayer asked. A weapon with neither counts as not firing.
    if (const auto* a = weapon.get<kvx::Animator>()) return a->current_state().is_name(clip);
    const auto* p = weapon.get<kvx::ClipPlayer>();
    return p && p->is_playing(clip);
}

TEST_F(MenuFigures, EachDisplayWeaponFiresOnItsOperationAndComesBackToRest) {
    for (Weapon w : content::AllWeapons) {
        const content::WeaponInfo& info = weapon_info(w);
        SCOPED_TRACE(std::string(info.behaviour));
        kvx::Object& weapon = display_weapon(w);
        ASSERT_TRUE(has_behaviour(weapon, info.behaviour));
        auto* flash = weapon.get<weaponMuzzleFlash>();
        ASSERT_TRUE(flash && flash->flash);
        // Checked before the message goes out, so the firing seen afterwards cannot be a leftover
        // from the showcase or an earlier step.
        EXPECT_FALSE(firing(weapon, w));
        EXPECT_FALSE(flash->flash->object().active_self());
        ASSERT_TRUE(engine().send_message(weapon, info.fire));
        app.frame();
        EXPECT_TRUE(firing(weapon, w));
        EXPECT_FALSE(flash->flash->particles().empty());
        // Only weapons with an Animator return to Idle by themselves within the 1.5 seconds; those
        // on a ClipPlayer skip this wait.
        if (auto* a = weapon.get<kvx::Animator>()) {
            app.seconds(1.5);
            EXPECT_TRUE(a->current_state().is_name("Idle")) << a->current_state().name;
        }
    }
    // The minigun keeps spinning until told otherwise; its reload replaces the spin, and the stop
    // leaves nothing playing.
    kvx::Object& minigun = display_weapon(Weapon::Minigun);
    auto* player = minigun.get<kvx::ClipPlayer>();
    app.seconds(1.0);
    EXPECT_TRUE(player->is_playing("shot"));
    ASSERT_TRUE(engine().send_message(minigun, "MinigunReloadAnimation"));
    app.seconds(0.5);
    EXPECT_TRUE(player->is_playing("reload"));
    EXPECT_FALSE(player->is_playing("shot"));
    ASSERT_TRUE(engine().send_message(minigun, "MinigunAnimationStop"));
    app.frame();
    // Asked without a clip name, so it covers the spin and the reload alike.
    EXPECT_FALSE(player->is_playing());
    EXPECT_FALSE(minigun.get<weaponMuzzleFlash>()->flash->object().active_self());
    const std::vector<std::string> errs = errors(engine());
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errs.empty()) << errs.front();
}

TEST_F(MenuFigures, TheDisplaySpinsItsTurntable25DegreesASecond) {
    kvx::Object& display = object("MenuWeaponDisplay");
    auto* spin = display.get<rotateGuns>();
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->gunObj);
    // Bound only after the ASSERT on gunObj, since an unset reference has no object to follow.
    kvx::Object& turntable = *spin->gunObj.get();
    EXPECT_NE(&turntable, &display);  // the pedestal stays put
    const kvx::Quat before = turntable.rotation();
    const kvx::Quat pedestal = display.rotation();
    app.seconds(2.0);
    // The turn from the old rotation to the new one, as an angle without direction: 25 degrees a
    // second for 2 seconds gives 50. The tolerance of 1 degree allows for about 0.04 seconds of
    // frame timing.
    const float turned = glm::degrees(glm::angle(turntable.rotation() * glm::inverse(before)));
    EXPECT_NEAR(turned, 50.0f, 1.0f);
    // Two equal unit quaternions have a dot product of 1, so this shows that the pedestal has not
    // turned along.
    EXPECT_NEAR(glm::dot(display.rotation(), pedestal), 1.0f, 1e-5f);
    // About the world's up axis: the disc stays level.
    EXPECT_NEAR(turntable.up().y, 1.0f, 1e-4f);
}

TEST_F(MenuFigures, TheSoldierStandsOnceThenKeepsAiming) {
    kvx::Object& soldier = object("MenuEnemy");
    auto* anim = soldier.get<animEnemyMenu>();
    ASSERT_NE(anim, nullptr);
    auto* player = soldier.get<kvx::ClipPlayer>();
    // The behaviour must drive the soldier's own player; with another one the clip checks below
    // would watch the wrong object.
    ASSERT_EQ(anim->animEnemyMenu2.get(), player);
    EXPECT_TRUE(player->is_playing("idleStand"));
    EXPECT_FALSE(player->is_playing("idleStandAiming"));
    const float entry = player->clip_length("idleStand");
    // Waits for the entry clip's own length plus half a second, so the test still holds when that
    // clip is made longer or shorter.
    app.seconds(entry + 0.5);
    EXPECT_TRUE(player->is_playing("idleStandAiming"));
    EXPECT_FALSE(player->is_playing("idleStand"));
    app.seconds(10.0);  // it loops
    EXPECT_TRUE(player->is_playing("idleStandAiming"));
    // The rifle is in his hand and fires like the display's.
    kvx::Object& rifle = object("MenuEnemy_Rifle");
    EXPECT_EQ(rifle.parent()->name(), "ArmR");
    EXPECT_NE(rifle.get<animRifle>(), nullptr);
}

TEST_F(MenuFigures, TheShowcaseFiresEveryWeaponWithinOneRound) {
    auto* show = object("MenuWeaponDisplay").get<weaponShowcase>();
    ASSERT_NE(show, nullptr);
    std::set<std::string> fired;
    bool reloaded = false;
    kvx::Object& soldier_rifle = object("MenuEnemy_Rifle");
    // One full round plus half a second of slack, counted at 60 frames a second: a cycle of 10
    // seconds gives 10.5 * 60 = 630 frames.
    const int frames = static_cast<int>(std::ceil((show->cycle_length() + 0.5f) * 60.0f));
    for (int i = 0; i < frames; ++i) {
        app.frame();
        // Looks after each frame, because a shot may be over long before the round ends. The set
        // takes repeated sightings of one weapon as a single entry.
        for (Weapon w : content::AllWeapons)
            if (firing(display_weapon(w), w)) fired.insert(std::string(weapon_info(w).behaviour));
        if (firing(soldier_rifle, Weapon::Rifle)) fired.insert("soldier");
        // Once true it stays true, so a reload that has finished by the last frame still counts.
        reloaded = reloaded ||
                   display_weapon(Weapon::Minigun).get<kvx::ClipPlayer>()->is_playing("reload");
    }
    // Compares the whole set, so a weapon that stays silent fails the test, and so does a new one
    // that fires without being listed here.
    EXPECT_EQ(fired, (std::set<std::string>{"animGun", "animHowitzer", "animRifle", "animMinigun",
                                            "animShotgun", "soldier"}));
    EXPECT_TRUE(reloaded);
}

// A weapon needs no menu around it: a level can hand one to any figure.
TEST(WeaponModels, AWeaponInAFiguresHandSharesNoPartNameWithIt) {
    kvx::Engine engine;
    kvx::Object& figure = engine.create_object("Soldier");
    content::rig::ModelKit kit(engine);
    content::rig::biped::Parts parts = content::rig::biped::build(kit, figure, {});
    // Gathered before any weapon is attached: the weapons become children of the right arm, and a
    // later walk would take their part names for the body's.
    std::set<std::string> body;
    std::vector<kvx::Object*> stack{&figure};
    while (!stack.empty()) {
        kvx::Object* o = stack.back();
        stack.pop_back();
        body.insert(o->name());
        for (kvx::Object* c : o->children()) stack.push_back(c);
    }
    for (Weapon w : content::AllWeapons) {
        const std::string name = "Held_" + std::string(weapon_info(w).behaviour);
        kvx::Object& weapon = content::build_weapon(engine, parts.arm_r, w, name);
        EXPECT_EQ(weapon.parent(), parts.arm_r);
        // Starts the walk again at the weapon itself, so its root name is checked along with its
        // parts.
        stack = {&weapon};
        while (!stack.empty()) {
            kvx::Object* o = stack.back();
            stack.pop_back();
            EXPECT_EQ(body.count(o->name()), 0u) << o->name();
            for (kvx::Object* c : o->children()) stack.push_back(c);
        }
    }
    // These objects were made directly on the engine and not by loading a scene, so they are
    // activated here before the first frame and the messages.
    engine.activate_pending();
    engine.frame(1.0 / 60.0);
    for (Weapon w : content::AllWeapons) {
        kvx::Object& weapon = *engine.find_object("Held_" + std::string(weapon_info(w).behaviour));
        ASSERT_TRUE(engine.send_message(weapon, weapon_info(w).fire));
        engine.frame(1.0 / 60.0);
        EXPECT_TRUE(firing(weapon, w)) << weapon.name();
        // Each answers its own operations only.
        const Weapon other = w == Weapon::Gun ? Weapon::Rifle : Weapon::Gun;
        // The gun is sent the rifle's operation and the others the gun's, so the message is never
        // the weapon's own. Optional marks that finding no receiver is an acceptable outcome.
        EXPECT_FALSE(
            engine.send_message(weapon, weapon_info(other).fire, {}, kvx::Receiver::Optional));
    }
    engine.shutdown();
}

TEST_F(MenuFigures, TheSwipeHintShowsUntilItsCloseButtonIsPressedOnce) {
    EXPECT_FALSE(object("Helper_finger_characters").active_self());
    ASSERT_TRUE(object("Button_Menu_Characters").get<kvx::Button>()->click());
    app.frames(2);
    EXPECT_TRUE(object("Helper_finger_characters").active_in_hierarchy());
    // Showing the hint must not count as having dismissed it; the key appears only after the close
    // button is pressed.
    EXPECT_FALSE(app.store().has_key(keys::Helper_Characters_Slide.key));

    app.seconds(4.5);  // the splash is gone
    tap(PointerListener::kHelperCloseName);
    // Hint and button are removed altogether, not just hidden, so the plain lookup is used here;
    // object() would throw.
    EXPECT_EQ(engine().find_object("Helper_finger_characters"), nullptr);
    EXPECT_EQ(engine().find_object(PointerListener::kHelperCloseName), nullptr);
    EXPECT_EQ(app.store().get_string(keys::Helper_Characters_Slide.key), "hcsl");
    // The carousel is still there to swipe.
    EXPECT_TRUE(object("_ImageDisplayXYVertical").active_in_hierarchy());

    // The next menu keeps it hidden.
    ASSERT_TRUE(engine().load_now(0));
    app.frames(2);
    // Looked up again by name, since loading the scene has replaced the objects used before.
    ASSERT_TRUE(object("Button_Menu_Characters").get<kvx::Button>()->click());
    app.frames(2);
    // Shows that the panel is open, so the hint's own inactive flag below is what hides it and not
    // a closed parent.
    EXPECT_TRUE(object("GUI_Menu_CharactersChilds").active_in_hierarchy());
    EXPECT_FALSE(object("Helper_finger_characters").active_self());
}

TEST_F(MenuFigures, TappingASettingsLabelFlipsItsToggleAsTappingTheSwitchDoes) {
    app.seconds(4.5);
    ASSERT_TRUE(object("Button_Menu_Settings").get<kvx::Button>()->click());
    app.frames(2);
    for (const std::string name : {"Sounds_Settings", "Quality_Settings"}) {
        SCOPED_TRACE(name);
        auto* toggle = object(name).get<kvx::Toggle>();
        ASSERT_NE(toggle, nullptr);
        // Taken from the toggle instead of assuming a default. The label's tap and the switch's
        // tap cancel out, so each setting ends as it began.
        const bool was = toggle->is_on();
        tap(name + "_Label");
        EXPECT_EQ(toggle->is_on(), !was);
        tap(name);
        EXPECT_EQ(toggle->is_on(), was);
        // A switch the game has locked ignores its label as well.
        toggle->interactable = false;
        tap(name + "_Label");
        EXPECT_EQ(toggle->is_on(), was);
        toggle->interactable = true;
    }
    // The sound toggle's tap reached the game: muted, then unmuted.
    EXPECT_TRUE(app.store().has_key(keys::Audio_Unmuted.key));
}

}  // namespace
