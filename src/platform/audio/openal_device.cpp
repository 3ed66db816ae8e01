/*
 * Opens an OpenAL device with a current context and turns decoded clips into OpenAL buffers,
 * cached by the address of their samples. Opening either yields a complete device or releases what
 * it had acquired and returns null. Buffers can be deleted only when no source uses them, so
 * whatever plays them must let go before the device is destroyed.
 */
#include "platform/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/core/log.h"

namespace kvx {

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(Log& log, const char* device_name) {
    ALCdevice* device = alcOpenDevice(device_name);
    if (!device) {
        log.info("No audio device: the game plays without sound");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log.info("The audio device has no usable context: the game plays without sound");
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlDevice>(
        new OpenAlDevice(log, device, context, name ? name : "OpenAL"));
}

OpenAlDevice::OpenAlDevice(Log& log, void* device, void* context, std::string name)
    : log_(&log), device_(device), context_(context), name_(std::move(name)) {}

OpenAlDevice::~OpenAlDevice() {
    // Buffers go first, while the context is still current for the al calls; the context is then
    // detached before it is destroyed, and the device closes last.
    for (auto& [key, cached] : buffers_) delete_buffer(cached.buffer);
    buffers_.clear();
    auto* context = static_cast<ALCcontext*>(context_);
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlDevice::make_buffer(const ClipData& data) {
    if (data.frames() == 0 || (data.channels != 1 && data.channels != 2)) return 0;
    ALuint buffer = 0;
    // Clears any earlier error, so the check below reports only alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, data.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 data.samples.data(), static_cast<ALsizei>(data.samples.size() * sizeof(int16_t)),
                 data.sample_rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void OpenAlDevice::delete_buffer(unsigned buffer) {
    if (buffer == 0) return;
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
}

unsigned OpenAlDevice::buffer_for(const std::shared_ptr<const ClipData>& data) {
    if (!data) return 0;
    if (auto it = buffers_.find(data.get()); it != buffers_.end()) return it->second.buffer;
    const unsigned buffer = make_buffer(*data);
    if (buffer == 0)
        log_->warning("An audio clip could not be handed to the audio device; it stays silent");
    // A 0 is cached too, so a failing clip warns once, not every frame. Holding the data stops its
    // address from being reused by another clip, which would then find the wrong buffer.
    buffers_.emplace(data.get(), Cached{data, buffer});
    return buffer;
}

}  // namespace kvx
