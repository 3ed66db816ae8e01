/*
 * Turns queued finger events into a list of touches, each with one phase and one movement per
 * frame. queue() checks an event against `pending_down_`, the fingers that will be down once the
 * whole queue is applied, and refuses those that do not fit. begin_frame() applies the queue to
 * the list and carries over events that need a frame of their own.
 */
#include "platform/input/touches.h"

#include <algorithm>

namespace kvx {

bool TouchSet::queue(int id, TouchPhase phase, Vec2 position) {
    switch (phase) {
        case TouchPhase::Began:
            // An id that is already down is accepted too; begin_frame() splits it into an end and
            // a new start.
            pending_down_.insert(id);
            break;
        case TouchPhase::Moved:
            if (!pending_down_.count(id)) return false;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (!pending_down_.erase(id)) return false;
            break;
        case TouchPhase::Stationary:
            return false;
    }
    queue_.push_back({id, phase, position});
    return true;
}

// The result points into the list, so it must not be kept past the next begin_frame().
const Touch* TouchSet::find(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

Touch* TouchSet::find_mutable(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void TouchSet::begin_frame() {
    // Done before the queue is applied, so a new Began finds its id free.
    std::erase_if(touches_, [](const Touch& t) { return t.finished(); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = Vec2(0.0f);
    }

    // Once a finger has an event that must wait for the next frame, all its later events wait
    // too, so their order is kept.
    std::vector<Event> later;
    std::set<int> held_back;
    for (const Event& e : queue_) {
        if (held_back.count(e.id)) {
            later.push_back(e);
            continue;
        }
        Touch* t = find_mutable(e.id);
        switch (e.phase) {
            case TouchPhase::Began:
                if (!t) {
                    touches_.push_back(
                        {e.id, TouchPhase::Began, e.position, Vec2(0.0f), e.position});
                    break;
                }
                // The same finger id again: the old touch ends now, the new one begins next frame.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Ended;
                // Two Began events for one id in a single queue spread over three frames: Began,
                // Ended, Began.
                held_back.insert(e.id);
                later.push_back(e);
                break;
            case TouchPhase::Moved:
                if (!t || e.position == t->position) break;
                // A touch that began this frame stays Began with no delta; the move only shifts
                // its position.
                if (t->phase != TouchPhase::Began) {
                    t->delta += e.position - t->position;
                    t->phase = TouchPhase::Moved;
                }
                t->position = e.position;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                if (!t) break;
                held_back.insert(e.id);
                if (t->phase == TouchPhase::Began) {
                    // A tap that lands and lifts between two frames shows Began now and Ended in
                    // the next frame.
                    later.push_back(e);
                    break;
                }
                t->delta += e.position - t->position;
                t->position = e.position;
                t->phase = e.phase;
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
    queue_ = std::move(later);
}

}  // namespace kvx
