#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/net/NetAddress.h"

// The socket layer: IPv4 TCP and UDP sockets, always non-blocking, polled with a zero
// time-out. It is the only code that talks to the system's socket calls.
//
// Every failing call stores its error code, which NetLastError() returns on the same thread
// (errno values, or NET_ERROR_NOT_INITIALISED when a socket is asked for before NetStartup).

using NetSocket = int;
constexpr NetSocket NET_NO_SOCKET = -1;

constexpr int NET_ERROR_NOT_INITIALISED = 10093;

// Prepares the process for sockets: SIGPIPE is ignored, on every call (sends also pass
// MSG_NOSIGNAL).
// Opening a socket before this fails with NET_ERROR_NOT_INITIALISED.
bool NetStartup();
bool NetIsStarted();
// The last error of a failing call on this thread.
int NetLastError();
// Makes error this thread's last error: for reporting one that another thread met.
void NetSetLastError(int error);

// Result of a read or write that may have nothing to do right now.
constexpr int NET_WOULD_BLOCK = -2;
constexpr int NET_FAILED = -1;

NetSocket NetOpenStream();
NetSocket NetOpenDatagram();
void NetClose(NetSocket socket);

bool NetSetNoDelay(NetSocket socket);
bool NetSetReuseAddress(NetSocket socket);
bool NetBind(NetSocket socket, const stNetAddress& address);
bool NetListen(NetSocket socket, int backlog);
// A new non-blocking socket, or NET_NO_SOCKET with NetLastError() set (EAGAIN: none waiting).
NetSocket NetAccept(NetSocket listener, stNetAddress* peer);
// Stream sockets wait until the connection is made or refused; datagram sockets return at once.
bool NetConnect(NetSocket socket, const stNetAddress& address);
// Starts a connection without waiting for it: true when it is made or on its way (reads and
// writes then find nothing to do until it is made; a refused one fails them).
bool NetConnectNoWait(NetSocket socket, const stNetAddress& address);
// How a stream connection NetConnectNoWait started stands, without waiting. Failed stores
// the connection's error for NetLastError().
enum class eNetConnect { Pending, Made, Failed };
eNetConnect NetPollConnect(NetSocket socket);
bool NetGetLocalAddress(NetSocket socket, stNetAddress* address);

// True when a read would not block: data, end of stream or a pending error.
bool NetPollReadable(NetSocket socket);
// NetPollReadable for many sockets in one call: readable[i] is 1 or 0 for sockets[i]
// (NET_NO_SOCKET is never readable). False, with every entry 0, when the call failed.
bool NetPollReadableSet(const NetSocket* sockets, size_t count, uint8_t* readable);

// Bytes read, 0 at end of stream, NET_WOULD_BLOCK or NET_FAILED.
int NetRecv(NetSocket socket, uint8_t* buffer, size_t capacity);
// Like NetRecv for a datagram socket. *fullLength is the datagram's real length, which
// exceeds the capacity when the datagram was cut.
int NetRecvFrom(NetSocket socket, uint8_t* buffer, size_t capacity, stNetAddress* sender, size_t* fullLength);
// One datagram of a batch read, into a buffer of the caller's.
struct stNetDatagram {
  uint8_t* m_Data = nullptr;
  size_t m_Capacity = 0;
  size_t m_Length = 0;      // bytes stored
  size_t m_FullLength = 0;  // the datagram's real length: above the capacity when it was cut
  stNetAddress m_Sender;
};
// Reads up to count waiting datagrams in one call: how many were read (0 when none was
// waiting), or NET_FAILED.
int NetRecvDatagrams(NetSocket socket, stNetDatagram* datagrams, size_t count);
// Bytes sent (possibly fewer than asked for on a stream), NET_WOULD_BLOCK or NET_FAILED.
int NetSend(NetSocket socket, const uint8_t* data, size_t length);
// One datagram of a batch send, from a buffer of the caller's.
struct stNetOutDatagram {
  const uint8_t* m_Data = nullptr;
  size_t m_Length = 0;
};
// Sends the datagrams, in order, on a connected datagram socket, as many per system call as
// the system takes: how many were sent (fewer than count once the socket would block), or
// NET_FAILED when an error stopped the sending.
int NetSendDatagrams(NetSocket socket, const stNetOutDatagram* datagrams, size_t count);
