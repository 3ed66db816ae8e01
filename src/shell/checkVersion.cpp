/*
 * Reads the version on the first frame; without a device service, gameVer keeps its earlier value.
 */
#include "shell/checkVersion.h"

#include "platform/core/engine.h"
#include "platform/services/device.h"
#include "platform/ui/text.h"

void checkVersion::first_frame() {
    if (const kvx::Device* device = engine().services().device) gameVer = device->version_string();
    if (kvx::Text* t = KVX_REQUIRED(refs_, versionInSettings)) t->text = "ver. " + gameVer;
}
