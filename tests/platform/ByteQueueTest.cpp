#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ByteQueue.h"

namespace {

// A writer that takes at most `room` bytes a call and then nothing, or fails after `failAfter`.
struct stWriter {
  std::string m_Taken;
  size_t m_Room = 0;
  size_t m_FailAfter = static_cast<size_t>(-1);
  long operator()(const uint8_t* data, size_t length) {
    if (m_Taken.size() >= m_FailAfter) return -1;
    const size_t n = std::min({length, m_Room, m_FailAfter - m_Taken.size()});
    m_Taken.append(reinterpret_cast<const char*>(data), n);
    m_Room -= n;
    return static_cast<long>(n);
  }
};

TEST(ByteQueue, PartialWritesKeepTheOrderAcrossCompaction) {
  CByteQueue queue;
  stWriter writer;
  std::string expected;
  // Write a little less than is appended each round, so the written front is given back
  // while bytes still wait behind it.
  for (int round = 0; round < 50; ++round) {
    const std::string chunk = "chunk " + std::to_string(round) + ";";
    queue.Append(chunk.data(), chunk.size());
    expected += chunk;
    writer.m_Room = chunk.size() - 1;
    EXPECT_TRUE(queue.WriteOut(writer));
    EXPECT_EQ(queue.Pending(), expected.size() - writer.m_Taken.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(queue.Front()), queue.Pending()),
              expected.substr(writer.m_Taken.size()));
  }
  writer.m_Room = expected.size();
  EXPECT_TRUE(queue.WriteOut(writer));
  EXPECT_EQ(writer.m_Taken, expected);
  EXPECT_EQ(queue.Pending(), 0u);
}

TEST(ByteQueue, AFailureKeepsWhatWasNotWritten) {
  CByteQueue queue;
  queue.Append("abcdefgh", 8);
  stWriter writer;
  writer.m_Room = 100;
  writer.m_FailAfter = 3;
  EXPECT_FALSE(queue.WriteOut(writer));
  EXPECT_EQ(writer.m_Taken, "abc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(queue.Front()), queue.Pending()), "defgh");
  queue.Clear();
  EXPECT_EQ(queue.Pending(), 0u);
}

}  // namespace
