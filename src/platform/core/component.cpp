/*
 * Forwards a behaviour's requests to its engine, which runs the sequences and hooks. set_enabled()
 * stores the flag before notifying, because on_enabled_changed() reads it; on an unattached
 * behaviour only the flag changes.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace kvx {

Ref<Object> Component::object_ref() const {
    return object_ ? object_->ref() : Ref<Object>();
}

void Behaviour::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (attached()) engine().on_enabled_changed(*this);
}

bool Behaviour::is_active_and_enabled() const {
    return attached() && alive() && enabled_ && object().active_in_hierarchy();
}

SequenceId Behaviour::start_sequence(Sequence sequence) {
    return engine().start_sequence(*this, std::move(sequence));
}

void Behaviour::stop_sequence(SequenceId id) {
    engine().stop_sequence(id);
}
void Behaviour::stop_all_sequences() {
    engine().stop_sequences_of(*this);
}

Log& Behaviour::log() const {
    return engine().log();
}

}  // namespace kvx
