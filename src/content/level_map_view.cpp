#include "content/level_map_view.h"

#include <algorithm>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/shape.h"
#include "platform/ui/text.h"
#include "player/SmoothFollowK3.h"
#include "player/TouchCameraC.h"
#include "player/UltimateController.h"
#include "scripted/clouds.h"

namespace content {

namespace {

// A tenth of the maze's size free all round.
constexpr float kMargin = 1.1f;

// The head of a flat arrow in the x-z plane, pointing along +z, facing up.
std::shared_ptr<const kvx::MeshData> arrow_head(float length) {
    auto m = std::make_shared<kvx::MeshData>();
    for (const kvx::Vec3& p : {kvx::Vec3(0.0f, 0.0f, 0.5f * length),
                               kvx::Vec3(-0.4f * length, 0.0f, 0.0f),
                               kvx::Vec3(0.4f * length, 0.0f, 0.0f)}) {
        m->positions.push_back(p);
        m->normals.push_back({0.0f, 1.0f, 0.0f});
    }
    m->indices = {0, 1, 2, 0, 2, 1};  // both windings: no face culling hides it
    return m;
}

kvx::Shape& mark_shape(kvx::Object& o, const kvx::Vec4& colour) {
    kvx::Shape& s = o.add<kvx::Shape>();
    s.colour = colour;
    s.lit = false;
    s.emission = 1.0f;
    return s;
}

}  // namespace

float fitted_map_size(float width, float depth, float aspect) {
    const float a = aspect > 0.0f ? aspect : 1.0f;
    return kMargin * 0.5f * std::max(depth, width / a);
}

void LevelMapView::after_frame() {
    const kvx::Object* map = cameraMap.get();
    const bool on = map && map->active_in_hierarchy();
    if (on && !shown_) Open();
    if (!on && shown_) Close();
    if (!shown_) return;
    if (!placedOnce_) {
        const kvx::Object* m = cameraMap.get();
        const TouchCameraC* touch = m ? m->get<TouchCameraC>() : nullptr;
        if (!touch || touch->cam) {
            Centre();
            placedOnce_ = true;
        }
    }
    FollowPlayer();
    ShowClouds(false);  // clouds made while the map is up too
}

void LevelMapView::destroyed() {
    // A level left with the map up leaves the next one's camera free.
    if (shown_) UltimateController::mapUp = false;
}

void LevelMapView::Open() {
    shown_ = true;
    UltimateController::mapUp = true;
    Centre();
    if (kvx::Object* m = cameraMap.get())
        if (kvx::Camera* camera = m->get<kvx::Camera>()) camera->orthographic_size = fittedSize;
    for (const kvx::Ref<kvx::Object>* o : {&arrow, &marks})
        if (kvx::Object* shown = o->get()) shown->set_active(true);
    ShowHint(false);
}

void LevelMapView::Close() {
    shown_ = false;
    UltimateController::mapUp = false;
    for (const kvx::Ref<kvx::Object>* o : {&arrow, &marks})
        if (kvx::Object* hidden = o->get()) hidden->set_active(false);
    ShowClouds(true);
    ShowHint(true);
    // Behind the player, looking the way his camera point looks, with nothing carried over.
    SmoothFollowK3* f = follow.get();
    if (!f || !f->target) return;
    const kvx::Object& point = *f->target.get();
    kvx::Object& camera = f->object();
    camera.set_position(point.position());
    const kvx::Vec3 e = camera.euler();
    camera.set_euler({e.x, point.euler().y, e.z});
    f->velocity = kvx::Vec3(0.0f);
}

void LevelMapView::Centre() {
    // The camera over the rig's middle and the rig over the maze's: each time the map opens, and
    // once more after the camera's first frame, which may put it at a start place of its own.
    kvx::Object* m = cameraMap.get();
    kvx::Object* r = rig.get();
    if (!m || !r) return;
    const kvx::Vec3 local = m->local_position();
    m->set_local_position({0.0f, local.y, 0.0f});
    r->set_position({centre.x, r->position().y, centre.z});
}

void LevelMapView::FollowPlayer() {
    kvx::Object* mark = arrow.get();
    const UltimateController* controller = UltimateController::Instance.get();
    if (!mark || !controller) return;
    const kvx::Object& player = controller->object();
    const kvx::Object* model = controller->kivexCharObject.get();
    const kvx::Vec3 p = player.position();
    mark->set_position({p.x, arrowHeight, p.z});
    mark->set_euler({0.0f, (model ? *model : player).euler().y, 0.0f});
}

void LevelMapView::ShowClouds(bool on) {
    for (const auto& o : engine().objects())
        if (o->get<CloudScript>())
            for (kvx::Shape* s : o->get_all<kvx::Shape>()) s->visible = on;
}

void LevelMapView::ShowHint(bool on) {
    // The joystick hint speaks of a stick the map hides: it is left out of the picture while the
    // map is up, its active flag staying the tutorial's.
    kvx::Object* hint = engine().find_object(kHintName);
    if (!hint) return;
    kvx::CanvasGroup* group = hint->get<kvx::CanvasGroup>();
    if (!group) group = &hint->add<kvx::CanvasGroup>();
    group->alpha = on ? 1.0f : 0.0f;
}

LevelMapView& build_level_map_view(kvx::Engine& e, kvx::Object& rig, kvx::Object& cameraMap,
                                   SmoothFollowK3* follow, const LevelMapMarks& marks) {
    const float above = marks.wallHeight + 0.3f;
    kvx::Object& arrow = e.create_object("MapPlayerArrow");
    const kvx::Vec4 bright{1.0f, 0.9f, 0.1f, 1.0f};
    const float length = 1.2f * marks.cellSize;
    kvx::Shape& head = mark_shape(arrow, bright);
    head.shape = kvx::ShapeKind::Mesh;
    head.mesh = arrow_head(length);
    kvx::Shape& shaft = mark_shape(arrow, bright);
    shaft.size = {0.3f * length, 0.02f, 0.5f * length};
    shaft.offset = {0.0f, 0.0f, -0.25f * length};
    arrow.set_active(false);

    kvx::Object& holder = e.create_object("MapMarks");
    kvx::Object& start = e.create_object("MapStartMark", &holder);
    start.set_position({marks.startLine.x, above, marks.startLine.z});
    kvx::Shape& s = mark_shape(start, {0.2f, 1.0f, 0.4f, 1.0f});
    s.shape = kvx::ShapeKind::Box;
    s.size = {0.8f * marks.cellSize, 0.05f, 0.8f * marks.cellSize};
    kvx::Object& exit = e.create_object("MapExitMark", &holder);
    exit.set_position({marks.exit.x, above, marks.exit.z});
    kvx::Shape& x = mark_shape(exit, {1.0f, 0.25f, 0.2f, 1.0f});
    x.shape = kvx::ShapeKind::Box;
    x.size = {0.8f * marks.cellSize, 0.05f, 0.8f * marks.cellSize};
    holder.set_active(false);

    LevelMapView& view = rig.add<LevelMapView>();
    view.rig = rig.ref();
    view.cameraMap = cameraMap.ref();
    if (follow) view.follow = e.ref(*follow);
    view.arrow = arrow.ref();
    view.marks = holder.ref();
    view.arrowHeight = above + 0.1f;
    return view;
}

}  // namespace content
