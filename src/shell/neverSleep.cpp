/*
 * On its first frame, asks any device service to keep the screen on.
 */
#include "shell/neverSleep.h"

#include "platform/core/engine.h"
#include "platform/services/device.h"

void neverSleep::first_frame() {
    if (kvx::Device* device = engine().services().device) device->keep_screen_on(true);
}
