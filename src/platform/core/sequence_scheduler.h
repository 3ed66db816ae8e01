#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/sequence.h"

namespace kvx {

// The suspended sequences and what wakes them. Within a frame, sequences resume in the order they
// were started; each at most once, and one started during the frame waits for the next.
//
// Sequences live in one contiguous table. Timed waits sit in buckets by wake moment, so a frame
// visits only those whose moment has come; `next_frame` and `until` waits are visited every frame
// (a predicate must be asked each frame). A frame's cost follows the sequences it wakes.
class SequenceScheduler {
public:
    // Waits are often single-precision settings: 0.2f reads as 0.2000000030, which must not cost
    // a frame.
    static constexpr double kWaitEpsilon = 1e-6;

    SequenceScheduler() = default;
    ~SequenceScheduler() { clear(); }
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Takes a sequence suspended at its first wait. `owner` identifies whose it is for
    // stop_owned_by(), which the owner's end must call: a wake does not look at the owner.
    SequenceId start(Sequence::handle_type handle, const void* owner, uint64_t frame, double now);
    void stop(SequenceId id);
    void stop_owned_by(const void* owner);
    bool running(SequenceId id) const;
    size_t live() const { return live_; }
    // Destroys every sequence.
    void clear();

    // Resumes what is due in frame `frame` at game time `now`.
    void resume(uint64_t frame, double now);

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static int64_t bucket_of(double at) {
        return static_cast<int64_t>(std::floor(at * kBucketsPerSecond));
    }
    // Bucket width of timed waits: 1/1024 s, a fraction of any frame, exact in binary.
    static constexpr double kBucketsPerSecond = 1024.0;

    struct alignas(64) Record {
        Sequence::handle_type handle{};  // empty: the slot is free (or its sequence ended)
        uint64_t order = 0;              // start order
        uint64_t armed_frame = 0;        // the frame of its latest wait: no resume before the next
        double wake_at = 0.0;            // timed waits
        const void* owner = nullptr;
        uint32_t generation = 1;
        uint32_t owner_prev = kNone;
        uint32_t owner_next = kNone;
        SequenceWait::Kind kind = SequenceWait::Kind::None;
        bool in_bucket = false;  // its timed entry is filed (and turns stale if it ends)
    };
    // An entry in a wake list; stale once the slot's generation has moved on.
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };

    uint32_t allocate();
    void release(uint32_t slot);  // destroys nothing: frees the record and its owner link
    void end(uint32_t slot);
    bool current(Entry e) const {
        return e.slot < records_.size() && records_[e.slot].generation == e.generation &&
               records_[e.slot].handle;
    }
    // Files the sequence under what its promise now waits for; polled waits go on `polled`.
    void arm(uint32_t slot, uint64_t frame, double now, std::vector<Entry>& polled);
    void file_timed(Entry e);
    bool ready(const Record& r) const;
    void collect_due(double now);
    void sweep_stale();

    std::vector<Record> records_;
    std::vector<uint32_t> free_;
    std::unordered_map<const void*, uint32_t> owned_;  // owner -> first of its sequences
    size_t live_ = 0;
    uint64_t next_order_ = 1;

    std::vector<Entry> polled_;  // ascending start order
    std::map<int64_t, std::vector<Entry>> timed_;
    std::vector<std::vector<Entry>> spare_buckets_;
    size_t timed_entries_ = 0;
    size_t stale_timed_ = 0;

    // During resume(): the lists being walked and the ones being built.
    bool resuming_ = false;
    uint32_t resuming_slot_ = kNone;
    bool resuming_ended_ = false;
    std::vector<Entry> walking_;
    std::vector<Entry> due_;
    std::vector<Entry> started_;  // started while resuming: after every older one
};

}  // namespace kvx
