#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Object;
}

// The cookie-consent banner: shown on the first frame until the player accepts it.
class CookieConsentScript : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(CookieConsentScript)

    kvx::Ref<kvx::Object> cookiesConsentBanner;

    void first_frame() override;
    const kvx::OperationTable* operations() const override;

    void UserAccepted();
    void GoToPrivacyPolicy();
};
