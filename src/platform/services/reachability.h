#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// How the device reaches the network: not at all, through the mobile carrier, or through a local
// network (wired or wireless).
enum class NetReach { None, Carrier, Lan };
const char* net_reach_name(NetReach reach);  // "none", "carrier", "lan"
std::optional<NetReach> parse_net_reach(std::string_view name);

// One network interface as the system lists it, reduced to what the check needs.
struct NetInterface {
    std::string name;
    bool up = false;  // administratively up and with a running link
    bool loopback = false;
    bool routable = false;  // has an address other than loopback and link-local
};

// Lan when any usable interface is not a cellular one, Carrier when only cellular ones are, None
// when no interface is up with a routable address.
NetReach classify_interfaces(const std::vector<NetInterface>& interfaces);
// The machine's interfaces now (getifaddrs); empty when they cannot be listed.
std::vector<NetInterface> list_interfaces();

// The device's reachability: a real check of the interfaces (cached for a second, since the ad
// service asks every frame), or the value set by the scenario runner or developer overlay.
class Reachability {
public:
    using Probe = std::function<NetReach()>;

    Reachability();  // probes the machine's interfaces
    explicit Reachability(Probe probe);

    NetReach status() const;
    bool reachable() const { return status() != NetReach::None; }

    void set_override(NetReach reach) { override_ = reach; }
    void clear_override() { override_.reset(); }
    std::optional<NetReach> override_value() const { return override_; }
    // Forgets the cached probe result: the next status() probes again.
    void refresh() { probed_at_.reset(); }

    static constexpr std::chrono::milliseconds cache_time{1000};

private:
    Probe probe_;
    std::optional<NetReach> override_;
    mutable std::optional<std::chrono::steady_clock::time_point> probed_at_;
    mutable NetReach probed_ = NetReach::None;
};

}  // namespace kvx
