// The level story's cutscenes: one builder for each level's scene (season 1, levels 1 to 5).
#include "content/story_builder.h"

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scripted/arthur.h"
#include "scripted/cutscene_triggers.h"

namespace content::story {

// The trigger of each level's scene: levels 1 to 4 bring Arthur (level 2 with the gold), level 5
// is the boss.
void Builder::cutscene(Object& o, const PlacedItem& item) {
    const int number = item.whole("level", 0);
    cell_volume(o);
    const Ref<Object> controls = named("onscreenGui");
    switch (number) {
        case 1:
            return arthur_run_scene(o, item, controls);
        case 2:
            return gold_scene(o, item, controls);
        case 3:
        case 4:
            return arthur_info_scene(o, item, controls, number);
        case 5:
            return boss_scene(o);
        default:
            e_.log().error("Level story: no cutscene for level " + std::to_string(number));
            return;
    }
}

// Level 1: the camera flies to Arthur, his panel starts his run.
void Builder::arthur_run_scene(Object& o, const PlacedItem& item, const Ref<Object>& controls) {
    trigger_cutscenes& t = o.add<trigger_cutscenes>();
    const ArthurRig a = arthur_for(t, item, controls);
    t.cutsceneCamPath = story_path("cutsceneCamPath", o, *a.root.get(), 4.0f).ref();
    t.arthurInfo = panel("arthurInfo", "story_arthur_lvl1").ref();
}

// Level 2: Arthur by the gold, which the camera flies to.
void Builder::gold_scene(Object& o, const PlacedItem& item, const Ref<Object>& controls) {
    trigger_cutscenes_lvl2& t = o.add<trigger_cutscenes_lvl2>();
    const ArthurRig a = arthur_for(t, item, controls);
    Object& gold = e_.create_object("cutsceneGold");
    gold.set_position(a.root->position());
    figures_.dress(gold, "cutscene_gold");
    gold.set_active(false);
    t.cutsceneGold = gold.ref();
    t.cutsceneCamPath = story_path("cutsceneCamPath", o, gold, 7.0f).ref();
}

// Levels 3 and 4: Arthur and his panel, whose button lets the scene go on.
void Builder::arthur_info_scene(Object& o, const PlacedItem& item, const Ref<Object>& controls,
                                int level) {
    trigger_cutscenes_lvl3& t =
        level == 3 ? o.add<trigger_cutscenes_lvl3>() : o.add<trigger_cutscenes_lvl4>();
    arthur_for(t, item, controls);
    const std::string text = "story_arthur_lvl" + std::to_string(level);
    t.arthurInfo = panel("arthurInfo", text).ref();
}

// Level 5: the boss's speech, seen from a camera of its own, and the location caption.
void Builder::boss_scene(Object& o) {
    trigger_cutscenes_lvl5& t = o.add<trigger_cutscenes_lvl5>();
    t.onscrGUI = named("onscreenGui");
    if (main_camera_) t.cameraPlayer = main_camera_->ref();
    // The boss stands where the four enemies wait; the camera looks there from the trigger.
    Vec3 boss = o.position() + Vec3(0.0f, 0.0f, 3.0f * cell());
    if (Object* spawner = marker(ItemKind::Spawner)) boss = spawner->position();
    Object& start = camera("cameraStart", false);
    start.set_position(o.position() + Vec3(0.0f, 6.0f, 0.0f));
    start.set_rotation(kvx::look_rotation(boss - start.position()));
    t.cameraStart = start.ref();
    t.pathCamera =
        camera_path("pathCamera",
                    {start.position(), 0.5f * (start.position() + boss) + Vec3(0, 8.0f, 0),
                     o.position() + Vec3(0.0f, 4.0f, -5.0f)},
                    o.position(), 3.0f)
            .ref();
    t.lvl5_infospeech = panel("lvl5_infospeech", "story_boss_speech").ref();
    if (!canvas_) return;
    t.typewriteLocation = location_caption("typewriteLocation", "story_location_lvl5").ref();
}
}  // namespace content::story
