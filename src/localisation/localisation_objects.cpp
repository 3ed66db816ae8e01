#include "localisation/localisation_objects.h"

#include <string>
#include <vector>

#include "localisation/LocalizationSetup.h"
#include "localisation/LocalizationSpriteLibrary.h"
#include "localisation/LocalizationSupport.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"

namespace {

// Pictures that image entries of the table may name, per language. None of the shipped pictures
// carries words yet; a localised one is listed here and named by an "image" entry.
const std::vector<LocalizationSpriteLibrary::SpriteEntry>& localised_sprites() {
    static const std::vector<LocalizationSpriteLibrary::SpriteEntry> sprites;
    return sprites;
}

}  // namespace

kvx::Object& build_localisation_objects(kvx::Engine& engine, bool with_setup) {
    engine.create_object("LocalizationSpriteLibrary").add<LocalizationSpriteLibrary>().sprites =
        localised_sprites();
    kvx::Ref<LocalizationSetup> setup;
    if (with_setup) {
        // Defaults: the device's language (a stored choice still wins), the shipped table.
        LocalizationSetup& s = engine.create_object("LocalizationSetup").add<LocalizationSetup>();
        setup = engine.ref(s);
    }
    kvx::Object& object = engine.create_object("LocalizationSupport");
    object.add<LocalizationSupport>().LocalizationSetupObjectOptional = setup;
    return object;
}

void build_language_buttons(kvx::Engine& engine, kvx::Object& panel) {
    for (const char* name : {"Button_Language_English", "Button_Language_Polish",
                             "Button_Language_Spanish", "Button_Language_Portuguese"})
        engine.create_object(name, &panel).add<kvx::Button>();
}
