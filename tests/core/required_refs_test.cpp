// Unset scene references: named by their field, in one line shape, once per field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/required_refs.h"

using namespace kvx;

namespace {

class Lamp : public Behaviour {
public:
    KVX_BEHAVIOUR(Lamp)
    Ref<Object> bulb;
    Ref<Object> shade;
    // Remembers which fields were already reported, so it has to live as long as the behaviour
    // does.
    RequiredRefs refs_;

    Object* Bulb() { return KVX_REQUIRED(refs_, bulb); }
    void Light(bool on) { KVX_SET_ACTIVE(refs_, shade, on); }
    // Reached from outside, as a static function reaches the scene's one instance.
    static Object* BulbOf(Lamp& lamp) { return KVX_REQUIRED_OF(lamp, refs_, bulb); }
};

// Reaches references it does not hold: a class's static one and another behaviour's fields.
class Switch : public Behaviour {
public:
    KVX_BEHAVIOUR(Switch)
    static Ref<Lamp> Main;
    Ref<Lamp> lamp;
    Ref<Object> cord;  // found missing another way: the lamp has no bulb to wire it to
    // Reports about the lamp's fields are kept here, so they carry the name Switch and not Lamp.
    RequiredRefs refs_;

    void Flip() {
        Lamp* main = KVX_REQUIRED_STATIC(refs_, Switch, Main);
        Lamp* own = KVX_REQUIRED(refs_, lamp);
        // Both references are looked up before this return, so one call reports both when both are
        // unset.
        if (!main || !own) return;
        KVX_SET_ACTIVE_IN(refs_, lamp, *own, shade, true);
        // The inner macro yields null and reports the bulb first, which puts lamp.bulb ahead of
        // cord in the log.
        if (!KVX_REQUIRED_IN(refs_, lamp, *own, bulb)) KVX_REPORT(refs_, cord);
    }
};
Ref<Lamp> Switch::Main;

struct RequiredRefsTest : ::testing::Test {
    Engine engine;
    // Initialised from engine, which must therefore stay declared above it.
    Lamp& lamp = engine.create_object("lamp").add<Lamp>();
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const Log::Line& l : engine.log().lines())
            if (l.level == Log::Level::Error) out.push_back(l.text);
        return out;
    }
};

}  // namespace

TEST_F(RequiredRefsTest, UnsetFieldsAreNamedOnceEachWhateverTheWayIn) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lamp.Bulb(), nullptr);
        EXPECT_EQ(Lamp::BulbOf(lamp), nullptr);
        lamp.Light(true);
    }
    // Reporting by name shares the record with the macros, so shade is not logged again.
    lamp.refs_.report(lamp, "shade");
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Lamp: bulb is not set", "Lamp: shade is not set"}));
}

TEST_F(RequiredRefsTest, SetFieldsAreReachedSilently) {
    Object& bulb = engine.create_object("bulb");
    Object& shade = engine.create_object("shade");
    lamp.bulb = bulb.ref();
    lamp.shade = shade.ref();
    EXPECT_EQ(lamp.Bulb(), &bulb);
    EXPECT_EQ(Lamp::BulbOf(lamp), &bulb);
    lamp.Light(false);
    EXPECT_FALSE(shade.active_self());
    lamp.Light(true);
    EXPECT_TRUE(shade.active_self());
    EXPECT_TRUE(errors().empty());
}

TEST_F(RequiredRefsTest, ReferencesHeldElsewhereAreNamedByWhereTheyAre) {
    Switch& flip = engine.create_object("switch").add<Switch>();
    // Reports Main and lamp. The second call finds Main set and lamp already reported, the third
    // gets through to shade, bulb and cord, and the fourth adds nothing.
    flip.Flip();
    Switch::Main = engine.ref(lamp);
    flip.Flip();
    flip.lamp = engine.ref(lamp);
    flip.Flip();
    flip.Flip();
    // The static reference outlives this test's engine, so it is cleared for whatever runs next.
    Switch::Main.reset();
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "Switch: Switch.Main is not set", "Switch: lamp is not set",
                            "Switch: lamp.shade is not set", "Switch: lamp.bulb is not set",
                            "Switch: cord is not set"}));
}
