/*
 * Draws the developer window and the reload message in immediate mode: the widgets are rebuilt
 * from the live app on each draw, and a click writes straight back to the engine or service shown.
 * draw() is the entry point; it paints the reload line first, then the window's sections, whose
 * headers decide which parts run. Checkboxes and the slider edit a local copy, and the setter is
 * called only in the frame where the widget reports a change.
 */
#include "dev_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/remote_config.h"

namespace kvx3 {

namespace {

void object_node(kvx::Object& object) {
    if (!object.alive()) return;
    // The address is the ID scope, so siblings with the same name, and the fixed labels below, do
    // not share widget state.
    ImGui::PushID(&object);
    bool active = object.active_self();
    if (ImGui::Checkbox("##active", &active)) object.set_active(active);
    ImGui::SameLine();
    const bool leaf = object.children().empty();
    // A leaf has no arrow but still reports itself open, so it reaches TreePop like the others,
    // with an empty child loop.
    ImGuiTreeNodeFlags flags = leaf ? ImGuiTreeNodeFlags_Leaf : 0;
    // Greyed while a parent keeps it hidden.
    if (!object.active_in_hierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("##node", flags, "%s", object.name().c_str());
    // This repeats the test made for the push, so nothing between the two may change the object's
    // active state, or the colour stack goes out of balance.
    if (!object.active_in_hierarchy()) ImGui::PopStyleColor();
    if (open) {
        // A copy: a click above may change the hierarchy while it is walked.
        const std::vector<kvx::Object*> children = object.children();
        for (kvx::Object* child : children) object_node(*child);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// The last `n` entries of a list.
template <class List>
size_t first_of_last(const List& list, size_t n) {
    // Index to start from, guarded because size_t would wrap below zero: with n = 40, 100 entries
    // start at 60 and 12 entries at 0.
    return list.size() > n ? list.size() - n : 0;
}

}  // namespace

void DevOverlay::set_reload_line(std::string line, bool failed) {
    reload_line_ = std::move(line);
    reload_failed_ = failed;
    // GetTime needs a context, so a line set before one exists is stamped 0.
    reload_shown_at_ = ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0;
}

void DevOverlay::draw_reload_line() {
    if (reload_line_.empty()) return;
    if (!reload_failed_ && ImGui::GetTime() - reload_shown_at_ > kReloadSeconds) {
        reload_line_.clear();
        return;
    }
    // Over everything, along the bottom edge: the line a level maker looks for after F5.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 size = ImGui::CalcTextSize(reload_line_.c_str());
    // The box reaches 4 pixels beyond the text: on a 720 high display with text 13 high, the text
    // starts at 695 and the box spans 691 to 712.
    const ImVec2 at(8.0f, display.y - size.y - 12.0f);
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    fg->AddRectFilled(ImVec2(at.x - 4.0f, at.y - 4.0f),
                      ImVec2(at.x + size.x + 4.0f, at.y + size.y + 4.0f),
                      reload_failed_ ? IM_COL32(150, 20, 20, 220) : IM_COL32(0, 0, 0, 160));
    fg->AddText(at, IM_COL32(255, 255, 255, 255), reload_line_.c_str());
}

void DevOverlay::draw(GameApp& app) {
    draw_reload_line();
    if (!visible_) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 600), ImGuiCond_FirstUseEver);
    // Begin clears visible_ when the window's close button is pressed. It returns false while the
    // window is collapsed, and End is still required then.
    if (ImGui::Begin("Developer (F1)", &visible_)) {
        draw_time(app);
        if (ImGui::CollapsingHeader("Objects")) draw_objects(app);
        if (ImGui::CollapsingHeader("Store")) draw_store(app);
        if (ImGui::CollapsingHeader("Events and log")) draw_journal(app);
        if (ImGui::CollapsingHeader("Services")) draw_services(app);
    }
    ImGui::End();
}

void DevOverlay::draw_time(GameApp& app) {
    kvx::Engine& engine = app.engine();
    ImGui::Text("Scene %d \"%s\"  frame %llu", engine.active_scene_index(),
                engine.active_scene_name().c_str(),
                static_cast<unsigned long long>(engine.time().frame_count));
    ImGui::TextDisabled("F5 reloads the scene from %s", app.assets().folder().c_str());
    float scale = engine.time().time_scale;
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) engine.set_time_scale(scale);
}

void DevOverlay::draw_objects(GameApp& app) {
    // Roots in creation order; a copy, since a switch may create or destroy objects.
    std::vector<kvx::Object*> roots;
    for (const auto& o : app.engine().objects())
        if (o->alive() && !o->parent()) roots.push_back(o.get());
    ImGui::BeginChild("objects", ImVec2(0, 260), true);
    for (kvx::Object* root : roots) object_node(*root);
    ImGui::EndChild();
}

void DevOverlay::draw_store(GameApp& app) {
    kvx::Store& store = app.store();
    ImGui::BeginChild("store", ImVec2(0, 200), true);
    for (const std::string& key : store.keys()) {
        if (store.is_string(key))
            ImGui::Text("%s = \"%s\"", key.c_str(), store.get_string(key).c_str());
        else
            ImGui::Text("%s = %d", key.c_str(), store.get_int(key));
    }
    ImGui::EndChild();
}

void DevOverlay::draw_journal(GameApp& app) {
    const auto& events = app.analytics().events();
    ImGui::TextDisabled("Analytics events (%zu)", events.size());
    // TextUnformatted prints an event as it is, so a percent sign in it is not read as a format.
    for (size_t i = first_of_last(events, kRecentLines); i < events.size(); ++i)
        ImGui::TextUnformatted(events[i].c_str());
    ImGui::Separator();
    const auto& lines = app.engine().log().lines();
    ImGui::TextDisabled("Log (%zu lines)", lines.size());
    for (size_t i = first_of_last(lines, kRecentLines); i < lines.size(); ++i) {
        const auto& line = lines[i];
        ImGui::Text("%s: %s", kvx::Log::level_name(line.level), line.text.c_str());
    }
}

void DevOverlay::draw_services(GameApp& app) {
    kvx::Reachability& reach = app.reachability();
    // Read once before the buttons. An empty value means the real network, and it equals no
    // NetReach, so no other button is marked then.
    const auto current = reach.override_value();
    ImGui::TextUnformatted("Network");
    if (ImGui::RadioButton("real", !current.has_value())) reach.clear_override();
    for (kvx::NetReach r : {kvx::NetReach::None, kvx::NetReach::Carrier, kvx::NetReach::Lan}) {
        ImGui::SameLine();
        if (ImGui::RadioButton(kvx::net_reach_name(r), current == r)) reach.set_override(r);
    }

    ImGui::TextUnformatted("Ad fill");
    kvx::LocalAdService& ads = app.ads();
    for (kvx::AdUnit unit :
         {kvx::AdUnit::Banner, kvx::AdUnit::Interstitial, kvx::AdUnit::Rewarded}) {
        bool on = ads.fill(unit);
        if (ImGui::Checkbox(kvx::ad_unit_name(unit), &on)) ads.set_fill(unit, on);
        if (unit != kvx::AdUnit::Rewarded) ImGui::SameLine();
    }

    ImGui::TextUnformatted("Remote values (served at the next fetch)");
    kvx::RemoteConfig& remote = app.analytics_platform().remote_config();
    const kvx::FlatBools served = remote.served_values();  // a copy: the loop changes them
    for (const auto& [key, value] : served) {
        bool on = value;
        // The box shows the value to be served and the grey text the one in force, so the two can
        // differ until a fetch.
        if (ImGui::Checkbox(key.c_str(), &on)) remote.set_served_value(key, on);
        ImGui::SameLine();
        ImGui::TextDisabled("(now %s)", remote.get_bool(key) ? "true" : "false");
    }
    ImGui::InputText("##remote_key", new_remote_key_, sizeof(new_remote_key_));
    ImGui::SameLine();
    // Button comes first in the test so that it is drawn even with no key typed. An empty key is
    // ignored, and zeroing the first byte empties the field for the next one.
    if (ImGui::Button("serve true") && new_remote_key_[0]) {
        remote.set_served_value(new_remote_key_, true);
        new_remote_key_[0] = '\0';
    }
}

}  // namespace kvx3
