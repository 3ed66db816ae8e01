/*
 * Puts a journal in front of whichever backend implements the do_ methods. Each public call that
 * drives the pool is recorded as a SampleCall and handed on; load, play and present ask the
 * backend first, because their entries hold its answer. The names remembered at load let later
 * plays and unloads be recorded by file name, and plays that started a stream are also queued for
 * take_new_plays. The rest turns calls into text and file names into paths.
 */
#include "platform/audio/sample_pool.h"

#include <cstdio>
#include <utility>

#include "platform/core/log.h"

namespace kvx {

namespace {

// %g drops trailing zeros: 1 gives "1" and 0.5 gives "0.5", where std::to_string would give six
// decimals.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// A handle with no known name, say 7, shows as "?#7".
std::string handle_text(const SampleCall& call) {
    return (call.file.empty() ? std::string("?") : call.file) + "#" +
           std::to_string(call.file_handle);
}

}  // namespace

const char* kind_name(SampleCall::Kind kind) {
    switch (kind) {
        case SampleCall::Kind::MakePool:
            return "make_pool";
        case SampleCall::Kind::Load:
            return "load";
        case SampleCall::Kind::Play:
            return "play";
        case SampleCall::Kind::Stop:
            return "stop";
        case SampleCall::Kind::Unload:
            return "unload";
        case SampleCall::Kind::ReleasePool:
            return "release_pool";
        case SampleCall::Kind::Present:
            return "present";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new kind is not handled.
    return "?";
}

std::string describe(const SampleCall& call) {
    std::string out = kind_name(call.kind);
    switch (call.kind) {
        case SampleCall::Kind::MakePool:
            out += " " + std::to_string(call.max_streams);
            break;
        case SampleCall::Kind::Load:
            out += " " + call.file + (call.from_data_folder ? " (data folder)" : "") + " -> " +
                   std::to_string(call.file_handle) + (call.found ? "" : " (missing)");
            break;
        case SampleCall::Kind::Play:
            out += " " + handle_text(call) + " " + number(call.left) + " " + number(call.right) +
                   " " + std::to_string(call.priority) + " " + std::to_string(call.loop) + " " +
                   number(call.rate) + " -> " + std::to_string(call.stream);
            break;
        case SampleCall::Kind::Stop:
            out += " " + std::to_string(call.stream);
            break;
        case SampleCall::Kind::Unload:
            out += " " + handle_text(call);
            break;
        case SampleCall::Kind::ReleasePool:
            break;
        case SampleCall::Kind::Present:
            out += call.answer ? " -> true" : " -> false";
            break;
    }
    return out;
}

// Works on the text alone and does not look at the disk, so a path comes back whether or not the
// file exists.
std::optional<std::string> resolve_sample_path(std::string_view folder, std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
    size_t start = 0;
    // Steps through the parts between slashes of either kind. For "fx/boom.wav" these are "fx" and
    // "boom.wav"; the last part ends at 11, start becomes 12 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        // Whole parts are compared, so "a/../b" is refused while "a..b" is an ordinary name.
        if (name.substr(start, end - start) == "..") return std::nullopt;
        start = end + 1;
    }
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

void SamplePool::make_pool(int max_streams) {
    SampleCall call;
    call.kind = SampleCall::Kind::MakePool;
    call.max_streams = max_streams;
    record(std::move(call));
    // Only the names go. The set of files already warned about stays, so rebuilding the pool does
    // not repeat the warnings.
    names_.clear();  // a new pool starts empty
    do_make_pool(max_streams);
}

int SamplePool::load(std::string_view file_name, bool from_data_folder) {
    const Loaded loaded = do_load(file_name, from_data_folder);
    SampleCall call;
    call.kind = SampleCall::Kind::Load;
    call.file = std::string(file_name);
    call.file_handle = loaded.handle;
    call.from_data_folder = from_data_folder;
    call.found = loaded.found;
    // Missing files are named too, since they have handles that can be played and unloaded. Handle
    // 0 means the backend took nothing.
    if (loaded.handle != 0) names_[loaded.handle] = call.file;
    // A missing effect is worth one line, not one per pool rebuild.
    if (loaded.handle != 0 && !loaded.found && log_ && warned_missing_.insert(call.file).second)
        log_->warning("Sound file not found: " + call.file);
    record(std::move(call));
    return loaded.handle;
}

int SamplePool::play(int file, float left, float right, int priority, int loop, float rate) {
    // Only the backend sees the resolved value. For left 0.5 and right -1 it gets 0.5 twice, while
    // the journal keeps the -1 as given.
    const float resolved_right = right == -1.0f ? left : right;
    const int stream = do_play(file, left, resolved_right, priority, loop, rate);
    SampleCall call;
    call.kind = SampleCall::Kind::Play;
    call.file = name_of(file);
    call.file_handle = file;
    call.stream = stream;
    call.left = left;
    call.right = right;
    call.priority = priority;
    call.loop = loop;
    call.rate = rate;
    // A play that the backend turned down is still journaled, with stream 0, but does not count as
    // heard. The queue shares the journal's limit, so it stays bounded even if nobody takes from
    // it.
    if (stream != 0) {
        new_plays_.push_back(call.file);
        while (new_plays_.size() > journal_limit_) new_plays_.pop_front();
    }
    record(std::move(call));
    return stream;
}

void SamplePool::stop(int stream) {
    SampleCall call;
    call.kind = SampleCall::Kind::Stop;
    call.stream = stream;
    record(std::move(call));
    do_stop(stream);
}

void SamplePool::unload(int file) {
    SampleCall call;
    call.kind = SampleCall::Kind::Unload;
    // Looked up before the name is erased below, or the entry would have no file name.
    call.file = name_of(file);
    call.file_handle = file;
    record(std::move(call));
    names_.erase(file);
    do_unload(file);
}

void SamplePool::release_pool() {
    SampleCall call;
    call.kind = SampleCall::Kind::ReleasePool;
    record(std::move(call));
    names_.clear();
    do_release_pool();
}

bool SamplePool::present(bool /*ignored*/) {
    SampleCall call;
    call.kind = SampleCall::Kind::Present;
    call.answer = do_present();
    // Copied out because the call is moved into the journal before the return.
    const bool answer = call.answer;
    record(std::move(call));
    return answer;
}

// A limit of 0 becomes 1. Lowering the limit drops the oldest entries at once.
void SamplePool::set_journal_limit(size_t limit) {
    journal_limit_ = limit < 1 ? 1 : limit;
    while (journal_.size() > journal_limit_) journal_.pop_front();
    while (new_plays_.size() > journal_limit_) new_plays_.pop_front();
}

// The names of loaded files are kept, so later plays are still recorded by name.
void SamplePool::clear_journal() {
    journal_.clear();
    new_plays_.clear();
}

// Emptying the queue means each play is reported once.
std::vector<std::string> SamplePool::take_new_plays() {
    std::vector<std::string> out(new_plays_.begin(), new_plays_.end());
    new_plays_.clear();
    return out;
}

void SamplePool::record(SampleCall call) {
    // A long session plays thousands of effects; the journal keeps only the latest calls.
    journal_.push_back(std::move(call));
    while (journal_.size() > journal_limit_) journal_.pop_front();
}

// An unknown or unloaded handle gives an empty name, which handle_text shows as "?".
std::string SamplePool::name_of(int file) const {
    auto it = names_.find(file);
    return it == names_.end() ? std::string() : it->second;
}

}  // namespace kvx
