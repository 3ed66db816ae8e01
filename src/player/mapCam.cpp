#include "player/mapCam.h"

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"

void mapCam::SetActive(const kvx::Ref<kvx::Object>& ref, bool on, const char* field) {
    if (kvx::Object* o = refs_.get(*this, ref, field)) o->set_active(on);
}

void mapCam::MapCam() {
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
    if (!startMapCam) {
        SetActive(cameraPlayer, false, "cameraPlayer");
        SetActive(cameraMap, true, "cameraMap");
        SetActive(screenGUI, false, "screenGUI");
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
        const kvx::Object* height = refs_.get(*this, mapCamera, "mapCamera");
        if (!height) return;
        p.y = kvx::smooth_damp(p.y, height->position().y, yVelocity, smoothTime, dt);
        rig.set_position(p);
    } else {
        p.y = kvx::smooth_damp(p.y, 0.0f, yVelocity, smoothTimeBack, dt);
        rig.set_position(p);
        if (p.y <= SwitchOffHeight) SwitchOffMapCam();
    }
}

void mapCam::SwitchOffMapCam() {
    startCamMovement = false;
    SetActive(cameraPlayer, true, "cameraPlayer");
    SetActive(cameraMap, false, "cameraMap");
    SetActive(screenGUI, true, "screenGUI");
}

const kvx::OperationTable* mapCam::operations() const {
    static const kvx::OperationTable table{KVX_OP(mapCam, MapCam), KVX_OP(mapCam, SwitchOffMapCam)};
    return &table;
}
