/*
 * Writes log text to a descriptor by a method chosen once, in the constructor, from the
 * descriptor's type. Write and Flush both go through WriteQueued, which feeds the byte queue to
 * WriteSome until it is empty, gets 0 or fails. Lines that do not fit or are lost to a failure
 * enter two counters: m_Dropped feeds the next note and is then reset, while m_TotalDropped keeps
 * the running sum. Drain alone waits, up to a deadline.
 */
#include "platform/LogOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

CLogOutput::CLogOutput(int fd) : m_Fd(fd) {
  struct stat info;
  // A descriptor that cannot be examined stays in Plain mode, so its failure surfaces at the first
  // write.
  if (fd < 0 || fstat(fd, &info) != 0) return;
  if (S_ISSOCK(info.st_mode)) {
    m_Mode = eMode::Socket;
    return;
  }
  if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) return;
  // A description of our own: O_NONBLOCK on the shared one would reach every other writer of
  // it (the shell's terminal, say).
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  m_OwnFd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat own;
  // Device and inode must match, which proves that the path led back to the same pipe or terminal.
  if (m_OwnFd >= 0 && fstat(m_OwnFd, &own) == 0 && own.st_dev == info.st_dev && own.st_ino == info.st_ino) {
    m_Mode = eMode::OwnOpen;
    return;
  }
  if (m_OwnFd >= 0) close(m_OwnFd);
  m_OwnFd = -1;
  m_Mode = eMode::PollFirst;
}

CLogOutput::~CLogOutput() {
  if (m_OwnFd >= 0) close(m_OwnFd);
}

long CLogOutput::WriteSome(const uint8_t* data, size_t length) {
  ssize_t n = -1;
  switch (m_Mode) {
    case eMode::Plain:
      n = write(m_Fd, data, length);
      break;
    case eMode::OwnOpen:
      n = write(m_OwnFd, data, length);
      break;
    case eMode::PollFirst: {
      // Room for PIPE_BUF bytes when it reports writable, so a write of no more never waits.
      pollfd p{m_Fd, POLLOUT, 0};
      // A timeout of 0 asks without waiting. An error or hang-up without room to write is a
      // failure; no event means try again later.
      if (poll(&p, 1, 0) <= 0 || (p.revents & POLLOUT) == 0) return (p.revents & (POLLERR | POLLHUP)) ? -1 : 0;
      n = write(m_Fd, data, length < PIPE_BUF ? length : PIPE_BUF);
      break;
    }
    case eMode::Socket:
      // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE.
      n = send(m_Fd, data, length, MSG_DONTWAIT | MSG_NOSIGNAL);
      break;
  }
  if (n >= 0) return n;
  // A full or interrupted descriptor reports 0, which keeps the bytes queued; other errors make
  // WriteQueued discard them.
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

void CLogOutput::WriteQueued() {
  if (m_Queue.WriteOut([this](const uint8_t* data, size_t length) { return WriteSome(data, length); })) return;
  // The descriptor failed (a closed pipe, a full disk): what waits is lost.
  const auto lines = static_cast<uint64_t>(std::count(m_Queue.Front(), m_Queue.Front() + Pending(), '\n'));
  m_Dropped += lines;
  m_TotalDropped += lines;
  m_Queue.Clear();
}

void CLogOutput::Write(const std::string& text) {
  // Written out first, so room the descriptor has regained counts before the new text is measured.
  WriteQueued();
  if (Pending() + text.size() > CAPACITY) {
    ++m_Dropped;
    ++m_TotalDropped;
    return;
  }
  m_Queue.Append(text.data(), text.size());
  WriteQueued();
}

void CLogOutput::Flush() {
  WriteQueued();
  // The note waits for an empty queue, so it comes after the lines that were kept.
  if (Pending() > 0 || m_Dropped == 0) return;
  const std::string note = "Log output too slow: " + std::to_string(m_Dropped) + " lines dropped\n";
  m_Dropped = 0;
  m_Queue.Append(note.data(), note.size());
  WriteQueued();
}

void CLogOutput::Drain(int maxWaitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWaitMs);
  for (;;) {
    Flush();
    if (Pending() == 0) return;
    // The time left is worked out anew each round, so several waits together stay within
    // maxWaitMs.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{m_OwnFd >= 0 ? m_OwnFd : m_Fd, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return;
  }
}
