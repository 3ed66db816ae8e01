#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"

namespace kvx {
class Object;
}
class CameraRelativeControl;

// The tutorial level's first play: the switch between first play and regular play, and the hint
// zones that show each hint once.

// Decides at load which state the tutorial level is in: with "Tutorial_Done" the intro's objects
// go and the regular controls and displays come; the one-time hints already seen stay away.
class tutorial_switcher : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(tutorial_switcher)

    kvx::Ref<kvx::Object> typingScreen;
    kvx::Ref<kvx::Object> OnScreenGUI2;
    kvx::Ref<kvx::Object> tutorial_gold_campath;
    kvx::Ref<kvx::Object> button_arrows_tutorial;
    kvx::Ref<kvx::Object> button_arrows_good;
    kvx::Ref<kvx::Object> first_infographic;
    kvx::Ref<kvx::Object> trigger_tutorial;
    kvx::Ref<kvx::Object> trigger_tutorial2;
    kvx::Ref<kvx::Object> trigger_tutorial_ATTACK;
    kvx::Ref<kvx::Object> trigger_tutorial_ATTACK2;
    kvx::Ref<kvx::Object> GUI_timer;
    kvx::Ref<kvx::Object> GUI_gold;
    kvx::Ref<kvx::Object> GUI_healthbar;
    kvx::Ref<kvx::Object> tutorial_player_blob;
    kvx::Ref<kvx::Object> tutorial_AH;
    kvx::Ref<kvx::Object> tutorial_player;
    kvx::Ref<kvx::Object> tutorial_playercamera;
    kvx::Ref<kvx::Object> heliCutSceneCam;
    kvx::Ref<kvx::Object> trigger_congrats_info;
    kvx::Ref<kvx::Object> enemy_zoom_cam;
    kvx::Ref<kvx::Object> trigger_gold_movie;

    void first_frame() override;

private:
    void apply_regular_play();
};

// The first hint zone: walking out of it shows the next hint, stops the player and marks the
// tutorial as done, so later loads skip the intro.
class tutorial_trigger : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(tutorial_trigger)

    kvx::Ref<kvx::Object> tutorial_graphics;
    kvx::Ref<kvx::Object> tutorial_graphics_stop;
    kvx::Ref<kvx::Object> tutorial_graphics_left;
    kvx::Ref<kvx::Object> tutorial_graphics_right;
    kvx::Ref<CameraRelativeControl> _CRC4;

    void trigger_exit(const kvx::TriggerContact& other) override;
};

// The turn hint: shown when the tutorial's turn arrows are used, once the first hint zone is
// behind the player and the arrows were touched before.
class tutorial_trigger2 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(tutorial_trigger2)

    kvx::Ref<kvx::Object> tutorial_graphics2;
    kvx::Ref<kvx::Object> tutorial_graphics_stop2;
    kvx::Ref<CameraRelativeControl> _CRC42;
    bool touchedTurnArrowsButton = false;

    void TouchedTurnArrowsBefore();
    void TouchedTurnArrows();
    const kvx::OperationTable* operations() const override;
};

// The attack hint: the player walks in, a crosshair marks the enemy and the game freezes until
// the hint's button is pressed.
class tutorial_trigger_ATTACK : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(tutorial_trigger_ATTACK)

    kvx::Ref<kvx::Object> tutorial_graphic_attack;
    kvx::Ref<kvx::Object> tutorial_tulsgorn_celownik;
    kvx::Ref<CameraRelativeControl> _CRC6;

    void trigger_enter(const kvx::TriggerContact& other) override;
    void UnpauseAfterTutAttack();
    const kvx::OperationTable* operations() const override;
};

// The get-close hint, once per installation.
class tutorial_trigger_ATTACK2 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(tutorial_trigger_ATTACK2)

    kvx::Ref<kvx::Object> tutorial_graphic_attack2;
    kvx::Ref<CameraRelativeControl> _CRC6;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
};

// The hidden gold: each time the player walks in, the camera flies past the gold for 4.5 s with
// the controls hidden, then the gold information shows.
class tutorial_trigger_gold : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(tutorial_trigger_gold)

    static constexpr double kFlyPastSeconds = 4.5;

    kvx::Ref<kvx::Object> tutorial_gold;
    kvx::Ref<kvx::Object> tutorial_gold_campath;
    kvx::Ref<kvx::Object> tutorial_gold_INFO;
    kvx::Ref<kvx::Object> OnScreenGUI2;
    kvx::Ref<CameraRelativeControl> _CRC4;
    kvx::Ref<kvx::Object> PointerL1;
    kvx::Ref<kvx::Object> PointerL2;
    kvx::Ref<kvx::Object> CamF_zoom_gold;  // kept for the scene; the fly-past leaves it alone

    void trigger_enter(const kvx::TriggerContact& other) override;
    kvx::Sequence Camera_Filter_Zoom();
};

// Congratulations for finding the hidden gold, once per installation.
class tutorial_trigger_congratulations_gold : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(tutorial_trigger_congratulations_gold)

    kvx::Ref<kvx::Object> tutorial_infograph_congrats;
    kvx::Ref<CameraRelativeControl> _CRCcongrats;
    kvx::Ref<kvx::Object> _GPautentication1;

    void trigger_enter(const kvx::TriggerContact& other) override;
};

// The information about better guns, shown for 3 s in the frame after the mercenary dies, once
// per installation.
class infografAfterKill : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(infografAfterKill)

    static constexpr double kShowSeconds = 3.0;

    kvx::Ref<kvx::Object> tulsgornObj;
    kvx::Ref<kvx::Object> infografBetterGuns;
    kvx::Ref<kvx::Object> _GPautentication2;

    void first_frame() override;
    void frame() override;
    void DestroyInfograf9_button();
    kvx::Sequence DestroyInfograf9();
    const kvx::OperationTable* operations() const override;

private:
    // Only a mercenary that was there at load can die: an unset field is not a kill.
    bool watching_ = false;
    kvx::RequiredRefs refs_;
};
