#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "progress/progress_keys.h"

namespace kvx {
class Object;
}
class arthurRun;

// The story scenes of season 1's levels 1 to 5: the first time the player reaches the marked
// place the controls go, Arthur shows up (or the boss speaks) and control comes back. Each plays
// once per installation: its key is written during the scene, and a trigger whose key exists
// removes itself at load.
//
// An entry while the scene already plays starts nothing (for levels 3 to 5 the key is only
// written 2 s into the scene).

// Level 1: a camera path, Arthur, and a freeze on his information panel until its button.
class trigger_cutscenes : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(trigger_cutscenes)

    kvx::Ref<kvx::Object> cutsceneCamPath;
    kvx::Ref<kvx::Object> onscrGUI;
    kvx::Ref<kvx::Object> arthurObj;
    kvx::Ref<arthurRun> _arthurRun;
    kvx::Ref<kvx::Object> arthurInfo;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
    void TimeStartArthur();
    const kvx::OperationTable* operations() const override;

    kvx::Sequence Cutscene();

private:
    bool playing_ = false;
};

// Level 2: a camera path over the gold while Arthur runs off.
class trigger_cutscenes_lvl2 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(trigger_cutscenes_lvl2)

    kvx::Ref<kvx::Object> cutsceneCamPath;
    kvx::Ref<kvx::Object> cutsceneGold;
    kvx::Ref<kvx::Object> onscrGUI;
    kvx::Ref<kvx::Object> arthurObj;
    kvx::Ref<arthurRun> _arthurRun;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;

    kvx::Sequence Cutscene();

private:
    bool playing_ = false;
};

// Levels 3 and 4: Arthur and his panel; its button sends him off.
class trigger_cutscenes_lvl3 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(trigger_cutscenes_lvl3)

    static constexpr double kRunSeconds = 8.6;

    kvx::Ref<kvx::Object> onscrGUI;
    kvx::Ref<kvx::Object> arthurObj;
    kvx::Ref<arthurRun> _arthurRun;
    kvx::Ref<kvx::Object> arthurInfo;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
    void ContArthur();
    const kvx::OperationTable* operations() const override;

    kvx::Sequence Cutscene();
    kvx::Sequence ContinueArthurLvl3();

protected:
    virtual const keys::Flag& key() const;
    virtual double run_seconds() const { return kRunSeconds; }

private:
    bool playing_ = false;
};

class trigger_cutscenes_lvl4 : public trigger_cutscenes_lvl3 {
public:
    KVX_BEHAVIOUR(trigger_cutscenes_lvl4)

    // Its ContArthur runs the level-3 second half with this shorter wait.
    static constexpr double kRunSeconds = 1.5;

protected:
    const keys::Flag& key() const override;
    double run_seconds() const override { return kRunSeconds; }
};

// Level 5: the boss's speech seen from a cutscene camera; its end brings the player camera
// back and the location caption up.
class trigger_cutscenes_lvl5 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(trigger_cutscenes_lvl5)

    kvx::Ref<kvx::Object> onscrGUI;
    kvx::Ref<kvx::Object> cameraStart;
    kvx::Ref<kvx::Object> cameraPlayer;
    kvx::Ref<kvx::Object> lvl5_infospeech;
    kvx::Ref<kvx::Object> typewriteLocation;
    kvx::Ref<kvx::Object> pathCamera;

    void first_frame() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
    void EndOfBossSpeech();
    const kvx::OperationTable* operations() const override;

    kvx::Sequence Cutscene();

private:
    bool playing_ = false;
};
