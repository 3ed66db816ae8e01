/*
 * Splits a text into characters, appends them one by one to a text component with a pause after
 * each, then fades a canvas group. Both typers copy the component's text into `message` and clear
 * it before TypeText starts, because TypeText reads only `message`. TextTyper goes on through
 * end_of_typing, which swaps the scene objects back, to Writer_AlphaFadeOut; textTyperLocations
 * fades inside the same sequence.
 */
#include "scripted/text_typers.h"

#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "scripted/story_support.h"

namespace {

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot lead one.
size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong forms of ASCII, and leads above F4 would pass the end of
    // Unicode, so both give 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// One frame of a fade: lowers the group's opacity by speed x frame time; true once it is gone
// (or there is no group to fade).
bool fade_step(kvx::Engine& engine, const kvx::Ref<kvx::CanvasGroup>& group, float speed) {
    kvx::CanvasGroup* g = group.get();
    if (!g || g->alpha <= 0.0f) return true;
    // Scaled by frame time, so the fade does not depend on the frame rate: from 1 at speed 0.4 it
    // takes about 2.5 s.
    g->alpha -= speed * static_cast<float>(engine.time().delta_time);
    return g->alpha <= 0.0f;
}

}  // namespace

std::vector<std::string> typed_characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = sequence_length(static_cast<unsigned char>(text[i]));
        // The length is tested before the loop reads ahead, so a sequence cut off by the end of
        // the text is never read past it.
        bool whole = n > 0 && i + n <= text.size();
        for (size_t k = 1; whole && k < n; ++k)
            whole = is_continuation(static_cast<unsigned char>(text[i + k]));
        // Only the bad lead is consumed, and the bytes after it get their own try: E2 82 41 gives
        // three entries, E2, 82 and "A".
        if (!whole) n = 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// --- TextTyper -------------------------------------------------------------------------------

void TextTyper::first_frame() {
    if (story::has_flag(engine(), keys::Tutorial_Done)) return;
    // Has to run before the check on `textComp`, so that an unset field is first filled from this
    // object.
    fetch_own();
    story::set_active(helicopter, false);
    story::set_active(soundcontroller, false);
    story::set_active(cameraPlayera, true);
    if (kvx::Text* t = KVX_REQUIRED(refs_, textComp)) {
        message = t->text;
        t->text.clear();
    }
    start_sequence(TypeText());
}

void TextTyper::fetch_own() {
    if (!textComp) textComp = object().get_ref<kvx::Text>();
    if (!audioSource) audioSource = object().get_ref<kvx::AudioSource>();
}

kvx::Sequence TextTyper::TypeText() {
    const std::array<kvx::AudioClip, 2> clips{typeSound1, typeSound2};
    // Split once at the start: a later change to `message` does not alter a text already being
    // typed.
    for (const std::string& letter : typed_characters(message)) {
        if (kvx::Text* t = textComp.get()) t->text += letter;
        RandomizeSfx(clips);
        co_await kvx::next_frame();
        // Added to the frame above, so 50 characters at the default 0.2 s take at least 10 s.
        co_await kvx::wait(letterPause);
    }
    end_of_typing();
}

void TextTyper::end_of_typing() {
    story::set_active(helicopter, true);
    story::set_active(soundcontroller, true);
    story::set_active(cameraPlayera, false);
    if (kvx::AudioListener* l = audiolistenerTyper.get()) l->set_enabled(false);
    start_sequence(Writer_AlphaFadeOut(0.4f));
}

void TextTyper::RandomizeSfx(std::span<const kvx::AudioClip> clips) {
    // Without a clip there would be no valid index to draw.
    if (clips.empty()) return;
    kvx::Random& random = engine().random();
    // Both random values are drawn before the source is checked, so the engine's generator
    // advances equally with or without one.
    const int index = random.range_int(static_cast<int>(clips.size()));
    const float pitch = random.range_float(lowPitchRange, highPitchRange);
    kvx::AudioSource* source = audioSource.get();
    if (!source) return;
    source->pitch = pitch;
    source->clip = clips[static_cast<size_t>(index)];
    source->play();
}

kvx::Sequence TextTyper::Writer_AlphaFadeOut(float speed) {
    while (!fade_step(engine(), fadeCanvasGroupWriter, speed)) co_await kvx::next_frame();
    // The screen holds this object: hiding it ends this sequence too.
    story::set_active(typingScreen, false);
}

// --- textTyperLocations ----------------------------------------------------------------------

void textTyperLocations::first_frame() {
    if (!textComp) textComp = object().get_ref<kvx::Text>();
    if (kvx::Text* t = textComp.get()) {
        message = t->text;
        t->text.clear();
    }
    start_sequence(TypeText());
}

kvx::Sequence textTyperLocations::TypeText() {
    for (const std::string& letter : typed_characters(message)) {
        if (kvx::Text* t = textComp.get()) t->text += letter;
        co_await kvx::next_frame();
        co_await kvx::wait(letterPause);
    }
    while (!fade_step(engine(), fadeCanvasGroupWriter, kFadeSpeed)) co_await kvx::next_frame();
    engine().destroy(object());
}
