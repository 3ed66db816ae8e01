#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "content/character_bodies.h"
#include "content/character_models.h"
#include "content/look_file.h"

// How each character looks and moves: its body plan, its parts and its motion style, from its
// look file (assets/looks/<look>.look). Used by the level and the menu models alike, so a
// character is the same figure in both.
namespace content::looks {

struct Figure {
    Plan plan = Plan::Biped;
    std::shared_ptr<const rig::RestPose> rest;
    rig::biped::Style biped;
    rig::quadruped::Style quadruped;
};

// The name of the character's look file: "kivexr", "mug", ...
std::string_view look_id(CharacterModel which);

// Builds the character's parts under root (its Rig and everything below). A look file that
// fails gives its line in the developer log and a plain grey two-legged figure.
Figure build(rig::ModelKit& kit, kvx::Object& root, CharacterModel which);
Figure build(rig::ModelKit& kit, kvx::Object& root, std::string_view look);
// The figure a read look file describes.
Figure build(rig::ModelKit& kit, kvx::Object& root, const LookFile& look);
// The look's file as read, or the plain figure's with its line in the developer log.
LookFile look_or_plain(rig::ModelKit& kit, std::string_view look);

// The clips of a figure under its level controller's names: idle and run looping, a jump clip
// held at its last pose, the fox's jump-up once (so its fall-down can follow) and its fall-down
// held.
std::vector<rig::ClipPtr> level_clips(const Figure& figure, const CharacterClipSet& clips);

// The menu's elephant: a four-legged figure with a trunk, tusks and big ears.
Figure build_elephant(rig::ModelKit& kit, kvx::Object& root);

}  // namespace content::looks
