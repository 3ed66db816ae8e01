#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace kvx {

class Log;

// An opened OpenAL playback device with its context made current. Audio runs on the main thread,
// so one current context is all the game needs.
class OpenAlDevice {
public:
    // The default device, or the named one. With no device to open (no sound card, CI): one info
    // line and nothing; the caller plays silently instead.
    static std::unique_ptr<OpenAlDevice> open(Log& log, const char* device_name = nullptr);
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    const std::string& name() const { return name_; }
    Log& log() const { return *log_; }

    // A buffer holding the clip's samples, made once per decoded clip; 0 for a silent clip.
    unsigned buffer_for(const std::shared_ptr<const ClipData>& data);
    // A buffer of the given samples, owned by the caller (alDeleteBuffers / delete_buffer).
    static unsigned make_buffer(const ClipData& data);
    static void delete_buffer(unsigned buffer);

private:
    OpenAlDevice(Log& log, void* device, void* context, std::string name);

    struct Cached {
        std::shared_ptr<const ClipData> data;  // kept alive while its buffer exists
        unsigned buffer = 0;
    };

    Log* log_;
    void* device_;
    void* context_;
    std::string name_;
    std::map<const ClipData*, Cached> buffers_;
};

}  // namespace kvx
