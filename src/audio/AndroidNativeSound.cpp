/*
 * Plays short sound effects from a pool of samples that one surviving instance owns and keeps
 * across loads. Building the pool stores one file ID per table row, and each effect operation
 * hands its own ID to Play, which keeps the returned sound ID. The flag soundPoolPresent decides
 * whether effects are heard: it is refreshed after the pool is built or released, and Play does
 * nothing while it is false. Muting drops the whole pool, and unmuting builds and loads it again.
 */
#include "audio/AndroidNativeSound.h"

#include "platform/audio/sample_pool.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"

kvx::Ref<AndroidNativeSound> AndroidNativeSound::Instance;

namespace {

constexpr int kPoolStreams = 16;

}  // namespace

// Each row ties an operation name and a file to the two fields that hold its IDs, as pointers to
// members, so loading and unloading can loop instead of naming fourteen fields. The names here
// must stay in step with operations().
const std::array<AndroidNativeSound::Effect, 14>& AndroidNativeSound::Effects() {
    using A = AndroidNativeSound;
    static const std::array<Effect, 14> table{{
        {"Menu_Plop", "plop.wav", &A::FileID, &A::SoundID},
        {"Item_Pickup", "pickup.wav", &A::FileID2, &A::SoundID2},
        {"End_Level", "end_level_shorter.ogg", &A::FileID3, &A::SoundID3},
        {"Start_Timer", "startTimerK3_woosh2.ogg", &A::FileID4, &A::SoundID4},
        {"Unlocked_Character", "unlocked_character.ogg", &A::FileID5, &A::SoundID5},
        {"Jump_Sound", "jump-sound.wav", &A::FileID6, &A::SoundID6},
        {"Access_Denied", "access-denied.wav", &A::FileID7, &A::SoundID7},
        {"Wink", "wink-01.ogg", &A::FileID8, &A::SoundID8},
        {"GameOver", "game-over.ogg", &A::FileID9, &A::SoundID9},
        {"HalfPointsSound", "clock_clean.ogg", &A::FileID10, &A::SoundID10},
        {"EndPointsSound", "pip_4x.ogg", &A::FileID11, &A::SoundID11},
        {"Start_Timer_Cemetery", "woosh_ogg2.ogg", &A::FileID12, &A::SoundID12},
        {"Item_Pickup_Cemetery", "woosh_voldown_ogg2.ogg", &A::FileID13, &A::SoundID13},
        {"GameOver_Cemetery", "organs_failed.ogg", &A::FileID14, &A::SoundID14},
    }};
    return table;
}

// Exact, case-sensitive match against the table. The result views a string literal, so it stays
// valid after the call.
std::string_view AndroidNativeSound::OperationForFile(std::string_view file) {
    for (const Effect& e : Effects())
        if (e.file == file) return e.operation;
    return {};
}

// True only for the instance that Instance refers to, compared by engine and handle. The
// attached() test comes first so that engine() is not asked on a component without an object.
bool AndroidNativeSound::IsInstance() const {
    return attached() && Instance.engine() == &engine() && Instance.handle() == handle();
}

void AndroidNativeSound::created() {
    if (Instance) {
        // The copy a return to the menu brings: the surviving one keeps the pool.
        engine().destroy(object());
        return;
    }
    Instance = engine().ref(*this);
    // Only the survivor reaches this line; the file IDs live in its fields and have to outlast the
    // scene.
    engine().keep_across_loads(object());
}

void AndroidNativeSound::first_frame() {
    // A copy marked for destruction still reaches this step in its first frame.
    if (!IsInstance()) return;
    const kvx::Store* store = engine().services().store;
    // The presence of the key is what counts, not its value. NativeSound_UnMute can still build
    // the pool later.
    if (store && store->has_key(keys::Audio_Muted)) return;
    // The hub's first frame runs earlier and may already have built it (stored "sound on").
    if (soundPoolPresent) return;
    MakePool();
}

// The extra copy is destroyed too, and without this test it would clear the reference to the
// survivor.
void AndroidNativeSound::destroyed() {
    if (IsInstance()) Instance.reset();
}

void AndroidNativeSound::MakePool() {
    if (!attached()) return;
    kvx::SamplePool* pool = engine().services().sample_pool;
    if (pool) {
        pool->make_pool(kPoolStreams);
        // The pool has to exist before anything is loaded into it. Each ID goes into the field its
        // row names: "plop.wav" into FileID, "wink-01.ogg" into FileID8.
        for (const Effect& e : Effects()) this->*e.fileId = pool->load(e.file, false);
    }
    // Runs without a pool service too, which leaves the flag false.
    CheckSoundPoolPresence();
}

