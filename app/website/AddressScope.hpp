#pragma once

#include <QHostAddress>

namespace zoetra {

/// Which network addresses the files a website names may be fetched from.
///
/// An address is local when it reaches this machine or a network behind it:
/// loopback, private (10/8, 172.16/12, 192.168/16, fc00::/7), link-local
/// (169.254/16, fe80::/10), shared carrier-grade NAT (100.64/10), unspecified
/// ("this network", ::), multicast and reserved, in IPv4, IPv6 or IPv4-mapped
/// IPv6 form. Every other address is public.
///
/// A public website may only have files fetched from public addresses, so that
/// a page on the internet cannot make the importer read the services next to
/// it. A website that was itself read from a local address (a site on this
/// machine or the local network) may name local files too.
struct AddressScope {
    static bool isPublic(const QHostAddress& address);

    /// Whether a file at `file` may be fetched for a site that is public or local.
    static bool mayFetch(const QHostAddress& file, bool siteIsPublic) { return !siteIsPublic || isPublic(file); }
};

} // namespace zoetra
