/*
 * Works as a two-way lift for the camera rig. A press only sets flags and swaps cameras; frame()
 * then moves the rig a smoothed step at a time, with startMapCam choosing the direction, until a
 * descent reaches SwitchOffHeight and hands the view back.
 */
#include "player/mapCam.h"

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"

void mapCam::MapCam() {
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
    if (!startMapCam) {
        KVX_SET_ACTIVE(refs_, cameraPlayer, false);
        KVX_SET_ACTIVE(refs_, cameraMap, true);
        KVX_SET_ACTIVE(refs_, screenGUI, false);
        // Stays set while the map is up, so a second press only has to clear startMapCam.
        startCamMovement = true;
        startMapCam = true;
    } else {
        // The descent begins with the next frame.
        startMapCam = false;
    }
}

void mapCam::frame() {
    if (!startCamMovement) return;
    const float dt = engine().time().delta_time;
    kvx::Object& rig = object();
    kvx::Vec3 p = rig.position();
    if (startMapCam) {
        const kvx::Object* height = KVX_REQUIRED(refs_, mapCamera);
        if (!height) return;
        p.y = kvx::smooth_damp(p.y, height->position().y, yVelocity, smoothTime, dt);
        rig.set_position(p);
    } else {
        // Aims at 0, below SwitchOffHeight, so the test passes before the smoothing slows to its
        // end.
        p.y = kvx::smooth_damp(p.y, 0.0f, yVelocity, smoothTimeBack, dt);
        rig.set_position(p);
        if (p.y <= SwitchOffHeight) SwitchOffMapCam();
    }
}

void mapCam::SwitchOffMapCam() {
    startCamMovement = false;
    KVX_SET_ACTIVE(refs_, cameraPlayer, true);
    KVX_SET_ACTIVE(refs_, cameraMap, false);
    KVX_SET_ACTIVE(refs_, screenGUI, true);
}

const kvx::OperationTable* mapCam::operations() const {
    static const kvx::OperationTable table{KVX_OP(mapCam, MapCam), KVX_OP(mapCam, SwitchOffMapCam)};
    return &table;
}
