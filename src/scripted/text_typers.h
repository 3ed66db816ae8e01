#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"

namespace kvx {
class AudioListener;
class AudioSource;
class CanvasGroup;
class Object;
class Text;
}  // namespace kvx

// Texts that type themselves out a character at a time, then fade away.

// The typed characters of a text: whole UTF-8 sequences, so a half-typed accented letter never
// shows. A stray byte that starts no valid sequence counts as one character.
std::vector<std::string> typed_characters(const std::string& text);

// The tutorial's opening typewriter: types its text with a click per character, then brings the
// helicopter in and fades the typing screen out.
class TextTyper : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(TextTyper)

    float letterPause = 0.2f;
    kvx::AudioClip typeSound1;
    kvx::AudioClip typeSound2;
    float lowPitchRange = 0.9f;
    float highPitchRange = 1.1f;
    kvx::Ref<kvx::AudioSource> audioSource;
    kvx::Ref<kvx::AudioListener> audiolistenerTyper;
    std::string message;
    kvx::Ref<kvx::Text> textComp;
    kvx::Ref<kvx::CanvasGroup> fadeCanvasGroupWriter;
    kvx::Ref<kvx::Object> helicopter;
    kvx::Ref<kvx::Object> soundcontroller;
    kvx::Ref<kvx::Object> cameraPlayera;
    kvx::Ref<kvx::Object> typingScreen;

    void first_frame() override;

    kvx::Sequence TypeText();
    // Plays one of the clips at a random pitch (a new click cuts the previous one).
    void RandomizeSfx(std::span<const kvx::AudioClip> clips);
    kvx::Sequence Writer_AlphaFadeOut(float speed);

private:
    void fetch_own();
    void end_of_typing();

    kvx::RequiredRefs refs_;
};

// The caption naming a location: types silently and quickly, fades, and removes itself.
class textTyperLocations : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(textTyperLocations)

    static constexpr float kFadeSpeed = 0.4f;

    float letterPause = 0.01f;
    std::string message;
    kvx::Ref<kvx::Text> textComp;
    kvx::Ref<kvx::CanvasGroup> fadeCanvasGroupWriter;

    void first_frame() override;
    kvx::Sequence TypeText();
};
