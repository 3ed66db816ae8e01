// The shipped levels as the renderer gets them: floors and walls repeat their textures by the
// metre, and every beam of light (the god rays, whoever built them) and the exit's glow are
// light shapes, added onto the scene instead of standing in it as solids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/level_look.h"
#include "content/level_marker.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/render/shape.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "services/skyvane_init_bfr.h"
#include "support/memory_app.h"

namespace {

void shapes_below(const kvx::Object& o, std::vector<const kvx::Shape*>& out) {
    for (const kvx::Shape* s : o.get_all<kvx::Shape>()) out.push_back(s);
    for (const kvx::Object* c : o.children()) shapes_below(*c, out);
}

TEST(LevelLight, FloorsWallsAndBeamsOfEveryLevel) {
    skyvane_init_bfr::isSkyvaneInit = true;
    kvx3::GameApp app(test_support::memory_options());
    app.store().set_string(keys::GDPR_Accept, "gacc");
    kvx::Engine& engine = app.engine();
    app.start();
    int beams = 0;
    for (int id = 1; id <= progress::LevelCount; ++id) {
        SCOPED_TRACE(progress::scene_name(id));
        ASSERT_TRUE(engine.load_now(id));
        app.frame();

        const kvx::Object* floor = engine.find_object("Floor");
        ASSERT_TRUE(floor && floor->get<kvx::Shape>());
        EXPECT_EQ(floor->get<kvx::Shape>()->texture_metres, content::LookTextureMetres);
        const kvx::Object* walls = engine.find_object("Walls");
        ASSERT_NE(walls, nullptr);
        for (const kvx::Object* wall : walls->children())
            EXPECT_EQ(wall->get<kvx::Shape>()->texture_metres, content::LookTextureMetres)
                << wall->name();

        for (const auto& o : engine.objects()) {
            const auto* marker = o->get<content::LevelMarker>();
            if (!o->alive() || !marker || marker->kind() != content::ItemKind::GodRay) continue;
            std::vector<const kvx::Shape*> shapes;
            shapes_below(*o, shapes);
            EXPECT_FALSE(shapes.empty()) << o->name();
            for (const kvx::Shape* s : shapes) {
                EXPECT_TRUE(s->additive) << s->object().name();
                ++beams;
            }
        }
        const kvx::Object* pad = engine.find_object("finishTexture");
        if (pad && pad->get<kvx::Shape>()) {
            EXPECT_TRUE(pad->get<kvx::Shape>()->additive);
        }

        // Nothing else turned into light: walls and floors stay solid.
        EXPECT_FALSE(floor->get<kvx::Shape>()->additive);
    }
    EXPECT_GT(beams, 0) << "no level has a god ray to check";
    engine.shutdown();
}

}  // namespace
