#include "audio/LevelChooseMusic.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

kvx::Ref<LevelChooseMusic> LevelChooseMusic::Instance;

void LevelChooseMusic::reset_statics() {
    Instance.reset();
}

void LevelChooseMusic::created() {
    Instance = engine().ref(*this);
}

void LevelChooseMusic::destroyed() {
    if (Instance.engine() == &engine() && Instance.handle() == handle()) Instance.reset();
}

void LevelChooseMusic::Select(bool LevelChooseMusic::*flag, const char* name,
                              const kvx::AudioClip& clip) {
    for (bool LevelChooseMusic::*f :
         {&LevelChooseMusic::SeasonMenu, &LevelChooseMusic::Season1, &LevelChooseMusic::Season2,
          &LevelChooseMusic::Season3, &LevelChooseMusic::Season4})
        this->*f = false;
    this->*flag = true;
    strChecker = name;
    clipChecker(clip);
}

void LevelChooseMusic::Season1bool() {
    Select(&LevelChooseMusic::Season1, "Season1", _S01Music);
}
void LevelChooseMusic::Season2bool() {
    Select(&LevelChooseMusic::Season2, "Season2", _S02Music);
}
void LevelChooseMusic::Season3bool() {
    Select(&LevelChooseMusic::Season3, "Season3", _S03Music);
}
void LevelChooseMusic::Season4bool() {
    Select(&LevelChooseMusic::Season4, "Season4", _S04Music);
}
void LevelChooseMusic::SeasonMenubool() {
    Select(&LevelChooseMusic::SeasonMenu, "SeasonMenu", _MenuMusic);
}

void LevelChooseMusic::clipChecker(const kvx::AudioClip& clip) {
    savedClip = clip;
}

void LevelChooseMusic::FadeOutNextSeason() {
    if (SeasonMenu)
        StartFade(_MenuMusic);
    else
        FadeOutPreviousSeason();
}

void LevelChooseMusic::FadeOutPreviousSeason() {
    if (Season1)
        StartFade(_S01Music);
    else if (Season2)
        StartFade(_S02Music);
    else if (Season3)
        StartFade(_S03Music);
    else if (Season4)
        StartFade(_S04Music);
}

void LevelChooseMusic::FadeInExitLevelChoose() {
    StartFade(_MenuMusic);
}

void LevelChooseMusic::StartFade(const kvx::AudioClip& clip) {
    if (!KVX_REQUIRED(refs_, Sound1)) return;  // the music does not change
    start_sequence(FadeOut(kFadeTime, clip, strChecker));
}

namespace {

// The per-frame steps are float; the residue left after the last one must not cost a frame (at
// 30 frames a second the fade-out is 15 frames, not 16).
constexpr float kVolumeSnap = 1e-5f;

float snapped(float volume) {
    if (volume < kVolumeSnap) return volume < 0.0f ? volume : 0.0f;
    if (volume > 1.0f - kVolumeSnap && volume < 1.0f) return 1.0f;
    return volume;
}

}  // namespace

kvx::Sequence LevelChooseMusic::FadeOut(float fadeTime, kvx::AudioClip clip,
                                        std::string seasonMark) {
    // Sound1 may go with its object while the fade runs; every step looks again.
    const float startVolume = Sound1 ? Sound1->volume : 0.0f;
    checkTime = 0;
    // Fading out and in share one budget of frames: a slow fade is cut and jumps to its end.
    while (Sound1 && Sound1->volume > 0.0f && checkTime < kFadeFrames) {
        Sound1->volume =
            snapped(Sound1->volume - startVolume * engine().time().delta_time / fadeTime);
        ++checkTime;
        co_await kvx::next_frame();
    }
    if (!Sound1) co_return;
    Sound1->volume = 0.0f;
    Sound1->stop();
    // A newer selection made during the fade wins over the clip this fade was started with.
    Sound1->clip = seasonMark == strChecker ? clip : savedClip;
    Sound1->play();
    while (Sound1 && Sound1->volume < 1.0f && checkTime < kFadeFrames) {
        Sound1->volume = snapped(Sound1->volume + 0.1f * engine().time().delta_time / 0.05f);
        ++checkTime;
        co_await kvx::next_frame();
    }
    if (Sound1) Sound1->volume = 1.0f;
}

const kvx::OperationTable* LevelChooseMusic::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(LevelChooseMusic, Season1bool),
        KVX_OP(LevelChooseMusic, Season2bool),
        KVX_OP(LevelChooseMusic, Season3bool),
        KVX_OP(LevelChooseMusic, Season4bool),
        KVX_OP(LevelChooseMusic, SeasonMenubool),
        KVX_OP(LevelChooseMusic, FadeOutNextSeason),
        KVX_OP(LevelChooseMusic, FadeOutPreviousSeason),
        KVX_OP(LevelChooseMusic, FadeInExitLevelChoose),
    };
    return &table;
}