// Unloads each sample before the pool itself goes. The FileID fields and soundPoolPresent keep
// their old values, so the caller must refresh the flag afterwards.
void AndroidNativeSound::ReleasePool() {
    kvx::SamplePool* pool = engine().services().sample_pool;
    if (!pool) return;
    for (const Effect& e : Effects()) pool->unload(this->*e.fileId);
    pool->release_pool();
}

void AndroidNativeSound::CheckSoundPoolPresence() {
    if (!attached()) return;
    kvx::SamplePool* pool = engine().services().sample_pool;
    soundPoolPresent = pool && pool->present(true);
}

// soundId is a reference to the effect's own field, so each play overwrites the ID of the one
// before; a skipped play leaves it alone.
void AndroidNativeSound::Play(int32_t fileId, int32_t& soundId) {
    if (!soundPoolPresent) return;
    if (kvx::SamplePool* pool = engine().services().sample_pool)
        soundId = pool->play(fileId, 1.0f, -1.0f, 1, 0, 1.0f);
}

void AndroidNativeSound::Menu_Plop() {
    Play(FileID, SoundID);
}
void AndroidNativeSound::Item_Pickup() {
    Play(FileID2, SoundID2);
}
void AndroidNativeSound::End_Level() {
    Play(FileID3, SoundID3);
}
void AndroidNativeSound::Start_Timer() {
    Play(FileID4, SoundID4);
}
void AndroidNativeSound::Unlocked_Character() {
    Play(FileID5, SoundID5);
}
void AndroidNativeSound::Jump_Sound() {
    Play(FileID6, SoundID6);
}
void AndroidNativeSound::Access_Denied() {
    Play(FileID7, SoundID7);
}
void AndroidNativeSound::Wink() {
    Play(FileID8, SoundID8);
}
void AndroidNativeSound::GameOver() {
    Play(FileID9, SoundID9);
}
void AndroidNativeSound::HalfPointsSound() {
    Play(FileID10, SoundID10);
}
void AndroidNativeSound::EndPointsSound() {
    Play(FileID11, SoundID11);
}
void AndroidNativeSound::Start_Timer_Cemetery() {
    Play(FileID12, SoundID12);
}
void AndroidNativeSound::Item_Pickup_Cemetery() {
    Play(FileID13, SoundID13);
}
void AndroidNativeSound::GameOver_Cemetery() {
    Play(FileID14, SoundID14);
}

// Stops the sound that the latest EndPointsSound started, since SoundID11 holds just that one.
void AndroidNativeSound::EndPointsSound_Stop() {
    if (!soundPoolPresent) return;
    if (kvx::SamplePool* pool = engine().services().sample_pool) pool->stop(SoundID11);
}

void AndroidNativeSound::NativeSound_Mute() {
    if (!soundPoolPresent) return;
    ReleasePool();
    // Must follow the release: the flag still says true until the pool is asked again.
    CheckSoundPoolPresence();
}

void AndroidNativeSound::NativeSound_UnMute() {
    // The test keeps a repeated unmute from building a second pool over the first.
    if (!soundPoolPresent) MakePool();
}

const kvx::OperationTable* AndroidNativeSound::operations() const {
    using A = AndroidNativeSound;
    static const kvx::OperationTable table{
        KVX_OP(A, Menu_Plop),
        KVX_OP(A, Item_Pickup),
        KVX_OP(A, End_Level),
        KVX_OP(A, Start_Timer),
        KVX_OP(A, Unlocked_Character),
        KVX_OP(A, Jump_Sound),
        KVX_OP(A, Access_Denied),
        KVX_OP(A, Wink),
        KVX_OP(A, GameOver),
        KVX_OP(A, HalfPointsSound),
        KVX_OP(A, EndPointsSound),
        KVX_OP(A, Start_Timer_Cemetery),
        KVX_OP(A, Item_Pickup_Cemetery),
        KVX_OP(A, GameOver_Cemetery),
        KVX_OP(A, EndPointsSound_Stop),
        KVX_OP(A, NativeSound_Mute),
        KVX_OP(A, NativeSound_UnMute),
        KVX_OP(A, CheckSoundPoolPresence),
    };
    return &table;
}

void AndroidNativeSound::reset_statics() {
    Instance.reset();
}

// For example, passing &AndroidNativeSound::Wink ends in Play(FileID8, SoundID8) on the live
// instance.
void PlaySoundEffect(void (AndroidNativeSound::*effect)()) {
    if (AndroidNativeSound* sound = AndroidNativeSound::Instance.get()) (sound->*effect)();
}
