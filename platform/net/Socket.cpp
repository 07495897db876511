/*
 * Wraps the system's IPv4 socket calls so that callers see host-order addresses, non-blocking
 * sockets and a few fixed result codes. Sockets come from Open or NetAccept, which both set the
 * non-blocking and close-on-exec flags; Open refuses until NetStartup has run. Failing calls
 * record errno through Fail in the thread's own g_LastError, and the read and write calls then
 * sort that code into would-block or failed. The set and batch calls keep their work arrays per
 * thread, so threads do not share them and repeated calls reuse the memory.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace {

// Set by NetStartup and never cleared; Open is the one place that refuses work because of it.
bool g_Started = false;
// Per thread: the server's flush makes its system calls on several threads at once.
thread_local int g_LastError = 0;

// Has to run right after the failing call, before anything else can change errno. It returns false
// so that bool functions can return its result directly.
bool Fail() {
  g_LastError = errno;
  return false;
}

sockaddr_in ToSystem(const stNetAddress& address) {
  sockaddr_in sa;
  std::memset(&sa, 0, sizeof(sa));
  sa.sin_family = AF_INET;
  sa.sin_port = htons(address.m_Port);
  sa.sin_addr.s_addr = htonl(address.m_Ip);
  return sa;
}

stNetAddress FromSystem(const sockaddr_in& sa) {
  stNetAddress address;
  address.m_Ip = ntohl(sa.sin_addr.s_addr);
  address.m_Port = ntohs(sa.sin_port);
  return address;
}

NetSocket Open(int type) {
  if (!g_Started) {
    g_LastError = NET_ERROR_NOT_INITIALISED;
    return NET_NO_SOCKET;
  }
  const NetSocket s = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    Fail();
    return NET_NO_SOCKET;
  }
  return s;
}

// An interrupted call counts as would-block: nothing was transferred, and the caller simply tries
// again later.
bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// The outcome of a stream connection the socket reports writable (or in error).
bool ConnectOutcome(NetSocket socket) {
  int error = 0;
  socklen_t length = sizeof(error);
  // Two errors are possible here: getsockopt's own, found in errno, and the connection's,
  // delivered in the variable. Reading SO_ERROR also clears it on the socket, so the value has to
  // be stored now.
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return Fail();
  if (error != 0) {
    g_LastError = error;
    return false;
  }
  return true;
}

}  // namespace

bool NetStartup() {
  // Every call, not only the first: something may have restored the default action since.
  std::signal(SIGPIPE, SIG_IGN);
  g_Started = true;
  return true;
}

bool NetIsStarted() { return g_Started; }

int NetLastError() { return g_LastError; }

void NetSetLastError(int error) { g_LastError = error; }

NetSocket NetOpenStream() { return Open(SOCK_STREAM); }

NetSocket NetOpenDatagram() { return Open(SOCK_DGRAM); }

void NetClose(NetSocket socket) {
  if (socket != NET_NO_SOCKET) ::close(socket);
}

// Turns off Nagle's algorithm, so small writes are not held back while earlier data awaits its
// acknowledgement.
bool NetSetNoDelay(NetSocket socket) {
  const int on = 1;
  if (setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) != 0) return Fail();
  return true;
}

// Has to be called before NetBind to matter: it lets a restarted server bind a port whose old
// connections still linger in TIME_WAIT.
bool NetSetReuseAddress(NetSocket socket) {
  const int on = 1;
  if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) return Fail();
  return true;
}

bool NetBind(NetSocket socket, const stNetAddress& address) {
  const sockaddr_in sa = ToSystem(address);
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) != 0) return Fail();
  return true;
}

bool NetListen(NetSocket socket, int backlog) {
  if (::listen(socket, backlog) != 0) return Fail();
  return true;
}

NetSocket NetAccept(NetSocket listener, stNetAddress* peer) {
  sockaddr_in sa;
  std::memset(&sa, 0, sizeof(sa));
  socklen_t length = sizeof(sa);
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so both flags
  // are asked for again here.
  const NetSocket s = ::accept4(listener, reinterpret_cast<sockaddr*>(&sa), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (s < 0) {
    Fail();
    return NET_NO_SOCKET;
  }
  if (peer) *peer = FromSystem(sa);
  return s;
}

bool NetConnect(NetSocket socket, const stNetAddress& address) {
  const sockaddr_in sa = ToSystem(address);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0) return true;
  // After EINTR the connection still proceeds in the background, so it is awaited like
  // EINPROGRESS; a second connect would only report that one is already under way.
  if (errno != EINPROGRESS && errno != EINTR) return Fail();
  // A stream connection in progress: wait for its outcome, as a blocking connect would.
  pollfd p{socket, POLLOUT, 0};
  for (;;) {
    // No time-out: the calling thread stays here until the system settles the connection.
    const int n = ::poll(&p, 1, -1);
    if (n > 0) break;
    if (n < 0 && errno != EINTR) return Fail();
  }
  return ConnectOutcome(socket);
}

bool NetConnectNoWait(NetSocket socket, const stNetAddress& address) {
  const sockaddr_in sa = ToSystem(address);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0) return true;
  if (errno == EINPROGRESS || errno == EINTR) return true;
  return Fail();
}

eNetConnect NetPollConnect(NetSocket socket) {
  pollfd p{socket, POLLOUT, 0};
  int n = 0;
  do {
    // A zero time-out only looks at the present state; no event means the connection is still
    // being made.
    n = ::poll(&p, 1, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    Fail();
    return eNetConnect::Failed;
  }
  if (n == 0) return eNetConnect::Pending;
  return ConnectOutcome(socket) ? eNetConnect::Made : eNetConnect::Failed;
}

// After a bind to port 0 this tells which port the system chose.
bool NetGetLocalAddress(NetSocket socket, stNetAddress* address) {
  sockaddr_in sa;
  std::memset(&sa, 0, sizeof(sa));
  socklen_t length = sizeof(sa);
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&sa), &length) != 0) return Fail();
  *address = FromSystem(sa);
  return true;
}

bool NetPollReadable(NetSocket socket) {
  if (socket == NET_NO_SOCKET) return false;
  pollfd p{socket, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&p, 1, 0);
    // Errors and hang-ups count as readable so that the caller goes on to read and learns of them
    // from the result.
    if (n > 0) return (p.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
    if (n == 0) return false;
    if (errno != EINTR) return Fail();
  }
}

bool NetPollReadableSet(const NetSocket* sockets, size_t count, uint8_t* readable) {
  thread_local std::vector<pollfd> set;
  set.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // poll skips negative descriptors, so a NET_NO_SOCKET entry can stay in the set and the
    // indexes of both arrays keep matching.
    set[i] = pollfd{sockets[i], POLLIN, 0};
    // Cleared before the poll, so that a failure leaves no stale entries from the caller's buffer.
    readable[i] = 0;
  }
  if (count == 0) return true;
  for (;;) {
    const int n = ::poll(set.data(), static_cast<nfds_t>(count), 0);
    if (n >= 0) break;
    if (errno != EINTR) return Fail();
  }
  for (size_t i = 0; i < count; ++i)
    readable[i] = sockets[i] != NET_NO_SOCKET && (set[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0 ? 1 : 0;
  return true;
}

int NetRecv(NetSocket socket, uint8_t* buffer, size_t capacity) {
  const ssize_t n = ::recv(socket, buffer, capacity, 0);
  if (n >= 0) return static_cast<int>(n);
  Fail();
  return IsWouldBlock(g_LastError) ? NET_WOULD_BLOCK : NET_FAILED;
}

int NetRecvFrom(NetSocket socket, uint8_t* buffer, size_t capacity, stNetAddress* sender, size_t* fullLength) {
  sockaddr_in sa;
  std::memset(&sa, 0, sizeof(sa));
  socklen_t length = sizeof(sa);
  // MSG_TRUNC makes the result the datagram's full length, so a cut datagram is recognised.
  const ssize_t n = ::recvfrom(socket, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &length);
  if (n < 0) {
    Fail();
    return IsWouldBlock(g_LastError) ? NET_WOULD_BLOCK : NET_FAILED;
  }
  if (sender) *sender = FromSystem(sa);
  if (fullLength) *fullLength = static_cast<size_t>(n);
  // The result is capped at the bytes really stored: a 1500-byte datagram read into 1024 bytes
  // returns 1024 and sets *fullLength to 1500.
  return static_cast<int>(static_cast<size_t>(n) < capacity ? static_cast<size_t>(n) : capacity);
}

int NetRecvDatagrams(NetSocket socket, stNetDatagram* datagrams, size_t count) {
  thread_local std::vector<mmsghdr> headers;
  thread_local std::vector<iovec> parts;
  thread_local std::vector<sockaddr_in> senders;
  if (count == 0) return 0;
  // All three arrays get their final size before the loop stores pointers into them; growing one
  // later would leave the headers pointing at freed memory. The headers are rebuilt on each call
  // because the system writes its results into them.
  headers.assign(count, mmsghdr{});
  parts.resize(count);
  senders.assign(count, sockaddr_in{});
  for (size_t i = 0; i < count; ++i) {
    parts[i].iov_base = datagrams[i].m_Data;
    parts[i].iov_len = datagrams[i].m_Capacity;
    headers[i].msg_hdr.msg_iov = &parts[i];
    headers[i].msg_hdr.msg_iovlen = 1;
    headers[i].msg_hdr.msg_name = &senders[i];
    headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
  }
  // MSG_TRUNC makes each length the datagram's full length, so a cut datagram is recognised.
  int n = 0;
  do {
    n = ::recvmmsg(socket, headers.data(), static_cast<unsigned>(count), MSG_DONTWAIT | MSG_TRUNC, nullptr);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    Fail();
    // Nothing waiting is reported as 0 here, not as NET_WOULD_BLOCK, so the result can be used
    // directly as a count.
    return IsWouldBlock(g_LastError) ? 0 : NET_FAILED;
  }
  for (int i = 0; i < n; ++i) {
    stNetDatagram& d = datagrams[i];
    d.m_FullLength = headers[i].msg_len;
    d.m_Length = d.m_FullLength < d.m_Capacity ? d.m_FullLength : d.m_Capacity;
    d.m_Sender = FromSystem(senders[i]);
  }
  return n;
}

int NetSend(NetSocket socket, const uint8_t* data, size_t length) {
  const ssize_t n = ::send(socket, data, length, MSG_NOSIGNAL);
  if (n >= 0) return static_cast<int>(n);
  Fail();
  return IsWouldBlock(g_LastError) ? NET_WOULD_BLOCK : NET_FAILED;
}

int NetSendDatagrams(NetSocket socket, const stNetOutDatagram* datagrams, size_t count) {
  thread_local std::vector<mmsghdr> headers;
  thread_local std::vector<iovec> parts;
  headers.assign(count, mmsghdr{});
  parts.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // iovec has no const form; sending only reads the bytes.
    parts[i].iov_base = const_cast<uint8_t*>(datagrams[i].m_Data);
    parts[i].iov_len = datagrams[i].m_Length;
    headers[i].msg_hdr.msg_iov = &parts[i];
    headers[i].msg_hdr.msg_iovlen = 1;
  }
  size_t sent = 0;
  while (sent < count) {
    // The system may take only part of the batch. If it takes 40 of 64, the next call starts at
    // header 40 with 24 left. An error is returned only when the first datagram of a call fails,
    // so one met further on shows up in the following call.
    const int n = ::sendmmsg(socket, headers.data() + sent, static_cast<unsigned>(count - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail();
      // A full socket ends the loop but keeps the count, while another error returns NET_FAILED
      // even if earlier datagrams went out.
      if (IsWouldBlock(g_LastError)) break;
      return NET_FAILED;
    }
    break;
  }
  return static_cast<int>(sent);
}
