// The level story's intro on the tutorial level: the typewriter screen, the helicopter that
// brings the player in with its cameras, and the switch to regular play.
#include "content/story_builder.h"

#include <vector>

#include <glm/geometric.hpp>

#include "content/ui_feedback.h"
#include "platform/anim/camera_path.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "scripted/helicopter.h"
#include "scripted/text_typers.h"
#include "scripted/tutorial.h"

namespace content::story {
namespace {

// Given to the path as one duration for the approach, the pause and the departure together, so
// this one number sets the pace of the whole flight.
constexpr float kHeliFlightSeconds = 9.0f;

}  // namespace

// Builds the intro's objects, then gathers references to them in one tutorial_switcher. The zone
// pointers come from markers the level may lack; a null one leaves its field in the switcher
// unset.
void Builder::intro(Object* first, Object* turn, Object* attack, Object* close, Object* gold,
                    Object* congrats) {
    const Vec3 landing = level_.player_position();
    tutorial_switcher& sw = e_.create_object("tutorial_switcher").add<tutorial_switcher>();

    // The player and its camera wait for the helicopter.
    Object& player = e_.create_object("tutorial_player");
    // With the spawner moved below tutorial_player, switching off that one object at the end of
    // this method holds the player back too.
    if (Object* spawner = e_.find_object("instCharacterK3")) spawner->set_parent(&player, true);
    Object& blob = e_.create_object("tutorial_player_blob");
    blob.set_position(landing);
    figures_.dress(blob, "tutorial_blob");

    // Typing screen, seen through its own camera.
    Object& typing_camera = camera("cameraPlayera", false);
    typing_camera.set_position(landing + Vec3(0.0f, 30.0f, 0.0f));
    typing_camera.set_euler({90.0f, 0.0f, 0.0f});
    kvx::AudioListener& typing_ears = typing_camera.add<kvx::AudioListener>();
    Object& screen = e_.create_object("typingScreen", canvas_);
    kvx::CanvasGroup& fade = screen.add<kvx::CanvasGroup>();
    Object& words = e_.create_object("textComp", &screen);
    words.add<kvx::Text>().text = "tutorial_intro";
    TextTyper& typer = words.add<TextTyper>();
    // No field of the typer refers to this audio source; what links the two is that they sit on
    // the same object.
    words.add<kvx::AudioSource>();
    typer.typeSound1 = kvx::load_clip(e_, "type_click1.wav");
    typer.typeSound2 = kvx::load_clip(e_, "type_click2.wav");
    typer.audiolistenerTyper = e_.ref(typing_ears);
    typer.fadeCanvasGroupWriter = e_.ref(fade);
    typer.cameraPlayera = typing_camera.ref();
    typer.typingScreen = screen.ref();
    typer.soundcontroller = named("musicSwitcher");
    layout_.push_back(ui_fill("typingScreen").img("").tint({0.02f, 0.02f, 0.05f, 1.0f}));
    layout_.push_back(ui_at("textComp", A::Centre, 0, 0, 1000, 400)
                          .font(40, ui_colours::White)
                          .aligned(kvx::Text::Align::Left));

    // Made before helicopter() because two behaviours share this one panel: the landing trigger
    // set up there and the switcher wired below.
    Object& first_info = panel("first_infographic", "tutorial_first_info");
    // Besides building the flight, this call fills in the typer's helicopter and the switcher's
    // tutorial_AH and heliCutSceneCam, which is why those are absent from the assignments below.
    helicopter(landing, typer, sw, player, blob, first_info);

    sw.typingScreen = screen.ref();
    sw.OnScreenGUI2 = named("onscreenGui");
    sw.tutorial_gold_campath = named("tutorial_gold_campath");
    sw.button_arrows_tutorial = named("button_arrows_tutorial");
    // The regular turn button, as opposed to the tutorial's own one in the field above. It is
    // among the objects switched off at the end, so the two do not both show at the start.
    sw.button_arrows_good = named("Button_Turn180");
    sw.first_infographic = first_info.ref();
    if (first) sw.trigger_tutorial = first->ref();
    if (turn) sw.trigger_tutorial2 = turn->ref();
    if (attack) sw.trigger_tutorial_ATTACK = attack->ref();
    if (close) sw.trigger_tutorial_ATTACK2 = close->ref();
    sw.GUI_timer = named("DisplayTimerPoints");
    sw.GUI_gold = named("Counters");
    sw.tutorial_player_blob = blob.ref();
    sw.tutorial_player = player.ref();
    // The camera is switched off below along with the player. Without a main camera the reference
    // stays empty, and the loop at the end skips empty references.
    if (main_camera_) sw.tutorial_playercamera = main_camera_->ref();
    if (congrats) sw.trigger_congrats_info = congrats->ref();
    sw.enemy_zoom_cam = marker_ref(ItemKind::EnemyZoom, {}, {});
    if (gold) sw.trigger_gold_movie = gold->ref();

    // First play as the scene starts; the switcher brings regular play when the tutorial
    // is done.
    for (const Ref<Object>* off :
         {&sw.OnScreenGUI2, &sw.button_arrows_good, &sw.GUI_timer, &sw.GUI_gold,
          &sw.tutorial_player_blob, &sw.tutorial_player, &sw.tutorial_playercamera})
        if (Object* o = off->get()) o->set_active(false);
    // The points show from the start line on, first play included.
    sw.object().add<TimerDisplayGuard>().display = sw.GUI_timer;
}

// Places the flight, its two cameras and its two trigger volumes from just two values, the landing
// point and the direction `along`, so they keep their places relative to each other wherever the
// level puts the player.
void Builder::helicopter(const Vec3& landing, TextTyper& typer, tutorial_switcher& sw,
                         Object& player, Object& blob, Object& first_info) {
    const auto run = longest_corridor(level_, level_.player_column, level_.player_row);
    // The step between the first two cells gives a direction of length 1, so the distances below
    // are true lengths. A run of fewer than two cells has no step to measure, and +z is used
    // instead.
    const Vec3 along =
        run.size() > 1 ? glm::normalize(centre(run[1]) - centre(run[0])) : Vec3(0.0f, 0.0f, 1.0f);
    // For a landing at the origin and `along` = (0, 0, 1), approach is (0, 25, -40), hover is (0,
    // 1.5, 0) and away is (0, 30, 40).
    const Vec3 approach = landing - along * 40.0f + Vec3(0.0f, 25.0f, 0.0f);
    const Vec3 hover = landing + Vec3(0.0f, 1.5f, 0.0f);
    const Vec3 away = landing + along * 40.0f + Vec3(0.0f, 30.0f, 0.0f);

    Object& heli = e_.create_object("tutorial_AH");
    heli.set_tag(heliCutSceneCamChange::kHeliTag);
    heli.set_position(approach);
    figures_.dress(heli, "helicopter");
    kvx::add_box_collider(heli, {0.8f, 0.8f, 2.0f}, {0.0f, 0.8f, 0.0f}).is_trigger = true;
    Object& rider = e_.create_object("HeliPlayerObject", &heli);
    figures_.dress(rider, "helicopter_rider");
    // The flight: in from afar, a pause over the landing spot, then up and away.
    Object& flight = e_.create_object("heliFlight", &heli);
    kvx::CameraPath& path = flight.add<kvx::CameraPath>();
    // The path moves whatever object it is given as its camera; here that is the helicopter
    // itself.
    path.camera = heli.ref();
    path.duration = kHeliFlightSeconds;
    // Taken from the corridor and with no height in it, so the nose stays level and does not dip
    // along the descent. The same facing at each waypoint also keeps the helicopter from turning
    // during the pause.
    const kvx::Quat facing = kvx::look_rotation(Vec3(along.x, 0.0f, along.z));
    // Listing hover twice makes the pause. With the landing at the origin and `along` = (0, 0, 1),
    // the points are (0, 25, -40), (0, 6, -8), (0, 1.5, 0) twice, (0, 8, 10) and (0, 30, 40).
    for (const Vec3& p : {approach, landing + Vec3(0, 6.0f, 0) - along * 8.0f, hover, hover,
                          landing + Vec3(0, 8.0f, 0) + along * 10.0f, away})
        path.waypoints.push_back({p, facing});
    heli.set_active(false);
    typer.helicopter = heli.ref();
    sw.tutorial_AH = heli.ref();

    // Its cameras: a default one watching the landing, a closer one on the way in.
    Object& far_view = camera("heliCutSceneCam", true);
    // (along.z, 0, -along.x) is at right angles to the corridor, so the view is from behind and to
    // one side. For `along` = (0, 0, 1) the camera stands at (8, 10, -14) from the landing.
    far_view.set_position(landing + Vec3(0.0f, 10.0f, 0.0f) - along * 14.0f +
                          Vec3(along.z, 0.0f, -along.x) * 8.0f);
    // The aim is worked out from the camera's own position, so the position has to be set first;
    // the same holds for the near camera.
    far_view.set_rotation(kvx::look_rotation(hover - far_view.position()));
    kvx::AudioListener& far_ears = far_view.add<kvx::AudioListener>();
    Object& near_view = camera("heli2ndCam", false);
    near_view.set_position(landing + Vec3(0.0f, 4.0f, 0.0f) - along * 6.0f);
    near_view.set_rotation(kvx::look_rotation(hover - near_view.position()));
    kvx::AudioListener& near_ears = near_view.add<kvx::AudioListener>();
    // Starts off so that the two cutscene cameras do not both listen; the camera change below is
    // given both listeners.
    near_ears.set_enabled(false);
    sw.heliCutSceneCam = far_view.ref();

    Object& change = e_.create_object("heliCutSceneCamChange");
    // Sits 2 below the flight's second waypoint, at the same distance along the corridor, so the
    // incoming helicopter passes through this box just before it reaches the landing.
    change.set_position(landing - along * 8.0f + Vec3(0.0f, 4.0f, 0.0f));
    kvx::add_box_collider(change, Vec3(4.0f)).is_trigger = true;
    heliCutSceneCamChange& c = change.add<heliCutSceneCamChange>();
    c.heliDefaultCam = far_view.ref();
    c.heli2ndCam = near_view.ref();
    c.audioListenerDefault = e_.ref(far_ears);
    c.audioListener2ndCAM = e_.ref(near_ears);
    // Typed in when the helicopter is past, then faded out like the other location captions.
    c.locationInfoGraf = location_caption("locationInfoGraf", "tutorial_location").ref();

    Object& land = e_.create_object("trigger_player_heli");
    land.set_position(landing);
    level_parts::player_volume(land, 0.5f * cell(), 3.0f);
    // Holds references to both sides of the handover, the rider and helicopter as well as the real
    // player, its camera and its blob. intro() switches those last three off after this method
    // returns.
    trigger_player_heli& h = land.add<trigger_player_heli>();
    h.PlayerObject = player.ref();
    if (main_camera_) {
        h.PlayerObjectCamera = main_camera_->ref();
        h.audioListenerPlayer = main_camera_->get_ref<kvx::AudioListener>();
    }
    h.HeliPlayerObject = rider.ref();
    h.AHObject = heli.ref();
    h.blobShad = blob.ref();
    h.TutorialFirstInfo = first_info.ref();
    h.OnScrGui = named("onscreenGui");
}

}  // namespace content::story
