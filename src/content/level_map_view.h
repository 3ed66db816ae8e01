#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx
class SmoothFollowK3;

// Scene glue for the level's map camera: while it shows, the maze is centred and fitted to the
// screen, the clouds are hidden, a bright arrow marks the player and points where he faces, and
// the start line and the exit are marked; the controller's map flag follows the map, so the
// follow camera holds still under it. When the map goes, the follow camera stands behind the
// player again, looking the way he runs, rather than where it was left.
namespace content {

class LevelMapView : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LevelMapView)

    kvx::Ref<kvx::Object> rig;        // the map camera's rig: centred under the maze's middle
    kvx::Ref<kvx::Object> cameraMap;  // its orthographic camera
    kvx::Ref<SmoothFollowK3> follow;  // the player's camera
    kvx::Ref<kvx::Object> arrow;      // the player's mark, above the walls
    kvx::Ref<kvx::Object> marks;      // the start line's and the exit's marks
    kvx::Vec3 centre{0.0f};           // the maze's middle
    float fittedSize = 20.0f;         // orthographic half height showing the maze with a margin
    float arrowHeight = 3.5f;         // above the floor

    void after_frame() override;
    void destroyed() override;

    bool shown() const { return shown_; }

    static constexpr const char* kHintName = "tutorialMove";  // the joystick hint

private:
    void Open();
    void Close();
    void Centre();
    void FollowPlayer();
    void ShowClouds(bool on);
    void ShowHint(bool on);

    bool shown_ = false;
    bool placedOnce_ = false;  // brought back over the maze after its own start place
};

// The map's marks over a built level (the arrow and the start and exit marks, hidden), and the
// view behaviour on the map rig. `cellSize` and `wallHeight` size the marks.
struct LevelMapMarks {
    kvx::Vec3 startLine{0.0f};
    kvx::Vec3 exit{0.0f};
    float cellSize = 3.0f;
    float wallHeight = 3.0f;
};
LevelMapView& build_level_map_view(kvx::Engine& engine, kvx::Object& rig, kvx::Object& cameraMap,
                                   SmoothFollowK3* follow, const LevelMapMarks& marks);

// Orthographic half height that shows a maze of `width` x `depth` metres, with a margin, on a
// screen of the given aspect (width / height).
float fitted_map_size(float width, float depth, float aspect);

}  // namespace content
