#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ByteQueue.h"

// Where diagnostic lines go: a file descriptor written without ever waiting. What the
// descriptor does not take at once waits in a bounded queue; when the queue is full, lines
// are dropped and counted, and once the queue has drained a note gives their number. So a
// slow terminal or a pipe nobody reads costs the program lines, never time.
class CLogOutput {
 public:
  static constexpr size_t CAPACITY = 64 * 1024;

  // The descriptor stays the caller's.
  explicit CLogOutput(int fd);
  ~CLogOutput();
  CLogOutput(const CLogOutput&) = delete;
  CLogOutput& operator=(const CLogOutput&) = delete;

  // Queues the text (or drops it when it does not fit), then writes what the descriptor takes.
  void Write(const std::string& text);
  // Writes what the descriptor takes now; after a drain, the note of dropped lines.
  void Flush();
  // Writes the rest, waiting at most maxWaitMs in all (the end of the program).
  void Drain(int maxWaitMs);

  size_t Pending() const { return m_Queue.Pending(); }
  uint64_t GetDropped() const { return m_TotalDropped; }

 private:
  enum class eMode {
    Plain,      // a file: writes do not wait for a reader
    OwnOpen,    // a pipe or terminal reopened non-blocking for this output alone
    PollFirst,  // a pipe or terminal that could not be reopened: write only what it has room for
    Socket,     // send without waiting
  };

  // Bytes written, 0 when the descriptor takes nothing now, -1 when it fails.
  long WriteSome(const uint8_t* data, size_t length);
  void WriteQueued();

  int m_Fd;
  int m_OwnFd = -1;
  eMode m_Mode = eMode::Plain;
  CByteQueue m_Queue;
  uint64_t m_Dropped = 0;
  uint64_t m_TotalDropped = 0;
};
