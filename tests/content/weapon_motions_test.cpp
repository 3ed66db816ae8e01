// The weapons' motion files and muzzle lines: the shipped ones read, a weapon plays its file's
// clips, a file that fails leaves that weapon still but firing, and the flash is the look's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/look_file.h"
#include "content/motion_file.h"
#include "content/weapon_models.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/particles.h"
#include "store/temp_dir.h"
#include "support/asset_tree.h"

namespace {

namespace fs = std::filesystem;
using content::Weapon;
using content::weapon_info;

TEST(WeaponMotions, EveryWeaponsFileReadsWithEveryClip) {
    // The loop below visits just the plans there are, so the counts are compared first: a weapon
    // with no plan would otherwise pass unnoticed.
    ASSERT_EQ(content::weapon_motion_plans().size(), content::AllWeapons.size());
    for (const content::rig::MotionPlan& plan : content::weapon_motion_plans()) {
        const content::rig::MotionRead read = content::rig::load_motions(kvx::AssetRoot(), plan);
        // Stops here on a failed read and prints its error, because the next line looks inside
        // read.motions.
        ASSERT_TRUE(read) << read.error;
        for (std::string_view clip : plan.clips) EXPECT_TRUE(read.motions->find(clip)) << clip;
    }
}

// Gives each test an asset tree of its own in a temporary folder, so a test can edit or remove
// files there before it starts an engine on that tree.
class WeaponTree : public ::testing::Test {
protected:
    kvx::test::TempDir folder;
    // Built from folder, so it must stay declared after it.
    fs::path tree = fs::path(folder.path()) / "assets";
    // A fatal failure here keeps the test body from running, so no test goes on with a half-made
    // tree.
    void SetUp() override { ASSERT_TRUE(test_support::make_asset_tree(tree)); }
    fs::path looks(const std::string& file) const { return tree / "looks" / file; }
};

// Fired, a weapon with a good file moves its parts; one whose file fails keeps them as built.
TEST_F(WeaponTree, AWeaponWhoseMotionFileFailsStandsStillButFires) {
    // One letter taken out of kick leaves a name the motion reader does not know. Both files are
    // spoilt before the engine exists, so no weapon can be built from the good ones.
    ASSERT_TRUE(
        test_support::edit_file(looks("gun.motion"), "x=-22*kick(0.12,1)", "x=-22*kik(0.12,1)"));
    fs::remove(looks("shotgun.motion"));
    kvx::Engine engine{kvx::AssetRoot(tree.string())};
    struct Case {
        Weapon weapon;
        const char* part;
        bool moves;
    };
    const Case cases[] = {
        {Weapon::Gun, "GunRig", false},
        {Weapon::Shotgun, "ShotgunRig", false},
        {Weapon::Howitzer, "HowitzerWarhead", true},
        {Weapon::Minigun, "MinigunBarrels", true},
    };
    // Each object is named after its weapon's behaviour, which is the name the second loop finds
    // it by.
    for (const Case& c : cases)
        content::build_weapon(engine, nullptr, c.weapon,
                              std::string(weapon_info(c.weapon).behaviour));
    engine.activate_pending();
    // One frame runs before any pose is noted, so changes made on a weapon's first frame are not
    // taken for movement caused by firing.
    engine.frame(1.0 / 60.0);
    for (const Case& c : cases) {
        kvx::Object& weapon = *engine.find_object(std::string(weapon_info(c.weapon).behaviour));
        kvx::Object* part = kvx::find_descendant(weapon, c.part);
        ASSERT_TRUE(part) << c.part;
        const kvx::Vec3 position = part->local_position();
        const kvx::Quat rotation = part->local_rotation();
        // The message must find a receiver on all four weapons, including the two whose files
        // fail.
        ASSERT_TRUE(engine.send_message(weapon, weapon_info(c.weapon).fire)) << c.part;
        for (int i = 0; i < 6; ++i) engine.frame(1.0 / 60.0);
        // The comparison is exact and either a shift or a turn counts, so a weapon expected to
        // stand still may not drift at all.
        const bool moved = part->local_position() != position || part->local_rotation() != rotation;
        EXPECT_EQ(moved, c.moves) << c.part;
    }
    EXPECT_TRUE(engine.log().contains(looks("gun.motion").string() +
                                      ":4: x: 'kik' is not a number, u, pi, wave, ease, arc, kick, "
                                      "abs, lerp, sin, min, max "
                                      "(this plan has no style numbers)"));
    EXPECT_TRUE(engine.log().contains(looks("shotgun.motion").string() + ": not found"));
    engine.shutdown();
}

TEST_F(WeaponTree, TheFlashIsTheOneTheMuzzleLineGives) {
    // Burst and duration are changed to 4 and 0.5 so that the checks below show the file's own
    // numbers reaching the emitter. The edit leaves the lifetime and the spread alone.
    ASSERT_TRUE(test_support::edit_file(looks("gun.look"), "burst=10 duration=0.08",
                                        "burst=4 duration=0.5"));
    kvx::Engine engine{kvx::AssetRoot(tree.string())};
    kvx::Object& gun = content::build_weapon(engine, nullptr, Weapon::Gun, "gun");
    const kvx::ParticleEmitter* flash = gun.get<weaponMuzzleFlash>()->flash.get();
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->burst, 4);
    EXPECT_EQ(flash->duration, 0.5f);
    EXPECT_EQ(flash->lifetime, 0.1f);
    EXPECT_EQ(flash->spread, 25.0f);
    EXPECT_EQ(flash->object().local_position(), kvx::Vec3(0.0f, 0.05f, 0.17f));

    // The text is parsed straight from a string, and the name given with it serves as the prefix
    // of the error. The muzzle is on the second line and its spread of 200 is past 180, hence
    // "t.look:2".
    const content::looks::LookRead bad = content::looks::parse_look(
        "plan parts\nmuzzle at=0,0,1 spread=200\njoint R parent=root\n", "t.look");
    EXPECT_EQ(bad.error, "t.look:2: spread must be a number from 0 to 180");
    engine.shutdown();
}

}  // namespace
