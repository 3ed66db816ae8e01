/*
 * Shows the consent banner while no acceptance is stored, and on acceptance stores the flag and
 * hides the banner; the privacy link goes to the device, or to the log when there is none.
 */
#include "shell/CookieConsentScript.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/operations.h"
#include "platform/services/device.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "shell/privacy_links.h"

void CookieConsentScript::first_frame() {
    const kvx::Store* store = engine().services().store;
    // The key's presence alone counts as consent. Without a store the banner is shown each time.
    if (store && store->has_key(keys::CookiesAccepted.key)) return;
    if (kvx::Object* banner = cookiesConsentBanner.get()) banner->set_active(true);
}

void CookieConsentScript::UserAccepted() {
    // With no store the banner still closes, but nothing is remembered.
    if (kvx::Store* store = engine().services().store)
        progress::set_flag(*store, keys::CookiesAccepted);
    if (kvx::Object* banner = cookiesConsentBanner.get()) banner->set_active(false);
}

void CookieConsentScript::GoToPrivacyPolicy() {
    if (kvx::Device* device = engine().services().device)
        device->open_link(privacy_links::Maker);
    else
        log().info(std::string("Open link: ") + privacy_links::Maker);
}

const kvx::OperationTable* CookieConsentScript::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(CookieConsentScript, UserAccepted),
        KVX_OP(CookieConsentScript, GoToPrivacyPolicy),
    };
    return &table;
}
