#include "app/website/AddressScope.hpp"

#include <QString>

#include <array>
#include <utility>

namespace zoetra {
namespace {

/// The address blocks that are not public, as address and prefix length.
const std::array<std::pair<const char*, int>, 15> localBlocks{{
    {"0.0.0.0", 8},       // "this network", 0.0.0.0 included
    {"10.0.0.0", 8},      // private
    {"100.64.0.0", 10},   // shared, carrier-grade NAT
    {"127.0.0.0", 8},     // loopback
    {"169.254.0.0", 16},  // link-local
    {"172.16.0.0", 12},   // private
    {"192.168.0.0", 16},  // private
    {"224.0.0.0", 4},     // multicast
    {"240.0.0.0", 4},     // reserved, the broadcast address included
    {"::", 128},          // unspecified
    {"::1", 128},         // loopback
    {"fc00::", 7},        // unique local
    {"fe80::", 10},       // link-local
    {"fec0::", 10},       // site-local (deprecated, still routed by some)
    {"ff00::", 8},        // multicast
}};

/// An IPv4-mapped IPv6 address (::ffff:a.b.c.d) as the IPv4 address it stands for.
QHostAddress unmapped(const QHostAddress& address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4) : address;
}

} // namespace

bool AddressScope::isPublic(const QHostAddress& address)
{
    const QHostAddress plain = unmapped(address);
    if (plain.isNull())
        return false;
    for (const auto& [block, length] : localBlocks) {
        if (plain.isInSubnet(QHostAddress(QString::fromLatin1(block)), length))
            return false;
    }
    return true;
}

} // namespace zoetra
