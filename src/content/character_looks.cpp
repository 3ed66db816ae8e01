#include "content/character_looks.h"

#include <string>

#include "platform/anim/pose.h"
#include "platform/core/object.h"

namespace content::looks {

using content::PartShape;
using kvx::Vec3;
using rig::ModelKit;
using rig::rgb;
namespace biped = rig::biped;
namespace quadruped = rig::quadruped;

namespace {

constexpr uint32_t kSkin = 0xffcc99;

// A hand (or glove) at the end of each arm.
Figure biped_figure(kvx::Object& root, biped::Style style) {
    Figure f;
    f.plan = Plan::Biped;
    f.rest = biped::rest(root);
    f.biped = style;
    return f;
}

// --- The two Kivex figures
// --------------------------------------------------------------------------

biped::Look kivex_look(uint32_t outfit, uint32_t trousers) {
    biped::Look look;
    look.body = Vec3(0.5f, 0.62f, 0.38f);
    look.body_colour = rgb(outfit);
    look.head = Vec3(0.46f, 0.44f, 0.42f);
    look.head_colour = rgb(kSkin);
    look.head_lift = 0.02f;
    look.leg_length = 0.52f;
    look.leg_colour = rgb(trousers);
    look.arm_length = 0.46f;
    look.arm_colour = rgb(outfit);
    look.eye_size = 0.1f;
    return look;
}

Figure kivexr(ModelKit& kit, kvx::Object& root) {
    const biped::Look look = kivex_look(0xd32f2f, 0x283593);
    const biped::Parts p = biped::build(kit, root, look);
    kit.part("Cap", *p.head, Vec3(0.0f, 0.16f, -0.01f), PartShape::Cylinder,
             Vec3(0.48f, 0.13f, 0.46f), rgb(0xc62828));
    kit.part("CapBrim", *p.head, Vec3(0.0f, 0.12f, 0.22f), PartShape::Box, Vec3(0.32f, 0.03f, 0.2f),
             rgb(0xc62828));
    kit.part("Belt", *p.body, Vec3(0.0f, 0.08f, 0.0f), PartShape::Cylinder,
             Vec3(0.52f, 0.06f, 0.4f), rgb(0x3e2723));
    biped::hands(kit, p, look, 0.13f, rgb(kSkin));
    return biped_figure(root, {});
}

Figure kivexy(ModelKit& kit, kvx::Object& root) {
    biped::Look look = kivex_look(0xfbc02d, 0x455a64);
    look.head_colour = rgb(0xffd3a8);
    const biped::Parts p = biped::build(kit, root, look);
    kit.part("Hair", *p.head, Vec3(0.0f, 0.05f, -0.05f), PartShape::Sphere,
             Vec3(0.5f, 0.46f, 0.42f), rgb(0x5d4037));
    kvx::Object& tail =
        kit.part("Ponytail", *p.head, Vec3(0.0f, 0.08f, -0.24f), PartShape::Capsule,
                 Vec3(0.12f, 0.34f, 0.12f), rgb(0x5d4037), Vec3(0.0f, -0.14f, 0.0f));
    tail.set_local_euler(Vec3(-25.0f, 0.0f, 0.0f));
    kit.pair("Bow", *p.head, Vec3(0.06f, 0.22f, -0.2f), PartShape::Sphere, Vec3(0.1f, 0.08f, 0.06f),
             rgb(0xec407a));
    kit.part("Skirt", *p.body, Vec3(0.0f, 0.02f, 0.0f), PartShape::Cone, Vec3(0.66f, 0.3f, 0.52f),
             rgb(0xf57f17), Vec3(0.0f, 0.1f, 0.0f));
    biped::hands(kit, p, look, 0.13f, rgb(0xffd3a8));
    return biped_figure(root, {0.06f, 38.0f, 34.0f, 8.0f});
}

// --- The nine monsters
// ----------------------------------------------------------------------------

// Mug: a ceramic mug on legs, its rim nodding as the head, coffee on top and a handle.
Figure mug(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body_shape = PartShape::Cylinder;
    look.body = Vec3(0.62f, 0.42f, 0.62f);
    look.body_colour = rgb(0xf2efe6);
    look.head_shape = PartShape::Cylinder;
    look.head = Vec3(0.62f, 0.36f, 0.62f);
    look.head_colour = rgb(0xf2efe6);
    look.head_lift = -0.02f;
    look.leg_length = 0.38f;
    look.leg_colour = rgb(0x8d6e63);
    look.arm_length = 0.36f;
    look.arm_colour = rgb(0xf2efe6);
    look.eye_size = 0.13f;
    const biped::Parts p = biped::build(kit, root, look);
    kit.part("Stripe", *p.body, Vec3(0.0f, 0.3f, 0.0f), PartShape::Cylinder,
             Vec3(0.64f, 0.07f, 0.64f), rgb(0xe53935));
    kit.part("Coffee", *p.head, Vec3(0.0f, 0.17f, 0.0f), PartShape::Cylinder,
             Vec3(0.54f, 0.03f, 0.54f), rgb(0x4e342e));
    kvx::Object& handle = kit.joint("Handle", *p.body, Vec3(-0.34f, 0.36f, 0.0f));
    kit.part("HandleTop", handle, Vec3(-0.06f, 0.14f, 0.0f), PartShape::Box,
             Vec3(0.14f, 0.06f, 0.08f), rgb(0xf2efe6));
    kit.part("HandleSide", handle, Vec3(-0.13f, 0.0f, 0.0f), PartShape::Box,
             Vec3(0.06f, 0.3f, 0.08f), rgb(0xf2efe6));
    kit.part("HandleBottom", handle, Vec3(-0.06f, -0.14f, 0.0f), PartShape::Box,
             Vec3(0.14f, 0.06f, 0.08f), rgb(0xf2efe6));
    return biped_figure(root, {0.07f, 30.0f, 25.0f, 6.0f});
}

// Steve: a green block with one big eye and two small horns.
Figure steve(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body_shape = PartShape::Box;
    look.body = Vec3(0.6f, 0.62f, 0.45f);
    look.body_colour = rgb(0x43a047);
    look.head_shape = PartShape::Box;
    look.head = Vec3(0.56f, 0.48f, 0.5f);
    look.head_colour = rgb(0x66bb6a);
    look.leg_colour = rgb(0x2e7d32);
    look.arm_colour = rgb(0x43a047);
    look.eye_size = 0.0f;
    const biped::Parts p = biped::build(kit, root, look);
    kvx::Object& eye = kit.part("Eye", *p.head, Vec3(0.0f, 0.05f, 0.24f), PartShape::Sphere,
                                Vec3(0.26f, 0.26f, 0.12f), rgb(0xffffff));
    kit.part("EyePupil", eye, Vec3(0.0f, 0.0f, 0.05f), PartShape::Sphere, Vec3(0.12f, 0.12f, 0.05f),
             rgb(0x1a237e));
    kit.pair("Horn", *p.head, Vec3(0.18f, 0.24f, 0.0f), PartShape::Cone, Vec3(0.1f, 0.16f, 0.1f),
             rgb(0xfff59d), Vec3(0.0f, 0.07f, 0.0f));
    kit.part("Mouth", *p.head, Vec3(0.0f, -0.14f, 0.25f), PartShape::Box, Vec3(0.26f, 0.05f, 0.02f),
             rgb(0x1b5e20));
    return biped_figure(root, {0.05f, 32.0f, 28.0f, 12.0f});
}

// Chicken: round and white, a red comb and wattle, a yellow beak, wings for arms.
Figure chicken(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body_shape = PartShape::Sphere;
    look.body = Vec3(0.68f, 0.7f, 0.64f);
    look.body_colour = rgb(0xfafafa);
    look.head = Vec3(0.4f, 0.42f, 0.4f);
    look.head_colour = rgb(0xfafafa);
    look.head_lift = -0.08f;
    look.leg_length = 0.42f;
    look.leg_width = 0.08f;
    look.leg_colour = rgb(0xffa726);
    look.arm_length = 0.36f;
    look.arm_width = 0.1f;
    look.arm_colour = rgb(0xeeeeee);
    look.eye_size = 0.09f;
    const biped::Parts p = biped::build(kit, root, look);
    kit.part("Beak", *p.head, Vec3(0.0f, -0.03f, 0.2f), PartShape::Cone, Vec3(0.12f, 0.16f, 0.1f),
             rgb(0xfdd835), Vec3(0.0f, 0.0f, 0.05f), Vec3(90.0f, 0.0f, 0.0f));
    kit.part("Wattle", *p.head, Vec3(0.0f, -0.14f, 0.18f), PartShape::Sphere,
             Vec3(0.07f, 0.11f, 0.06f), rgb(0xe53935));
    for (int i = 0; i < 3; ++i)
        kit.part("Comb" + std::to_string(i + 1), *p.head,
                 Vec3(0.0f, 0.22f, 0.08f - 0.08f * static_cast<float>(i)), PartShape::Sphere,
                 Vec3(0.06f, 0.1f, 0.08f), rgb(0xe53935));
    kit.part("TailFeathers", *p.body, Vec3(0.0f, 0.42f, -0.32f), PartShape::Cone,
             Vec3(0.2f, 0.26f, 0.12f), rgb(0xeeeeee), Vec3(0.0f, 0.1f, 0.0f),
             Vec3(-35.0f, 0.0f, 0.0f));
    return biped_figure(root, {0.05f, 42.0f, 45.0f, 18.0f});
}

// Sheep: a woolly white ball with a black face, black legs and curled horns.
Figure sheep(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body_shape = PartShape::Sphere;
    look.body = Vec3(0.76f, 0.74f, 0.7f);
    look.body_colour = rgb(0xf5f5f0);
    look.head_shape = PartShape::Box;
    look.head = Vec3(0.34f, 0.4f, 0.34f);
    look.head_colour = rgb(0x3a3a3a);
    look.head_lift = -0.12f;
    look.leg_length = 0.4f;
    look.leg_colour = rgb(0x212121);
    look.arm_colour = rgb(0x212121);
    look.arm_length = 0.34f;
    look.eye_size = 0.08f;
    const biped::Parts p = biped::build(kit, root, look);
    const Vec3 puffs[] = {{0.28f, 0.55f, 0.15f}, {-0.28f, 0.55f, 0.15f}, {0.0f, 0.68f, -0.1f},
                          {0.3f, 0.25f, -0.18f}, {-0.3f, 0.25f, -0.18f}, {0.0f, 0.2f, 0.3f}};
    int n = 0;
    for (const Vec3& at : puffs)
        kit.part("Wool" + std::to_string(++n), *p.body, at, PartShape::Sphere, Vec3(0.3f),
                 rgb(0xffffff));
    kit.part("WoolTop", *p.head, Vec3(0.0f, 0.2f, -0.02f), PartShape::Sphere,
             Vec3(0.36f, 0.18f, 0.3f), rgb(0xffffff));
    kit.pair("Horn", *p.head, Vec3(0.2f, 0.1f, -0.04f), PartShape::Capsule, Vec3(0.1f, 0.26f, 0.1f),
             rgb(0xc8a878), Vec3(0.0f, -0.08f, 0.04f), Vec3(40.0f, 0.0f, 0.0f),
             Vec3(0.0f, 0.0f, 20.0f));
    return biped_figure(root, {0.04f, 25.0f, 22.0f, 5.0f});
}

// Fred: a tall purple fellow with antennae and a wide grin.
Figure fred(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body = Vec3(0.5f, 0.86f, 0.42f);
    look.body_colour = rgb(0x7e57c2);
    look.head = Vec3(0.46f, 0.4f, 0.42f);
    look.head_colour = rgb(0x9575cd);
    look.head_lift = -0.06f;
    look.leg_length = 0.46f;
    look.leg_colour = rgb(0x512da8);
    look.arm_length = 0.56f;
    look.arm_width = 0.11f;
    look.arm_colour = rgb(0x7e57c2);
    look.eye_size = 0.12f;
    const biped::Parts p = biped::build(kit, root, look);
    kit.part("Grin", *p.head, Vec3(0.0f, -0.1f, 0.2f), PartShape::Box, Vec3(0.26f, 0.06f, 0.02f),
             rgb(0x311b92));
    for (const char* side : {"L", "R"}) {
        const float x = side[0] == 'L' ? -0.1f : 0.1f;
        kvx::Object& stalk = kit.part(std::string("Antenna") + side, *p.head, Vec3(x, 0.18f, 0.0f),
                                      PartShape::Cylinder, Vec3(0.03f, 0.24f, 0.03f), rgb(0x512da8),
                                      Vec3(0.0f, 0.12f, 0.0f));
        stalk.set_local_euler(Vec3(0.0f, 0.0f, x > 0 ? -15.0f : 15.0f));
        kit.part(std::string("AntennaBall") + side, stalk, Vec3(0.0f, 0.25f, 0.0f),
                 PartShape::Sphere, Vec3(0.08f), rgb(0xffeb3b));
    }
    return biped_figure(root, {0.05f, 30.0f, 35.0f, 8.0f});
}

// Bruno: a big brown bear of a monster with round ears, a muzzle and heavy arms.
Figure bruno(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body = Vec3(0.76f, 0.74f, 0.56f);
    look.body_colour = rgb(0x795548);
    look.head = Vec3(0.52f, 0.46f, 0.46f);
    look.head_colour = rgb(0x8d6e63);
    look.head_lift = -0.04f;
    look.leg_length = 0.42f;
    look.leg_width = 0.22f;
    look.leg_colour = rgb(0x5d4037);
    look.arm_length = 0.5f;
    look.arm_width = 0.2f;
    look.arm_colour = rgb(0x795548);
    look.eye_size = 0.09f;
    const biped::Parts p = biped::build(kit, root, look);
    kit.pair("Ear", *p.head, Vec3(0.2f, 0.2f, -0.04f), PartShape::Sphere, Vec3(0.16f, 0.16f, 0.08f),
             rgb(0x5d4037));
    kvx::Object& muzzle = kit.part("Muzzle", *p.head, Vec3(0.0f, -0.08f, 0.2f), PartShape::Sphere,
                                   Vec3(0.22f, 0.16f, 0.14f), rgb(0xd7ccc8));
    kit.part("Nose", muzzle, Vec3(0.0f, 0.04f, 0.06f), PartShape::Sphere, Vec3(0.08f, 0.06f, 0.05f),
             rgb(0x212121));
    kit.part("Belly", *p.body, Vec3(0.0f, 0.34f, 0.2f), PartShape::Sphere, Vec3(0.5f, 0.5f, 0.2f),
             rgb(0xbcaaa4));
    biped::hands(kit, p, look, 0.22f, rgb(0x5d4037));
    return biped_figure(root, {0.03f, 24.0f, 22.0f, 5.0f});
}

// Rookie: a small blue recruit in a yellow helmet, eyes wide.
Figure rookie(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body = Vec3(0.48f, 0.5f, 0.38f);
    look.body_colour = rgb(0x42a5f5);
    look.head = Vec3(0.5f, 0.46f, 0.46f);
    look.head_colour = rgb(0x64b5f6);
    look.leg_length = 0.4f;
    look.leg_colour = rgb(0x1565c0);
    look.arm_length = 0.38f;
    look.arm_colour = rgb(0x42a5f5);
    look.eye_size = 0.15f;
    const biped::Parts p = biped::build(kit, root, look);
    kit.part("Helmet", *p.head, Vec3(0.0f, 0.14f, 0.0f), PartShape::Sphere, Vec3(0.54f, 0.3f, 0.5f),
             rgb(0xfdd835));
    kit.part("HelmetBrim", *p.head, Vec3(0.0f, 0.1f, 0.0f), PartShape::Cylinder,
             Vec3(0.62f, 0.04f, 0.6f), rgb(0xf9a825));
    kit.part("Badge", *p.body, Vec3(0.0f, 0.34f, 0.2f), PartShape::Box, Vec3(0.12f, 0.12f, 0.02f),
             rgb(0xffffff));
    return biped_figure(root, {0.06f, 40.0f, 35.0f, 12.0f});
}

// Jumper: a pink springy monster with long legs and long ears, bouncing as it goes.
Figure jumper(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body_shape = PartShape::Sphere;
    look.body = Vec3(0.52f, 0.56f, 0.48f);
    look.body_colour = rgb(0xf06292);
    look.head = Vec3(0.42f, 0.4f, 0.4f);
    look.head_colour = rgb(0xf48fb1);
    look.head_lift = -0.06f;
    look.leg_length = 0.7f;
    look.leg_width = 0.1f;
    look.leg_colour = rgb(0xc2185b);
    look.arm_length = 0.34f;
    look.arm_width = 0.1f;
    look.arm_colour = rgb(0xf06292);
    look.eye_size = 0.1f;
    const biped::Parts p = biped::build(kit, root, look);
    kit.pair("Ear", *p.head, Vec3(0.1f, 0.18f, -0.02f), PartShape::Capsule,
             Vec3(0.09f, 0.42f, 0.06f), rgb(0xf48fb1), Vec3(0.0f, 0.2f, 0.0f), Vec3(0.0f),
             Vec3(0.0f, 0.0f, -10.0f));
    for (const char* leg : {"LegL", "LegR"})
        if (kvx::Object* l = kvx::find_descendant(root, leg))
            kit.part(std::string(leg) + "Spring", *l, Vec3(0.0f, -0.35f, 0.0f), PartShape::Cylinder,
                     Vec3(0.16f, 0.1f, 0.16f), rgb(0xb0bec5));
    return biped_figure(root, {0.18f, 45.0f, 30.0f, 6.0f});
}

// Puncher: an orange brawler in a headband, with big red boxing gloves.
Figure puncher(ModelKit& kit, kvx::Object& root) {
    biped::Look look;
    look.body_shape = PartShape::Box;
    look.body = Vec3(0.62f, 0.62f, 0.42f);
    look.body_colour = rgb(0xe64a19);
    look.head = Vec3(0.46f, 0.44f, 0.42f);
    look.head_colour = rgb(0xff7043);
    look.leg_colour = rgb(0x37474f);
    look.arm_length = 0.44f;
    look.arm_width = 0.15f;
    look.arm_colour = rgb(0xe64a19);
    look.eye_size = 0.1f;
    const biped::Parts p = biped::build(kit, root, look);
    kit.part("Headband", *p.head, Vec3(0.0f, 0.1f, 0.0f), PartShape::Cylinder,
             Vec3(0.48f, 0.07f, 0.44f), rgb(0xffffff));
    kit.part("Brow", *p.head, Vec3(0.0f, 0.05f, 0.2f), PartShape::Box, Vec3(0.3f, 0.04f, 0.04f),
             rgb(0x3e2723));
    biped::hands(kit, p, look, 0.26f, rgb(0xd50000));
    return biped_figure(root, {0.05f, 34.0f, 50.0f, 14.0f});
}

// --- Four legs
// ----------------------------------------------------------------------------------------

// Doge: a shiba, tan with a cream muzzle, chest and paws, tail curled up over the back.
Figure doge(ModelKit& kit, kvx::Object& root) {
    quadruped::Look look;
    look.body = Vec3(0.34f, 0.32f, 0.75f);
    look.body_colour = rgb(0xe0a050);
    look.belly_colour = rgb(0xf5e6c8);
    look.head = Vec3(0.34f, 0.3f, 0.3f);
    look.head_colour = rgb(0xe0a050);
    look.snout_colour = rgb(0xf5e6c8);
    look.ear = Vec3(0.11f, 0.15f, 0.06f);
    look.ear_colour = rgb(0xd08a3a);
    look.leg_colour = rgb(0xe0a050);
    look.paw_colour = rgb(0xf5e6c8);
    look.tail_length = 0.3f;
    look.tail_width = 0.1f;
    look.tail_pitch = -15.0f;
    look.tail_colour = rgb(0xe0a050);
    look.tail_tip_colour = rgb(0xf5e6c8);
    quadruped::build(kit, root, look);
    Figure f;
    f.plan = Plan::Quadruped;
    f.rest = quadruped::rest(root);
    f.quadruped = {40.0f, 0.05f, 0.28f};
    return f;
}

// The fox: orange with a white chest and muzzle, black socks, big ears and a bushy white-tipped
// tail.
Figure fox(ModelKit& kit, kvx::Object& root) {
    quadruped::Look look;
    look.body = Vec3(0.3f, 0.3f, 0.8f);
    look.round_body = true;
    look.body_colour = rgb(0xef6c00);
    look.belly_colour = rgb(0xfafafa);
    look.head = Vec3(0.3f, 0.26f, 0.28f);
    look.head_colour = rgb(0xef6c00);
    look.snout = Vec3(0.12f, 0.1f, 0.2f);
    look.snout_colour = rgb(0xfafafa);
    look.ear = Vec3(0.12f, 0.2f, 0.05f);
    look.ear_colour = rgb(0xe65100);
    look.leg_length = 0.36f;
    look.leg_width = 0.09f;
    look.leg_colour = rgb(0x212121);
    look.paw_colour = rgb(0x212121);
    look.tail_length = 0.55f;
    look.tail_width = 0.18f;
    look.tail_pitch = -70.0f;
    look.tail_colour = rgb(0xef6c00);
    look.tail_tip_colour = rgb(0xfafafa);
    quadruped::build(kit, root, look);
    Figure f;
    f.plan = Plan::Quadruped;
    f.rest = quadruped::rest(root);
    f.quadruped = {45.0f, 0.06f, 0.25f};
    return f;
}

}  // namespace

Figure build(ModelKit& kit, kvx::Object& root, CharacterModel which) {
    switch (which) {
        case CharacterModel::Kivexr:
            return kivexr(kit, root);
        case CharacterModel::Kivexy:
            return kivexy(kit, root);
        case CharacterModel::Owl: {
            rig::bird::build(kit, root);
            Figure f;
            f.plan = Plan::Bird;
            f.rest = rig::bird::rest(root);
            return f;
        }
        case CharacterModel::Monster1:
            return mug(kit, root);
        case CharacterModel::Dog:
            return doge(kit, root);
        case CharacterModel::Fox:
            return fox(kit, root);
        case CharacterModel::Monster2:
            return steve(kit, root);
        case CharacterModel::Monster3:
            return chicken(kit, root);
        case CharacterModel::Monster4:
            return sheep(kit, root);
        case CharacterModel::Monster5:
            return fred(kit, root);
        case CharacterModel::Monster6:
            return bruno(kit, root);
        case CharacterModel::Monster7:
            return rookie(kit, root);
        case CharacterModel::Monster8:
            return jumper(kit, root);
        case CharacterModel::Monster9:
            return puncher(kit, root);
        case CharacterModel::Ghost: {
            rig::ghost::build(kit, root);
            Figure f;
            f.plan = Plan::Ghost;
            f.rest = rig::ghost::rest(root);
            return f;
        }
    }
    return kivexr(kit, root);
}

std::vector<rig::ClipPtr> level_clips(const Figure& figure, const CharacterClipSet& clips) {
    using kvx::WrapMode;
    const std::string idle(clips.idle);
    const std::string run(clips.run);
    const std::string jump(clips.jump);
    std::vector<rig::ClipPtr> out;
    switch (figure.plan) {
        case Plan::Biped:
            out.push_back(biped::idle(idle, WrapMode::Loop, figure.rest));
            out.push_back(biped::run(run, WrapMode::Loop, figure.rest, figure.biped));
            if (!jump.empty())
                out.push_back(biped::jump(jump, WrapMode::ClampForever, figure.rest));
            break;
        case Plan::Quadruped:
            out.push_back(quadruped::idle(idle, WrapMode::Loop, figure.rest));
            out.push_back(quadruped::run(run, WrapMode::Loop, figure.rest, figure.quadruped));
            if (clips.jump_form == JumpForm::B) {
                out.push_back(quadruped::jump_up(jump, 0.4f, WrapMode::Once, figure.rest));
                out.push_back(quadruped::fall_down(std::string(clips.fall), 0.5f,
                                                   WrapMode::ClampForever, figure.rest));
            } else if (!jump.empty()) {
                out.push_back(quadruped::jump_up(jump, 0.4f, WrapMode::ClampForever, figure.rest));
            }
            break;
        case Plan::Bird:
            out.push_back(rig::bird::hover(idle, WrapMode::Loop, figure.rest));
            out.push_back(rig::bird::fly(run, WrapMode::Loop, figure.rest));
            break;
        case Plan::Ghost:
            out.push_back(rig::ghost::idle(idle, WrapMode::Loop, figure.rest));
            out.push_back(rig::ghost::fly_forward(run, WrapMode::Loop, figure.rest));
            break;
    }
    return out;
}

Figure build_elephant(ModelKit& kit, kvx::Object& root) {
    quadruped::Look look;
    look.body = Vec3(0.7f, 0.62f, 1.0f);
    look.round_body = true;
    look.body_colour = rgb(0x9e9e9e);
    look.belly_colour = rgb(0x8e8e8e);
    look.head = Vec3(0.5f, 0.48f, 0.42f);
    look.head_colour = rgb(0x9e9e9e);
    look.snout = Vec3(0.16f, 0.16f, 0.06f);
    look.snout_colour = rgb(0x9e9e9e);
    look.ear = Vec3(0.06f, 0.06f, 0.06f);
    look.ear_colour = rgb(0x9e9e9e);
    look.leg_length = 0.5f;
    look.leg_width = 0.2f;
    look.leg_colour = rgb(0x9e9e9e);
    look.paw_colour = rgb(0xbdbdbd);
    look.tail_length = 0.3f;
    look.tail_width = 0.05f;
    look.tail_pitch = -150.0f;
    look.tail_colour = rgb(0x757575);
    look.tail_tip_colour = rgb(0x616161);
    const quadruped::Parts p = quadruped::build(kit, root, look);
    kit.pair("BigEar", *p.head, Vec3(0.28f, 0.04f, -0.08f), PartShape::Box,
             Vec3(0.04f, 0.46f, 0.4f), rgb(0xbdbdbd), Vec3(0.0f), Vec3(0.0f),
             Vec3(0.0f, 25.0f, 0.0f));
    kvx::Object& trunk =
        kit.part("Trunk", *p.head, Vec3(0.0f, -0.08f, 0.22f), PartShape::Capsule,
                 Vec3(0.14f, 0.34f, 0.14f), rgb(0x9e9e9e), Vec3(0.0f, -0.15f, 0.0f));
    trunk.set_local_euler(Vec3(-20.0f, 0.0f, 0.0f));
    kvx::Object& tip = kit.part("TrunkTip", trunk, Vec3(0.0f, -0.3f, 0.0f), PartShape::Capsule,
                                Vec3(0.11f, 0.26f, 0.11f), rgb(0x9e9e9e), Vec3(0.0f, -0.11f, 0.0f));
    tip.set_local_euler(Vec3(-30.0f, 0.0f, 0.0f));
    kit.pair("Tusk", *p.head, Vec3(0.1f, -0.16f, 0.18f), PartShape::Cone, Vec3(0.06f, 0.2f, 0.06f),
             rgb(0xfffde7), Vec3(0.0f, 0.08f, 0.0f), Vec3(70.0f, 0.0f, 0.0f));
    Figure f;
    f.plan = Plan::Quadruped;
    f.rest = quadruped::rest(root);
    f.quadruped = {30.0f, 0.04f, 0.3f};
    return f;
}

}  // namespace content::looks
