// The menu's character models: the carousel pages' figures with their unlock effects, and the
// decorative figures of the main menu.
#include <string>

#include "characters/menu_decorations.h"
#include "characters/menu_unlock_effects.h"
#include "content/character_looks.h"
#include "content/character_models.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace content {

namespace {

using kvx::WrapMode;
using M = CharacterModel;

// The page figure's clip player: the level clips, with the menu's own where they differ, and
// the idle playing from the start.
kvx::ClipPlayer& page_player(kvx::Object& root, const looks::Figure& figure,
                             const CharacterModelInfo& info) {
    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    // The clips are moved out of the list, which is a temporary and not needed afterwards.
    for (rig::ClipPtr& clip : looks::level_clips(figure, *info.clips))
        player.add_clip(std::move(clip));
    // Found by name, so the idle must be among the clips added above under this same name.
    player.default_clip = std::string(info.clips->idle);
    player.play_automatically = true;
    return player;
}

// Gives a built figure its movement and menu behaviour. The clips are made from figure.rest, so
// the figure must be filled before this is called.
void page_effect(kvx::Engine& engine, kvx::Object& root, const looks::Figure& figure,
                 CharacterModel which) {
    const CharacterModelInfo& info = character_model_info(which);
    // Handled before page_player() and left early, so the ghost gets an animator and no clip
    // player.
    if (which == M::Ghost) {
        // The ghost's page runs on an animator: floating, then flying forward once unlocked.
        kvx::Animator& animator = root.add<kvx::Animator>();
        animator.add_state("Idle", rig::ghost::idle("Idle", WrapMode::Loop, figure.rest), true);
        animator.add_state(
            "FlyForward", rig::ghost::fly_forward("FlyForward", WrapMode::Loop, figure.rest), true);
        // The same behaviour serves the default case below, where the object has a clip player
        // instead of an animator. A change to it has to suit both.
        root.add<monster1CharacterMenuAnim>();
        return;
    }
    kvx::ClipPlayer& player = page_player(root, figure, info);
    switch (which) {
        // This behaviour is handed its player explicitly; the other cases add theirs without
        // setting a reference.
        case M::Kivexr:
            root.add<animationKivexMenu>().anim = engine.ref(player);
            break;
        case M::Kivexy:
            player.add_clip(rig::biped::happy_idle("happy_idle", WrapMode::Loop, figure.rest));
            // The unlock hop ends, so the idle cycle takes over again.
            player.add_clip(rig::biped::hop("jump", WrapMode::Once, figure.rest));
            root.add<animationsKivexyMenu>();
            break;
        case M::Owl:
            root.add<owlCharacterMenuAnim>();
            break;
        case M::Dog:
            // Lying down is a single movement and plays once; the rest that belongs to it is a
            // cycle and loops.
            player.add_clip(rig::quadruped::stand_to_lay("StandToLay", WrapMode::Once, figure.rest,
                                                         figure.quadruped));
            player.add_clip(rig::quadruped::lay_idle("LayIdleLong", WrapMode::Loop, figure.rest,
                                                     figure.quadruped));
            root.add<dogCharacterMenuAnim>();
            break;
        case M::Fox:
            // Each step of the unlock starts when the previous one completes: the fall ends too.
            player.add_clip(
                rig::quadruped::fall_down(std::string(info.clips->fall), WrapMode::Once, figure.rest));
            root.add<foxCharacterMenuAnim>();
            break;
        // Models without a case of their own need no clips beyond those of page_player(). A model
        // newly added to the enum lands here too, without any warning from the switch.
        default:
            root.add<monster1CharacterMenuAnim>();
            break;
    }
}

// Creates the object and builds the model on it. The result comes back in two parts: the object as
// the return value and the figure through the last parameter, which callers need for the rest pose
// of their clips.
kvx::Object& figure_root(kvx::Engine& engine, std::string name, kvx::Object* parent,
                         CharacterModel which, looks::Figure& figure) {
    kvx::Object& root = engine.create_object(std::move(name), parent);
    rig::ModelKit kit(engine);
    figure = looks::build(kit, root, which);
    return root;
}

// A figure with a clip player playing one of its clips from the start.
kvx::ClipPlayer& playing(kvx::Object& root, rig::ClipPtr clip) {
    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    // The name is read before the clip is moved into the player below; afterwards clip must not be
    // used.
    player.default_clip = clip->name;
    player.play_automatically = true;
    player.add_clip(std::move(clip));
    return player;
}

// Builds a root with a marker at each end and a walker between them. The markers sit at
// -half_width and +half_width on the root's X axis, so a half_width of 2 gives a path 4 long, and
// moving the root moves the whole path.
kvx::Object& walking_kivex(kvx::Engine& engine, kvx::Object* parent, float half_width,
                           float speed) {
    kvx::Object& root = engine.create_object("kivex_walk", parent);
    // The return type is spelled out because a lambda would otherwise deduce a plain Object and
    // try to return a copy instead of the engine's own object.
    const auto marker = [&](const char* name, const char* tag, float x) -> kvx::Object& {
        kvx::Object& m = engine.create_object(name, &root);
        m.set_tag(tag);
        m.set_local_position(kvx::Vec3(x, 0.0f, 0.0f));
        kvx::add_box_collider(m, kvx::Vec3(0.3f, 1.0f, 0.3f), kvx::Vec3(0.0f, 1.0f, 0.0f))
            .is_trigger = true;
        return m;
    };
    kvx::Object& left = marker("targetLeft", "MoveLeftTarget", -half_width);
    kvx::Object& right = marker("targetRight", "MoveRightTarget", half_width);

    looks::Figure figure;
    kvx::Object& walker = figure_root(engine, "kivex_walker", &root, M::Kivexr, figure);
    kvx::ClipPlayer& steps =
        playing(walker, rig::biped::run("walk", WrapMode::Loop, figure.rest,
                                        rig::biped::Style{0.03f, 24.0f, 20.0f, 3.0f}));
    // Looked up by the name given to the clip above, so the two must change together. At 0.6 a
    // cycle takes about 1.67 times as long.
    steps.state("walk")->speed = 0.6f;  // a stroll, not a run
    // Its own volume meets the markers' (two volumes make a contact); it blocks nothing.
    kvx::add_sphere_collider(walker, 0.3f, kvx::Vec3(0.0f, 0.8f, 0.0f)).is_trigger = true;
    moveMenuKivex& move = walker.add<moveMenuKivex>();
    move.targetLeft = left.ref();
    move.targetRight = right.ref();
    // Starts out equal to targetLeft, so the left marker is the first goal.
    move.target = left.ref();
    move.speed = speed;
    return root;
}

}  // namespace

