/*
 * Builds the extra objects that go with the start of the menu and wires each to its script. One
 * public builder calls a private helper for each group. The shop helper hands back its
 * connectivity checker, whose offline_shop_others object then becomes the parent of the
 * sibling-game buttons. The hub's panel references must be filled before the call, because a null
 * settings or earn-coins panel makes its group drop out without a message.
 */
#include "content/menu_start_objects.h"

#include <string>

#include "content/scene_builders.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/ShareImage.h"
#include "services/checkApksCoins.h"
#include "services/shopScript.h"
#include "shell/GUI_Controller.h"
#include "shell/InternetChecker.h"
#include "shell/checkVersion.h"
#include "shell/neverSleep.h"
#include "shell/splash_screen.h"

namespace content {
namespace {

// The shop (the earn-coins panel): its content groups, shown only while the network is there,
// and the message that replaces them offline.
InternetChecker& build_shop_connectivity(kvx::Engine& e, kvx::Object& shop) {
    InternetChecker& checker = shop.add<InternetChecker>();
    kvx::Object& offline = make_text(e, "offline_shop_text", &shop, "shop_offline").object();
    offline.set_active(false);
    checker.offline_shop_text = offline.ref();
    checker.offline_shop_gold = make_object(e, "offline_shop_gold", &shop).ref();
    checker.offline_shop_others = make_object(e, "offline_shop_others", &shop).ref();
    checker.offline_shop_content = make_object(e, "offline_shop_content", &shop).ref();

    // Parented to the gold group, not to the shop itself, so it belongs to one of the groups the
    // checker refers to.
    kvx::Object& buy = make_object(e, "Button_Shop_10_gold", checker.offline_shop_gold.get());
    buy.add<shopScript>();
    buy.add<kvx::Button>();
    return checker;
}

// The sibling games' store and claim buttons. They start hidden (the scene may show them).
void build_sibling_games(kvx::Engine& e, GUI_Controller& hub, kvx::Object& parent) {
    kvx::Object& holder = make_object(e, "_checkApksCoins", &parent);
    checkApksCoins& apks = holder.add<checkApksCoins>();
    apks.Button_KVX1 = make_button(e, "Button_KVX1", &holder).object_ref();
    apks.Button_KVX1_Get = make_button(e, "Button_KVX1_Get", &holder).object_ref();
    apks.Button_KVX2 = make_button(e, "Button_KVX2", &holder).object_ref();
    apks.Button_KVX2_Get = make_button(e, "Button_KVX2_Get", &holder).object_ref();
    // The hub refers to the holder object, not to the component, so code that starts from the hub
    // has to look checkApksCoins up on it.
    hub._checkApksCoins = holder.ref();
}

void build_share_button(kvx::Engine& e, kvx::Object& parent) {
    kvx::Object& share = make_object(e, "Button_Share", &parent);
    share.add<ShareImage>();
    share.add<kvx::Button>();
}

void build_version_text(kvx::Engine& e, GUI_Controller& hub) {
    kvx::Object* settings = hub.GUI_Menu_Settings.get();
    // Without the panel neither the text nor its checkVersion object is made.
    if (!settings) return;
    // The writer sits outside the hidden settings panel, so it runs when the menu starts.
    kvx::Text& text = make_text(e, "versionInSettings", settings, "");
    make_object(e, "checkVersion", nullptr).add<checkVersion>().versionInSettings = e.ref(text);
}

void build_splash(kvx::Engine& e, kvx::Object& canvas) {
    kvx::Object& image = make_object(e, "fakeSplash", &canvas);
    make_object(e, "splash_screen", nullptr).add<splash_screen>().fakeSplash = image.ref();
}

}  // namespace

void build_menu_start_objects(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    make_object(e, "neverSleep", nullptr).add<neverSleep>();
    build_version_text(e, hub);
    // The shop, the sibling games and the share button all hang below this panel, so a null one
    // drops all three together.
    if (kvx::Object* shop = hub.GUI_Menu_EarnCoins.get()) {
        InternetChecker& checker = build_shop_connectivity(e, *shop);
        // Must follow build_shop_connectivity, which has just set the reference dereferenced here.
        build_sibling_games(e, hub, *checker.offline_shop_others.get());
        build_share_button(e, *shop);
    }
    build_splash(e, canvas);
}

}  // namespace content
