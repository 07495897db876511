#pragma once
#include "platform/net/NetAddress.h"

// Resolves a host name or a dotted address to its first IPv4 address; the port is left as
// it is. False when the name does not resolve.
bool NetResolveIpv4(const char* host, stNetAddress* address);