// Builds the model of one carousel page under parent. figure_root() fills the figure and
// page_effect() reads it, so the two calls cannot be swapped.
kvx::Object& build_menu_model(kvx::Engine& engine, CharacterModel which, kvx::Object* parent) {
    looks::Figure figure;
    // The object is named after the model's menu_effect entry, not after the character.
    kvx::Object& root = figure_root(engine, std::string(character_model_info(which).menu_effect),
                                    parent, which, figure);
    page_effect(engine, root, figure, which);
    return root;
}

// Builds one decoration and returns its root. The width and speed of the walk matter only to
// WalkingKivex; the other kinds ignore them.
kvx::Object& build_menu_decoration(kvx::Engine& engine, MenuDecoration which, kvx::Object* parent,
                                   float walk_half_width, float walk_speed) {
    looks::Figure figure;
    switch (which) {
        case MenuDecoration::IdleKivex: {
            kvx::Object& root = figure_root(engine, "kivex_idle", parent, M::Kivexr, figure);
            // Unlike playing(), this sets no default clip and no automatic start; the player is
            // passed to the behaviour below instead.
            kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
            player.add_clip(rig::biped::idle("idle", WrapMode::Loop, figure.rest));
            root.add<animationKivexMenu>().anim = engine.ref(player);
            return root;
        }
        case MenuDecoration::Elephant: {
            // The elephant has its own build function and no CharacterModel value here, so it
            // cannot go through figure_root().
            kvx::Object& root = engine.create_object("elephant", parent);
            rig::ModelKit kit(engine);
            figure = looks::build_elephant(kit, root);
            kvx::Animator& animator = root.add<kvx::Animator>();
            animator.add_state("Idle", rig::quadruped::idle("Idle", WrapMode::Loop, figure.rest),
                               true);
            animator.add_state(
                "Run", rig::quadruped::run("Run", WrapMode::Loop, figure.rest, figure.quadruped),
                true, 0, 0.6f);
            // The trigger's name is repeated in the transition below and must match it. Only Idle
            // to Run is wired, so no transition leads back once the trigger has fired.
            animator.add_parameter("_Run_", kvx::ParameterType::Trigger);
            animator.add_transition({"Idle", "Run", {{"_Run_"}}});
            root.add<elephantMenuMove>().character_animator_elephant = engine.ref(animator);
            return root;
        }
        case MenuDecoration::FlyingOwl: {
            kvx::Object& root = figure_root(engine, "owl_fly", parent, M::Owl, figure);
            kvx::Animator& animator = root.add<kvx::Animator>();
            animator.add_state("Owl_Hover",
                               rig::bird::hover("Owl_Hover", WrapMode::Loop, figure.rest), true);
            animator.add_state("Owl_Fly", rig::bird::fly("Owl_Fly", WrapMode::Loop, figure.rest),
                               true);
            // Built like the elephant's trigger: one way, from hovering to flying, with the name
            // shared by parameter and transition.
            animator.add_parameter("fly", kvx::ParameterType::Trigger);
            animator.add_transition({"Owl_Hover", "Owl_Fly", {{"fly"}}});
            root.add<owlMenuMove>().character_animator = engine.ref(animator);
            return root;
        }
        case MenuDecoration::WalkingKivex:
            return walking_kivex(engine, parent, walk_half_width, walk_speed);
        case MenuDecoration::Turntable: {
            kvx::Object& root = figure_root(engine, "kivex_turntable", parent, M::Kivexy, figure);
            // The idle clip moves the limbs while the component below is added to the same root,
            // so the two work on one object.
            playing(root, rig::biped::idle("idle", WrapMode::Loop, figure.rest));
            root.add<rotateCharacter>();
            return root;
        }
    }
    // Each case above returns, so only a value outside the enum's listed cases gets here. An empty
    // object keeps the returned reference valid.
    return engine.create_object("decoration", parent);
}

}  // namespace content
