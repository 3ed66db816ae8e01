#pragma once

#include <memory>
#include <span>
#include <string>

#include "content/character_rig.h"

// The four body plans the characters are built on (two-legged, four-legged, bird, ghost): their
// parts, and their motions as clips. Every clip of a body plan animates the same parts, always
// the joints and never the model's root, which the movement controller turns. The clips are the
// plan's motion file's (assets/looks/<plan>.motion); a plan whose file fails has still clips (the
// rest pose), and its line is in the developer log.
namespace content::rig {

struct MotionPlan;

// What the four plans' motion files hold, as the clips below read them.
std::span<const MotionPlan> motion_plans();

// --- Two legs: the Kivex figures and the monsters ------------------------------------------------
namespace biped {

struct Look {
    PartShape body_shape = PartShape::Capsule;
    kvx::Vec3 body{0.55f, 0.7f, 0.42f};
    kvx::Vec4 body_colour = rgb(0xcccccc);
    PartShape head_shape = PartShape::Sphere;
    kvx::Vec3 head{0.5f, 0.48f, 0.46f};
    kvx::Vec4 head_colour = rgb(0xcccccc);
    float head_lift = 0.0f;  // a neck; negative sinks the head into the body
    float leg_length = 0.5f;
    float leg_width = 0.16f;
    kvx::Vec4 leg_colour = rgb(0x555555);
    float arm_length = 0.45f;
    float arm_width = 0.13f;
    kvx::Vec4 arm_colour = rgb(0xcccccc);
    float eye_size = 0.12f;  // 0: no standard eyes (the extras make them)
};

// How a figure moves.
struct Style {
    float bob = 0.05f;        // run bounce, metres
    float stride = 35.0f;     // leg swing, degrees each way
    float arm_swing = 30.0f;  // degrees each way
    float lean = 10.0f;       // forward lean while running, degrees
};

struct Parts {
    kvx::Object* body = nullptr;
    kvx::Object* head = nullptr;
    kvx::Object* arm_l = nullptr;
    kvx::Object* arm_r = nullptr;
};

// Rig / Body (Head, ArmL, ArmR) / LegL, LegR, the feet on y = 0.
Parts build(ModelKit& kit, kvx::Object& root, const Look& look);
// The built pose of the parts the clips move, with the plan's motions.
std::shared_ptr<const RestPose> rest(kvx::Object& root);
// A hand at the end of each arm ("ArmLHand", "ArmRHand").
void hands(ModelKit& kit, const Parts& parts, const Look& look, float size, const kvx::Vec4& colour,
           PartShape shape = PartShape::Sphere);

ClipPtr idle(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
ClipPtr happy_idle(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
ClipPtr run(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest,
            const Style& style);
// Knees up, arms up: a tuck held at the end.
ClipPtr jump(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
// A hop up and back down, for the menu.
ClipPtr hop(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);

}  // namespace biped

// --- Four legs: the dog, the fox, the elephant --------------------------------------------------
namespace quadruped {

struct Look {
    kvx::Vec3 body{0.34f, 0.32f, 0.75f};  // width, height, length
    bool round_body = false;              // a capsule lying along the body, else a box
    kvx::Vec4 body_colour = rgb(0xcccccc);
    kvx::Vec4 belly_colour = rgb(0xeeeeee);
    kvx::Vec3 head{0.32f, 0.3f, 0.3f};
    kvx::Vec4 head_colour = rgb(0xcccccc);
    kvx::Vec3 snout{0.16f, 0.13f, 0.18f};
    kvx::Vec4 snout_colour = rgb(0xeeeeee);
    kvx::Vec3 ear{0.1f, 0.16f, 0.06f};
    kvx::Vec4 ear_colour = rgb(0xcccccc);
    float leg_length = 0.4f;
    float leg_width = 0.11f;
    kvx::Vec4 leg_colour = rgb(0xcccccc);
    kvx::Vec4 paw_colour = rgb(0xeeeeee);
    float tail_length = 0.35f;
    float tail_width = 0.08f;
    float tail_pitch = -40.0f;  // from upright, leaning back
    kvx::Vec4 tail_colour = rgb(0xcccccc);
    kvx::Vec4 tail_tip_colour = rgb(0xcccccc);
};

struct Style {
    float stride = 40.0f;
    float bob = 0.05f;
    float lie_drop = 0.3f;  // how far the body sinks when lying down
};

struct Parts {
    kvx::Object* body = nullptr;
    kvx::Object* head = nullptr;
};

// Rig / Body (Head (Snout, EarL, EarR, eyes), Tail, LegFL, LegFR, LegBL, LegBR).
Parts build(ModelKit& kit, kvx::Object& root, const Look& look);
std::shared_ptr<const RestPose> rest(kvx::Object& root);

ClipPtr idle(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
ClipPtr run(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest,
            const Style& style);
// Nose up, front legs reaching, hind legs pushing off.
ClipPtr jump_up(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
// From the jump-up's last pose to the landing reach.
ClipPtr fall_down(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
ClipPtr stand_to_lay(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest,
                     const Style& style);
ClipPtr lay_idle(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest,
                 const Style& style);

}  // namespace quadruped

// --- The owl
// --------------------------------------------------------------------------------------
namespace bird {

// Its parts come from its look file: Rig / Body (Head (face, eyes, beak, tufts), WingL, WingR,
// feet).
std::shared_ptr<const RestPose> rest(kvx::Object& root);

ClipPtr hover(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
ClipPtr fly(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);

}  // namespace bird

// --- The ghost -----------------------------------------------------------------------------------
namespace ghost {

// Its parts come from its look file: Rig / Body (eyes, mouth, ArmL, ArmR, Tail).
std::shared_ptr<const RestPose> rest(kvx::Object& root);

ClipPtr idle(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);
ClipPtr fly_forward(std::string name, kvx::WrapMode wrap, std::shared_ptr<const RestPose> rest);

}  // namespace ghost

}  // namespace content::rig
