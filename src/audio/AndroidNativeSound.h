#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

// Every short sound effect of the game, played through the device's sample pool: fourteen files
// loaded once, one play operation each. Muting releases the pool entirely; while there is no pool
// every effect is silently skipped. One instance lives for the whole run (it sits in the menu
// scene and survives loads; the copy each return to the menu brings destroys itself).
class AndroidNativeSound : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(AndroidNativeSound)

    static kvx::Ref<AndroidNativeSound> Instance;

    int32_t FileID = 0;
    int32_t FileID2 = 0;
    int32_t FileID3 = 0;
    int32_t FileID4 = 0;
    int32_t FileID5 = 0;
    int32_t FileID6 = 0;
    int32_t FileID7 = 0;
    int32_t FileID8 = 0;
    int32_t FileID9 = 0;
    int32_t FileID10 = 0;
    int32_t FileID11 = 0;
    int32_t FileID12 = 0;
    int32_t FileID13 = 0;
    int32_t FileID14 = 0;

    int32_t SoundID = 0;
    int32_t SoundID2 = 0;
    int32_t SoundID3 = 0;
    int32_t SoundID4 = 0;
    int32_t SoundID5 = 0;
    int32_t SoundID6 = 0;
    int32_t SoundID7 = 0;
    int32_t SoundID8 = 0;
    int32_t SoundID9 = 0;
    int32_t SoundID10 = 0;
    int32_t SoundID11 = 0;
    int32_t SoundID12 = 0;
    int32_t SoundID13 = 0;
    int32_t SoundID14 = 0;

    bool soundPoolPresent = false;

    // One row per effect, in load order: the operation, its file, and its two fields.
    struct Effect {
        std::string_view operation;
        std::string_view file;
        int32_t AndroidNativeSound::*fileId;
        int32_t AndroidNativeSound::*soundId;
    };
    static const std::array<Effect, 14>& Effects();
    // The play operation of a sound file ("plop.wav" -> "Menu_Plop"); "" for any other file.
    static std::string_view OperationForFile(std::string_view file);

    void created() override;
    void first_frame() override;
    void destroyed() override;

    void Menu_Plop();
    void Item_Pickup();
    void End_Level();
    void Start_Timer();
    void Unlocked_Character();
    void Jump_Sound();
    void Access_Denied();
    void Wink();
    void GameOver();
    void HalfPointsSound();
    void EndPointsSound();
    void Start_Timer_Cemetery();
    void Item_Pickup_Cemetery();
    void GameOver_Cemetery();

    void EndPointsSound_Stop();
    void NativeSound_Mute();
    void NativeSound_UnMute();
    void CheckSoundPoolPresence();

    const kvx::OperationTable* operations() const override;

    // A fresh launch: no instance yet.
    static void reset_statics();

private:
    void MakePool();
    void ReleasePool();
    void Play(int32_t fileId, int32_t& soundId);
    bool IsInstance() const;
};

// Plays one effect of the live sound object; silent while there is none (or no pool).
void PlaySoundEffect(void (AndroidNativeSound::*effect)());
