#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"

namespace kvx {
class AudioSource;
}

// The menu's music player: the menu music and one track per season on `Sound1`, switched by a
// short cross-fade when the level choice turns its season pages or closes.
class LevelChooseMusic : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LevelChooseMusic)

    static kvx::Ref<LevelChooseMusic> Instance;

    kvx::Ref<kvx::AudioSource> Sound1;
    kvx::AudioClip _MenuMusic;
    kvx::AudioClip _S01Music;
    kvx::AudioClip _S02Music;
    kvx::AudioClip _S03Music;
    kvx::AudioClip _S04Music;

    bool SeasonMenu = false;
    bool Season1 = false;
    bool Season2 = false;
    bool Season3 = false;
    bool Season4 = false;
    std::string strChecker;
    kvx::AudioClip savedClip;
    int checkTime = 0;

    // Select (what is heard changes only with the next cross-fade).
    void Season1bool();
    void Season2bool();
    void Season3bool();
    void Season4bool();
    void SeasonMenubool();
    // Cross-fades.
    void FadeOutNextSeason();
    void FadeOutPreviousSeason();
    void FadeInExitLevelChoose();
    void clipChecker(const kvx::AudioClip& clip);

    void created() override;
    void destroyed() override;
    const kvx::OperationTable* operations() const override;

    static void reset_statics();

    // The fade's numbers: the fade-out time, and the frames a whole cross-fade may take.
    static constexpr float kFadeTime = 0.5f;
    static constexpr int kFadeFrames = 50;

private:
    void Select(bool LevelChooseMusic::*flag, const char* name, const kvx::AudioClip& clip);
    void StartFade(const kvx::AudioClip& clip);
    kvx::Sequence FadeOut(float fadeTime, kvx::AudioClip clip, std::string seasonMark);

    kvx::RequiredRefs refs_;
};
