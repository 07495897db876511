#pragma once
#include <cstdint>
#include <string>

// An IPv4 endpoint, both parts in host byte order; the socket layer converts at the system call.
struct stNetAddress {
  uint32_t m_Ip = 0;
  uint16_t m_Port = 0;

  bool SameIp(const stNetAddress& other) const { return m_Ip == other.m_Ip; }
  bool operator==(const stNetAddress& other) const = default;
};

// Builds an address from four dotted parts, e.g. NetIpv4(127, 0, 0, 1).
constexpr uint32_t NetIpv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

// The IP part in dotted form, e.g. "127.0.0.1".
inline std::string NetIpText(const stNetAddress& address) {
  return std::to_string(address.m_Ip >> 24) + "." + std::to_string((address.m_Ip >> 16) & 0xFF) + "." +
         std::to_string((address.m_Ip >> 8) & 0xFF) + "." + std::to_string(address.m_Ip & 0xFF);
}
