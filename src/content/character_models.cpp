/*
 * Turns a character id into a ready model: an object with its parts, a clip player and the
 * animation controller that plays on it. Lookups go through one table, made from keys::Roster on
 * first use, whose index is both the carousel page and the CharacterModel value.
 * build_character_model reads its row there, has the look builders make the figure, and then
 * stores that figure's motions as clips under the controller's names.
 */
#include "content/character_models.h"

#include <string>

#include "content/character_looks.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "player/UltimateController.h"

namespace content {

namespace {

// The roster's rows with their controllers' clips.
const std::array<CharacterModelInfo, CharacterModelCount>& info_table() {
    // Built once, on the first call, and constant from then on, so references and pointers to its
    // rows stay valid.
    static const auto table = [] {
        std::array<CharacterModelInfo, CharacterModelCount> t{};
        for (size_t page = 0; page < t.size(); ++page) {
            const keys::RosterEntry& r = keys::Roster[page];
            const CharacterController* controller = find_character_controller(r.controller);
            t[page] = {static_cast<CharacterModel>(page),
                       static_cast<int>(page),
                       r.name,
                       r.internal,
                       r.level_object,
                       r.model_object,
                       r.menu_page,
                       r.menu_effect,
                       r.controller,
                       controller ? controller->clips : nullptr,
                       r.can_jump};
        }
        return t;
    }();
    return table;
}

// Tries the object itself first, then its parents in turn, so the nearest one wins; a null start
// gives nullptr.
UltimateController* controller_above(kvx::Object* from) {
    for (kvx::Object* o = from; o; o = o->parent())
        if (UltimateController* c = o->get<UltimateController>()) return c;
    return nullptr;
}

}  // namespace

// An id out of range gives row 0, as a reference cannot be null; the overload by page returns
// nullptr instead.
const CharacterModelInfo& character_model_info(CharacterModel which) {
    const int i = static_cast<int>(which);
    return info_table()[static_cast<size_t>(i >= 0 && i < CharacterModelCount ? i : 0)];
}

const CharacterModelInfo* character_model_info(int page) {
    if (page < 0 || page >= CharacterModelCount) return nullptr;
    return &info_table()[static_cast<size_t>(page)];
}

kvx::Object& build_character_model(kvx::Engine& engine, CharacterModel which, kvx::Object* parent) {
    const CharacterModelInfo& info = character_model_info(which);
    kvx::Object& root = engine.create_object(std::string(info.model_object), parent);
    rig::ModelKit kit(engine);
    const looks::Figure figure = looks::build(kit, root, which);

    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    for (rig::ClipPtr& clip : looks::level_clips(figure, *info.clips))
        player.add_clip(std::move(clip));
    player.default_clip = std::string(info.clips->idle);

    // Every row names a controller that exists (the roster's tests see to it).
    CharacterAnimations& controller = find_character_controller(info.controller)->add(root);
    if (UltimateController* crc = controller_above(parent)) controller.CRC = engine.ref(*crc);
    return root;
}

}  // namespace content
