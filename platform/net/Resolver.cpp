/*
 * Asks the system resolver for IPv4 addresses and converts the first usable one to host byte
 * order; the caller's address is written only on success.
 */
#include "platform/net/Resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

bool NetResolveIpv4(const char* host, stNetAddress* address) {
  if (!host || !address) return false;
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once per protocol.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) return false;
  bool found = false;
  for (const addrinfo* info = result; info; info = info->ai_next) {
    if (info->ai_family != AF_INET || info->ai_addrlen < sizeof(sockaddr_in)) continue;
    sockaddr_in sa;
    std::memcpy(&sa, info->ai_addr, sizeof(sa));
    address->m_Ip = ntohl(sa.sin_addr.s_addr);
    found = true;
    break;
  }
  freeaddrinfo(result);
  return found;
}
