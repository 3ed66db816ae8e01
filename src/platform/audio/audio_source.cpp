/*
 * Keeps the state of sounding clips as plain numbers, with no audio device involved. A source
 * holds one main voice and a list of one-shot voices; starting a sound makes a voice with a fresh
 * id, and the per-frame step moves each position by game time times pitch and drops voices that
 * have run out. Outputs find sources and the listener by walking the engine's objects and read the
 * voices from there.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/core/engine.h"

namespace kvx {

namespace {

// Advances a voice; false when it has ended.
bool advance(AudioSource::Voice& voice, double seconds, bool looping) {
    voice.position += seconds;
    const double length = voice.clip.length();
    // Zero length leaves nothing to measure against, so looping alone decides; leaving here also
    // keeps the fmod below from a zero divisor.
    if (length <= 0.0) return looping;
    if (voice.position < length) return true;
    if (!looping) return false;
    // Keeps the overshoot so a loop stays in time: with length 2.0, position 2.3 becomes 0.3, and
    // 4.5 becomes 0.5.
    voice.position = std::fmod(voice.position, length);
    return true;
}

}  // namespace

AudioClip load_clip(Engine& engine, std::string_view name) {
    if (AudioClipLibrary* library = engine.services().audio_clips) return library->get(name);
    engine.log().warning("Audio clip " + std::string(name) + " is silent: no clip library");
    return AudioClip(std::string(name), nullptr);
}

void AudioSource::play() {
    if (!is_active_and_enabled()) return;
    // The voice copies the clip, so assigning `clip` later does not change what sounds; `loop` is
    // read anew each frame instead.
    main_ = Voice{++voices_started_, clip, 0.0, 1.0f};
    // A silent clip that does not loop is over at once.
    if (!clip.audible() && !loop) main_.reset();
}

void AudioSource::stop() {
    main_.reset();
}

void AudioSource::play_once(const AudioClip& once, float volume_scale) {
    if (!is_active_and_enabled() || !once.audible()) return;
    once_.push_back(Voice{++voices_started_, once, 0.0, volume_scale});
}

void AudioSource::PlayOneShot(const std::string& clip_name) {
    play_once(load_clip(engine(), clip_name));
}

const OperationTable* AudioSource::operations() const {
    static const OperationTable table{
        op<&AudioSource::play>("Play"),
        op<&AudioSource::stop>("Stop"),
        KVX_OP(AudioSource, PlayOneShot),
    };
    return &table;
}

void AudioSource::enabled() {
    if (play_on_awake) play();
}

void AudioSource::disabled() {
    main_.reset();
    once_.clear();
}

void AudioSource::frame() {
    if (paused_) return;
    const double step = static_cast<double>(engine().time().delta_time) * speed();
    if (main_ && !advance(*main_, step, loop)) main_.reset();
    std::erase_if(once_, [step](Voice& v) { return !advance(v, step, false); });
}

void AudioSource::application_pause(bool paused) {
    paused_ = paused;
}

AudioListener* active_listener(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (!o->active_in_hierarchy()) continue;
        for (const auto& c : o->components()) {
            auto* l = dynamic_cast<AudioListener*>(c.get());
            if (l && l->alive() && l->is_enabled()) return l;
        }
    }
    return nullptr;
}

std::vector<AudioSource*> all_sources(const Engine& engine) {
    std::vector<AudioSource*> out;
    for (const auto& o : engine.objects())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<AudioSource*>(c.get()); s && s->alive()) out.push_back(s);
    return out;
}

Object& play_clip_at_point(Engine& engine, const AudioClip& clip, const Vec3& position,
                           float volume) {
    Object& o = engine.instantiate(
        [&](Engine&, Object& obj) {
            obj.set_name("One shot audio");
            AudioSource& s = obj.add<AudioSource>();
            s.clip = clip;
            s.volume = volume;
            s.spatial = true;
        },
        position);
    // Started by hand, as play_on_awake stays false, and only once the object exists, since play()
    // does nothing on an inactive or disabled source.
    if (AudioSource* s = o.get<AudioSource>()) s->play();
    engine.destroy(o, clip.length());
    return o;
}

}  // namespace kvx
