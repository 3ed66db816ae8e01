/*
 * Works out whether the device is offline, on a mobile-carrier link or on a local network. On
 * native builds the default probe merges the system's address entries into one record per
 * interface, then classifies those records; a browser build asks the browser instead. status()
 * puts an override before the probe and otherwise reuses the last result until it is too old.
 */
#include "platform/services/reachability.h"
#include "platform/services/browser_device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <map>

namespace kvx {

namespace {

// Interface name prefixes of mobile-carrier links on Linux and Android.
constexpr std::array<std::string_view, 6> kCarrierPrefixes{"wwan", "rmnet", "ccmni",
                                                           "ppp",  "pdp",   "usb_rmnet"};

// Only the start of the name is compared, so numbered links match: "rmnet_data0" counts through
// "rmnet".
bool is_carrier(std::string_view name) {
    for (std::string_view prefix : kCarrierPrefixes)
        if (name.starts_with(prefix)) return true;
    return false;
}

bool routable_address(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const uint32_t a = ntohl(v4->sin_addr.s_addr);
        const bool loopback = (a >> 24) == 127;
        const bool link_local = (a >> 16) == 0xA9FE;  // 169.254/16
        return a != 0 && !loopback && !link_local;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const in6_addr& a = v6->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_LINKLOCAL(&a) &&
               !IN6_IS_ADDR_UNSPECIFIED(&a);
    }
    return false;
}

}  // namespace

const char* net_reach_name(NetReach reach) {
    switch (reach) {
        case NetReach::None:
            return "none";
        case NetReach::Carrier:
            return "carrier";
        case NetReach::Lan:
            return "lan";
    }
    return "?";
}

std::optional<NetReach> parse_net_reach(std::string_view name) {
    if (name == "none") return NetReach::None;
    if (name == "carrier") return NetReach::Carrier;
    if (name == "lan") return NetReach::Lan;
    return std::nullopt;
}

NetReach classify_interfaces(const std::vector<NetInterface>& interfaces) {
    NetReach best = NetReach::None;
    for (const NetInterface& i : interfaces) {
        if (!i.up || i.loopback || !i.routable) continue;
        // One usable non-carrier link settles the answer, while a carrier link is only remembered:
        // with rmnet0 and wlan0 both up the result is Lan in either order.
        if (!is_carrier(i.name)) return NetReach::Lan;
        best = NetReach::Carrier;
    }
    return best;
}

std::vector<NetInterface> list_interfaces() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return {};
    // getifaddrs lists one entry per address: merge them per interface.
    std::map<std::string, NetInterface> by_name;
    for (const ifaddrs* a = all; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetInterface& i = by_name[a->ifa_name];
        i.name = a->ifa_name;
        i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        i.routable = i.routable || routable_address(a->ifa_addr);
    }
    freeifaddrs(all);
    std::vector<NetInterface> out;
    out.reserve(by_name.size());
    for (auto& [name, i] : by_name) out.push_back(std::move(i));
    return out;
}

#ifdef __EMSCRIPTEN__
// The browser tells only online from offline, so this probe never yields Carrier.
Reachability::Reachability()
    : Reachability([] { return browser_online() ? NetReach::Lan : NetReach::None; }) {}
#else
Reachability::Reachability()
    : Reachability([] { return classify_interfaces(list_interfaces()); }) {}
#endif

Reachability::Reachability(Probe probe) : probe_(std::move(probe)) {}

NetReach Reachability::status() const {
    if (override_) return *override_;
    if (!probe_) return NetReach::None;
    const auto now = std::chrono::steady_clock::now();
    // A result is reused while younger than 1000 ms, None included, so a lost or regained link can
    // go unnoticed for that long.
    if (!probed_at_ || now - *probed_at_ >= cache_time) {
        probed_ = probe_();
        probed_at_ = now;
    }
    return probed_;
}

}  // namespace kvx
