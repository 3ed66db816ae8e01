// The level story's tutorial: its hint zones and their panels, the hidden gold and its fly-past,
// and the panel after the first kill.
#include "content/story_builder.h"

#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scripted/tutorial.h"

namespace content::story {
namespace {

// Limits only the gun panel and the intro. Hint zones are built on any level that has their
// markers.
constexpr int kTutorialLevel = 1;
// Taken from the gold trigger's own constant, so the length of the camera's path and the time the
// trigger counts with stay equal.
constexpr float kGoldPathSeconds = static_cast<float>(tutorial_trigger_gold::kFlyPastSeconds);

}  // namespace

// Looks up one marker for each hint and builds the zones that were found; a hint the level lacks
// is skipped. Without a canvas there is nowhere to put the panels, so nothing is built at all.
void Builder::tutorial() {
    Object* first = marker(ItemKind::Tutorial, "hint", "move");
    Object* turn = marker(ItemKind::Tutorial, "hint", "turn");
    Object* attack = marker(ItemKind::Tutorial, "hint", "attack");
    Object* close = marker(ItemKind::Tutorial, "hint", "get_close");
    Object* gold = marker(ItemKind::Tutorial, "hint", "gold");
    Object* congrats = marker(ItemKind::Tutorial, "hint", "congrats");
    if (!canvas_) return;
    if (first) first_zone(*first);
    if (turn) turn_hint(*turn);
    if (attack) attack_zone(*attack);
    if (close) get_close_zone(*close);
    if (congrats) congrats_zone(*congrats);
    if (gold) gold_zone(*gold, congrats);
    // The intro belongs to the tutorial level, the first one.
    if (first && level_.build_index == kTutorialLevel) {
        gun_information();
        // Comes after the zones because intro() finds the gold camera path and the tutorial's turn
        // button by name, and gold_zone() and turn_hint() are what create them.
        intro(first, turn, attack, close, gold, congrats);
    }
}

void Builder::first_zone(Object& o) {
    cell_volume(o);
    tutorial_trigger& t = o.add<tutorial_trigger>();
    t.tutorial_graphics = panel("tutorial_graphics", "tutorial_hint_stop").ref();
}

// The tutorial's own turn button: pressing it arms the hint, its tap shows it (once the first
// zone is behind the player).
void Builder::turn_hint(Object& o) {
    // No cell volume is added here, unlike in the other zones: this hint answers to the button and
    // not to the player walking in.
    tutorial_trigger2& t = o.add<tutorial_trigger2>();
    // The reminder under the turn hint goes with it.
    Object& stop2 = e_.create_object("tutorial_graphics_stop2", canvas_);
    stop2.add<kvx::Text>().text = "tutorial_hint_stop_turn";
    stop2.set_active(false);
    t.tutorial_graphics2 = panel("tutorial_graphics2", "tutorial_hint_turn").ref();
    layout_.push_back(ui_at("tutorial_graphics_stop2", A::Top, 0, -240, 700, 60)
                          .img("ui_pill")
                          .font(28, ui_colours::White));
    t.tutorial_graphics_stop2 = stop2.ref();
    // The button needs the on-screen controls as its parent. Without them the method ends here,
    // with the hint's panel and reminder already built and wired.
    Object* controls = e_.find_object("onscreenGui");
    if (!controls) return;
    e_.create_object("button_arrows_tutorial", controls).add<kvx::Button>();
    layout_.push_back(
        ui_at("button_arrows_tutorial", A::BottomRight, -200, 40, 130, 130).img("ui_icon_turn"));
}

// The enemy the tutorial points at: the tremor spawner's target if there is one, otherwise an
// enemy marker, otherwise an empty reference that callers must check. enemies() sets the tremor
// target, so it has to run before tutorial() for that choice to count.
Ref<Object> Builder::mercenary() {
    if (tremor_target_) return tremor_target_;
    Object* enemy = marker(ItemKind::Enemy);
    return enemy ? enemy->ref() : Ref<Object>();
}

void Builder::attack_zone(Object& o) {
    cell_volume(o);
    tutorial_trigger_ATTACK& t = o.add<tutorial_trigger_ATTACK>();
    Object& crosshair = e_.create_object("tutorial_tulsgorn_celownik");
    // The enemy's position is copied once and the crosshair is not its child, so it marks the
    // place where the enemy stands while the level is being built.
    if (Object* enemy = mercenary().get()) crosshair.set_position(enemy->position());
    figures_.dress(crosshair, "crosshair_ring");
    crosshair.set_active(false);
    t.tutorial_tulsgorn_celownik = crosshair.ref();
    t.tutorial_graphic_attack = panel("tutorial_graphic_attack", "tutorial_hint_attack").ref();
}

void Builder::get_close_zone(Object& o) {
    cell_volume(o);
    o.add<tutorial_trigger_ATTACK2>().tutorial_graphic_attack2 =
        panel("tutorial_graphic_attack2", "tutorial_hint_get_close").ref();
}

void Builder::congrats_zone(Object& o) {
    cell_volume(o);
    tutorial_trigger_congratulations_gold& t = o.add<tutorial_trigger_congratulations_gold>();
    t.tutorial_infograph_congrats =
        panel("tutorial_infograph_congrats", "tutorial_hint_congrats").ref();
    t._GPautentication1 = named("GPautentication");
}

// The hidden gold lies at the congratulation zone; the fly-past shows it from the gold zone.
void Builder::gold_zone(Object& o, Object* congrats) {
    cell_volume(o);
    tutorial_trigger_gold& t = o.add<tutorial_trigger_gold>();
    Object& hidden = e_.create_object("tutorial_gold");
    // On a level without a congratulation zone, the gold lies in the gold zone itself.
    hidden.set_position(congrats ? congrats->position() : o.position());
    figures_.dress(hidden, "tutorial_gold");
    hidden.set_active(false);
    t.tutorial_gold = hidden.ref();
    // Aims a little above the gold's base; the middle and the end of the path are measured from
    // this point too.
    const Vec3 look = hidden.position() + Vec3(0.0f, 0.3f, 0.0f);
    // Starts 3 above the zone, rises over the midpoint and ends just behind and above the gold.
    // With the zone at the origin and the gold at (10, 0, 0), the points are (0, 3, 0), (5, 6.15,
    // 0) and (10, 2.8, -2.5).
    t.tutorial_gold_campath =
        camera_path("tutorial_gold_campath",
                    {o.position() + Vec3(0, 3.0f, 0),
                     0.5f * (o.position() + look) + Vec3(0, 6.0f, 0), look + Vec3(0, 2.5f, -2.5f)},
                    look, kGoldPathSeconds)
            .ref();
    t.tutorial_gold_INFO = panel("tutorial_gold_INFO", "tutorial_hint_gold").ref();
    t.OnScreenGUI2 = named("onscreenGui");
    // The jump and turn buttons are among those that press_listeners() gives a PointerListener.
    t.PointerL1 = named("Button_Jump");
    t.PointerL2 = named("Button_Turn180");
}

// Prepares the panel tied to the same enemy that attack_zone() marks with the crosshair. With no
// such enemy, neither the object nor its panel is made.
void Builder::gun_information() {
    const Ref<Object> enemy = mercenary();
    if (!enemy) return;
    Object& o = e_.create_object("infografAfterKill");
    infografAfterKill& info = o.add<infografAfterKill>();
    info.tulsgornObj = enemy;
    info._GPautentication2 = named("GPautentication");
    info.infografBetterGuns = panel("infografBetterGuns", "tutorial_info_guns").ref();
}

}  // namespace content::story
