/*
 * Resumes suspended coroutines in the order they were started. start() gives each a slot, and
 * arm() files it by its wait: timed waits into buckets keyed by wake time, the rest into a polled
 * list. resume() merges the due timed entries with the polled ones, runs those that are ready, and
 * arms them again or ends them. Stopping a sequence leaves its entries behind in those lists; the
 * slot's generation changes, so they no longer match and are dropped when met.
 */
#include "platform/core/sequence_scheduler.h"

#include <algorithm>

namespace kvx {

uint32_t SequenceScheduler::allocate() {
    if (!free_.empty()) {
        const uint32_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    records_.emplace_back();
    return static_cast<uint32_t>(records_.size() - 1);
}

// The record is unlinked from its owner's list before it is wiped, as the wipe clears the links.
// Generation 0 is skipped on wrap, because with slot 0 it would make the id value 0, which means
// no sequence.
void SequenceScheduler::release(uint32_t slot) {
    Record& r = records_[slot];
    // The entry stays in its bucket and is only counted here; collect_due() or sweep_stale()
    // removes it.
    if (r.in_bucket) ++stale_timed_;
    if (r.owner_prev != kNone) {
        records_[r.owner_prev].owner_next = r.owner_next;
    } else if (r.owner_next != kNone) {
        owned_[r.owner] = r.owner_next;
    } else {
        owned_.erase(r.owner);
    }
    if (r.owner_next != kNone) records_[r.owner_next].owner_prev = r.owner_prev;
    const uint32_t generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r = Record{};
    r.generation = generation;
    free_.push_back(slot);
    --live_;
}

void SequenceScheduler::end(uint32_t slot) {
    Sequence::handle_type h = records_[slot].handle;
    // A coroutine must not be destroyed while it runs, so one that stops itself only loses its
    // record here.
    if (slot == resuming_slot_)
        resuming_ended_ = true;  // freed by resume() once it has suspended
    else
        h.destroy();
    release(slot);
}

// The handle must be suspended at a wait, not finished, since resume() will call it again.
SequenceId SequenceScheduler::start(Sequence::handle_type handle, const void* owner, uint64_t frame,
                                    double now) {
    const uint32_t slot = allocate();
    Record& r = records_[slot];
    r.handle = handle;
    r.order = next_order_++;
    r.owner = owner;
    // The owner's newest sequence heads its list.
    auto [it, fresh] = owned_.try_emplace(owner, slot);
    if (!fresh) {
        r.owner_next = it->second;
        records_[it->second].owner_prev = slot;
        it->second = slot;
    }
    ++live_;
    // Polled sequences started during resume() go to started_, which is appended after the merge.
    // Their order is the highest, so polled_ stays sorted for the next merge.
    arm(slot, frame, now, resuming_ ? started_ : polled_);
    // Generation 2 in slot 5 gives 0x200000005; stop() and running() split it again.
    return SequenceId{(static_cast<uint64_t>(r.generation) << 32) | slot};
}

void SequenceScheduler::arm(uint32_t slot, uint64_t frame, double now, std::vector<Entry>& polled) {
    Record& r = records_[slot];
    SequenceWait& wait = r.handle.promise().wait;
    r.kind = wait.kind;
    r.armed_frame = frame;
    const Entry e{slot, r.generation};
    if (r.kind == SequenceWait::Kind::Seconds) {
        r.wake_at = now + wait.seconds;
        file_timed(e);
    } else {
        polled.push_back(e);  // a predicate stays in the promise, asked each frame
    }
}

void SequenceScheduler::file_timed(Entry e) {
    Record& r = records_[e.slot];
    std::vector<Entry>* bucket;
    const int64_t key = bucket_of(r.wake_at);
    auto it = timed_.find(key);
    if (it != timed_.end()) {
        bucket = &it->second;
    } else {
        std::vector<Entry> fresh;
        if (!spare_buckets_.empty()) {
            // Takes over the storage of an emptied bucket to save an allocation.
            fresh = std::move(spare_buckets_.back());
            spare_buckets_.pop_back();
        }
        bucket = &timed_.emplace(key, std::move(fresh)).first->second;
    }
    bucket->push_back(e);
    r.in_bucket = true;
    ++timed_entries_;
}

bool SequenceScheduler::ready(const Record& r) const {
    if (r.kind != SequenceWait::Kind::Until) return true;
    const auto& predicate = r.handle.promise().wait.predicate;
    return !predicate || predicate();
}

void SequenceScheduler::collect_due(double now) {
    due_.clear();
    // A wait ending up to kWaitEpsilon after now counts as passed.
    const double limit = now + kWaitEpsilon;
    const int64_t last = bucket_of(limit);
    while (!timed_.empty() && timed_.begin()->first <= last) {
        auto it = timed_.begin();
        std::vector<Entry>& bucket = it->second;
        const bool boundary = it->first == last;  // may hold some not due yet
        size_t kept = 0;
        for (const Entry e : bucket) {
            if (!current(e)) {
                --stale_timed_;
                --timed_entries_;
                continue;
            }
            if (boundary && records_[e.slot].wake_at > limit) {
                // Compacts in place: a bucket of due, later, stale shrinks to just the later one.
                bucket[kept++] = e;
                continue;
            }
            // Cleared so that a stop before its turn does not count it as stale in a bucket.
            records_[e.slot].in_bucket = false;
            --timed_entries_;
            due_.push_back(e);
        }
        bucket.resize(kept);
        if (kept > 0) break;
        bucket.clear();
        spare_buckets_.push_back(std::move(bucket));
        timed_.erase(it);
        if (boundary) break;
    }
    // Buckets hold entries in filing order, while the merge in resume() needs start order.
    auto by_order = [this](Entry x, Entry y) {
        return records_[x.slot].order < records_[y.slot].order;
    };
    if (!std::is_sorted(due_.begin(), due_.end(), by_order))
        std::sort(due_.begin(), due_.end(), by_order);
}

void SequenceScheduler::sweep_stale() {
    for (auto it = timed_.begin(); it != timed_.end();) {
        std::erase_if(it->second, [this](Entry e) { return !current(e); });
        if (it->second.empty())
            it = timed_.erase(it);
        else
            ++it;
    }
    timed_entries_ = 0;
    for (const auto& [key, bucket] : timed_) timed_entries_ += bucket.size();
    stale_timed_ = 0;
}

void SequenceScheduler::resume(uint64_t frame, double now) {
    collect_due(now);
    // polled_ is refilled with the sequences that wait on, while the old list is read from
    // walking_.
    walking_.swap(polled_);
    polled_.clear();
    started_.clear();
    resuming_ = true;
    size_t a = 0;
    size_t b = 0;
    for (;;) {
        // Merge the two lists by start order. Entries of sequences that ended are passed over
        // first: their slot may hold a newer sequence, whose order would upset the merge.
        while (a < walking_.size() && !current(walking_[a])) ++a;
        while (b < due_.size() && !current(due_[b])) ++b;
        if (a == walking_.size() && b == due_.size()) break;
        Entry e;
        bool from_due;
        if (b == due_.size() || (a < walking_.size() && records_[walking_[a].slot].order <=
                                                            records_[due_[b].slot].order)) {
            e = walking_[a++];
            from_due = false;
        } else {
            e = due_[b++];
            from_due = true;
        }
        Record& r = records_[e.slot];
        // For a zero-second wait made in frame 7 before resume(7), that call files the entry again
        // and resume(8) runs it.
        if (r.armed_frame >= frame) {  // waited this very frame: next frame at the earliest
            if (from_due)
                file_timed(e);
            else
                polled_.push_back(e);
            continue;
        }
        if (!from_due && !ready(r)) {
            polled_.push_back(e);
            continue;
        }
        Sequence::handle_type h = r.handle;  // not const: some coroutine libraries resume only a mutable handle
        resuming_slot_ = e.slot;
        resuming_ended_ = false;
        h.resume();  // may start or stop sequences: `records_` can grow, so index again
        // Reset before the end() below, which would otherwise only set the flag and leave the
        // finished coroutine undestroyed.
        resuming_slot_ = kNone;
        if (resuming_ended_) {  // stopped from inside: free it now that it has suspended
            h.destroy();
            continue;
        }
        if (h.done()) {
            end(e.slot);
            continue;
        }
        arm(e.slot, frame, now, polled_);
    }
    resuming_ = false;
    polled_.insert(polled_.end(), started_.begin(), started_.end());
    started_.clear();
    walking_.clear();
    due_.clear();
    // Stale entries of long waits would otherwise stay until their bucket falls due. 1500 stale of
    // 2800 triggers a sweep (3000 > 2800); 1500 of 4000 does not.
    if (stale_timed_ > 1024 && stale_timed_ * 2 > timed_entries_) sweep_stale();
}

void SequenceScheduler::stop(SequenceId id) {
    const uint32_t slot = static_cast<uint32_t>(id.value);
    const Entry e{slot, static_cast<uint32_t>(id.value >> 32)};
    if (id && current(e)) end(slot);
}

void SequenceScheduler::stop_owned_by(const void* owner) {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return;
    uint32_t slot = it->second;
    while (slot != kNone) {
        // Read before end(), which resets the record and its links.
        const uint32_t next = records_[slot].owner_next;
        end(slot);
        slot = next;
    }
}

bool SequenceScheduler::running(SequenceId id) const {
    return id &&
           current(Entry{static_cast<uint32_t>(id.value), static_cast<uint32_t>(id.value >> 32)});
}

void SequenceScheduler::clear() {
    // Slots keep their generations, so an old id never names a later sequence.
    for (uint32_t slot = 0; slot < records_.size(); ++slot)
        if (records_[slot].handle) end(slot);
    // end() counts entries left in buckets as stale, so the lists and both counts are cleared
    // after the loop.
    polled_.clear();
    timed_.clear();
    timed_entries_ = 0;
    stale_timed_ = 0;
}

}  // namespace kvx
