#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace test_support {

// A clip of the given length without any file: mono silence at 1000 samples a second, so
// lengths are exact to the millisecond.
inline kvx::AudioClip clip_of(const std::string& name, double seconds) {
    auto data = std::make_shared<kvx::ClipData>();
    data->sample_rate = 1000;
    data->channels = 1;
    data->samples.assign(static_cast<size_t>(seconds * 1000.0 + 0.5), int16_t{100});
    return kvx::AudioClip(name, std::move(data));
}

}  // namespace test_support
