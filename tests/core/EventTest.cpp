/*
 * Follows events from the single record to delivery. A stGameEvent owns a private copy of its data
 * bytes; CEventDispatcher hands an event to its listeners, and each one queues its own copy if it
 * has subscribed to the type, until PopEvent takes it out in arrival order. PushEvent puts an
 * event into the queue directly, without asking for a subscription. The dispatcher refers to
 * listeners it does not own, so a listener has to be removed before it is destroyed. Several tests
 * rely on ASan to report leaks, double frees or use of freed memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/GameEvent.h"
#include "platform/Log.h"

namespace {

// An event without data gives an empty vector, since a null pointer with length 0 forms an empty
// range.
std::vector<uint8_t> DataOf(const stGameEvent& e) {
  return std::vector<uint8_t>(e.GetData(), e.GetData() + e.GetDataLength());
}

// The vector dies when this returns, so the result is only usable because SetData copies the
// bytes.
stGameEvent EventWithData(uint16_t type, std::vector<uint8_t> bytes) {
  stGameEvent e(type, 7, 8);
  e.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return e;
}

TEST(GameEvent, Defaults) {
  stGameEvent fresh;
  EXPECT_EQ(fresh.GetType(), 0);
  EXPECT_EQ(fresh.GetA(), 0u);
  EXPECT_EQ(fresh.GetB(), 22u);
  EXPECT_EQ(fresh.GetPosition().x, 0.0f);
  EXPECT_EQ(fresh.GetPosition().y, 0.0f);
  EXPECT_EQ(fresh.GetData(), nullptr);
  EXPECT_EQ(fresh.GetDataLength(), 0u);

  // A null position pointer is allowed and leaves the position at (0, 0).
  stGameEvent noPos(3, 65536, 1, nullptr);
  EXPECT_EQ(noPos.GetType(), 3);
  EXPECT_EQ(noPos.GetA(), 65536u);
  EXPECT_EQ(noPos.GetB(), 1u);
  EXPECT_EQ(noPos.GetPosition().x, 0.0f);

  const stPosition p{12.5f, -3.0f};
  stGameEvent withPos(4, 9, 1, &p);
  EXPECT_EQ(withPos.GetPosition().x, 12.5f);
  EXPECT_EQ(withPos.GetPosition().y, -3.0f);
}

TEST(GameEvent, SetDataIgnoresNullAndEmpty) {
  stGameEvent e = EventWithData(2, {1, 2, 3, 4});
  const uint8_t other[4] = {9, 9, 9, 9};
  // Zero length or a null pointer leaves the old block in place, so SetData cannot be used to
  // clear an event. A valid call replaces the whole block: two new bytes leave a length of 2, not
  // 4.
  e.SetData(other, 0);
  EXPECT_EQ(DataOf(e), (std::vector<uint8_t>{1, 2, 3, 4}));
  e.SetData(nullptr, 4);
  EXPECT_EQ(DataOf(e), (std::vector<uint8_t>{1, 2, 3, 4}));
  e.SetData(other, 2);
  EXPECT_EQ(DataOf(e), (std::vector<uint8_t>{9, 9}));
}

TEST(GameEvent, SetDataFromItsOwnBlock) {
  stGameEvent e = EventWithData(2, {1, 2, 3, 4});
  // The source lies inside the block being replaced, so the new block must be filled before the
  // old one is freed. Starting at the second byte of 1, 2, 3, 4 leaves 2, 3, 4.
  e.SetData(e.GetData() + 1, 3);
  EXPECT_EQ(DataOf(e), (std::vector<uint8_t>{2, 3, 4}));
}

TEST(GameEvent, CopiesOwnTheirBlocks) {
  const stPosition p{1.0f, 2.0f};
  stGameEvent original(2, 11, 12, &p);
  const int32_t damage = -17;
  original.SetData(&damage, sizeof damage);

  stGameEvent copy(original);
  EXPECT_EQ(copy.GetType(), 2);
  EXPECT_EQ(copy.GetA(), 11u);
  EXPECT_EQ(copy.GetB(), 12u);
  EXPECT_EQ(copy.GetPosition().y, 2.0f);
  ASSERT_EQ(copy.GetDataLength(), 4u);
  EXPECT_NE(copy.GetData(), original.GetData());
  int32_t read = 0;
  // The data is a plain byte block, so the value is read back with memcpy instead of through a
  // cast pointer.
  std::memcpy(&read, copy.GetData(), 4);
  EXPECT_EQ(read, -17);

  // Changing the original leaves the copy alone.
  const uint8_t one = 1;
  original.SetData(&one, 1);
  EXPECT_EQ(copy.GetDataLength(), 4u);

  stGameEvent assigned;
  assigned = copy;
  EXPECT_EQ(DataOf(assigned), DataOf(copy));
  EXPECT_NE(assigned.GetData(), copy.GetData());
}

TEST(GameEvent, SelfCopyKeepsTheBlock) {
  stGameEvent e = EventWithData(5, {4, 5, 6});
  stGameEvent& alias = e;
  // Source and target are the same record here and in CopyTo below. Freeing the target's block
  // before copying would destroy the bytes to be copied.
  e = alias;
  e.CopyTo(e);
  EXPECT_EQ(e.GetType(), 5);
  EXPECT_EQ(DataOf(e), (std::vector<uint8_t>{4, 5, 6}));
}

TEST(GameEvent, CopyFromEventWithoutDataClearsTarget) {
  stGameEvent target = EventWithData(2, {1, 2});
  stGameEvent plain(1, 3, 1);
  // The copy has to drop the target's two bytes itself, since passing the source's null data to
  // SetData would keep them.
  plain.CopyTo(target);
  EXPECT_EQ(target.GetType(), 1);
  EXPECT_EQ(target.GetData(), nullptr);
  EXPECT_EQ(target.GetDataLength(), 0u);
}

TEST(EventListener, SubscriptionBits) {
  CEventListener l;
  for (uint16_t t = 0; t < 256; ++t) EXPECT_FALSE(l.IsSubscribed(t)) << t;
  // Types 0, 8 and 16 lie eight apart and 255 is the highest that can be subscribed. The loop over
  // all 256 types shows that no subscription spills over to another type.
  l.Subscribe(8);
  l.Subscribe(16);
  l.Subscribe(255);
  l.Subscribe(0);
  for (uint16_t t = 0; t < 256; ++t) {
    EXPECT_EQ(l.IsSubscribed(t), t == 0 || t == 8 || t == 16 || t == 255) << t;
  }
}

TEST(EventListener, TypesFrom256AreNeverSubscribedOrQueued) {
  CEventListener l;
  for (uint16_t t : {uint16_t{256}, uint16_t{300}, uint16_t{264}, uint16_t{0xFFFF}}) {
    l.Subscribe(t);
    EXPECT_FALSE(l.IsSubscribed(t)) << t;
  }
  // 256 and 264 must not alias types 0 and 8.
  EXPECT_FALSE(l.IsSubscribed(0));
  EXPECT_FALSE(l.IsSubscribed(8));

  CEventDispatcher d;
  d.AddListener(&l);
  // Subscribe was called for both of these types above, yet nothing may reach the queue.
  d.Dispatch(stGameEvent(300, 1, 2));
  d.Dispatch(stGameEvent(0xFFFF, 1, 2));
  stGameEvent out;
  EXPECT_FALSE(l.PopEvent(out));
}

TEST(EventListener, QueueIsFifoAndDrainsToEmpty) {
  CEventListener l;
  stGameEvent out;
  EXPECT_FALSE(l.PopEvent(out));
  // The listener has no subscriptions, which shows that PushEvent does not check them; the filter
  // applies on dispatch.
  for (uint32_t i = 1; i <= 3; ++i) l.PushEvent(stGameEvent(1, i, 22));
  EXPECT_EQ(l.GetQueueCount(), 3);
  for (uint32_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(l.PopEvent(out));
    EXPECT_EQ(out.GetA(), i);
  }
  EXPECT_EQ(l.GetQueueCount(), 0);
  EXPECT_FALSE(l.PopEvent(out));
  // A drained queue takes events again.
  l.PushEvent(stGameEvent(2, 9, 22));
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(out.GetA(), 9u);
}

TEST(EventListener, QueuedCopiesAreIndependentOfTheCaller) {
  CEventListener l;
  {
    stGameEvent e = EventWithData(2, {1, 2, 3});
    // The caller's event is changed and then destroyed at the closing brace, so the queued event
    // must have a block of its own.
    l.PushEvent(e);
    const uint8_t x = 0x55;
    e.SetData(&x, 1);  // the caller keeps changing its own record
  }
  stGameEvent out;
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(DataOf(out), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(EventListener, ReusedRecordHoldsExactlyThePoppedData) {
  CEventListener l;
  // All three events are popped into the same record, going from four bytes to none to one. Each
  // pop must release the previous block and set the new length, or old bytes would show up in a
  // later event.
  l.PushEvent(EventWithData(2, {1, 2, 3, 4}));
  l.PushEvent(stGameEvent(3, 5, 1));
  l.PushEvent(EventWithData(2, {7}));
  stGameEvent out;
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(DataOf(out), (std::vector<uint8_t>{1, 2, 3, 4}));
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(out.GetType(), 3);
  EXPECT_EQ(out.GetData(), nullptr);
  EXPECT_EQ(out.GetDataLength(), 0u);
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(DataOf(out), (std::vector<uint8_t>{7}));
}

TEST(EventListener, DestroyingAFullQueueFreesEverything) {
  // Under ASan a leak of the queued copies or their blocks fails this test.
  CEventListener l;
  for (int i = 0; i < 5; ++i) l.PushEvent(EventWithData(2, {1, 2, 3}));
}

TEST(EventListener, QueueCannotOverflowItsCount) {
  CEventListener l;
  // The A values run from 0 to 65534, which makes 65535 events, the most a 16-bit count can hold.
  // One more would wrap the count to 0, so PushEvent refuses it and returns false.
  for (uint32_t i = 0; i < CEventListener::MAX_QUEUED; ++i) ASSERT_TRUE(l.PushEvent(stGameEvent(1, i, 22)));
  EXPECT_EQ(l.GetQueueCount(), 65535);
  // Capturing starts only after the queue is full, so the message found below comes from the
  // refused push.
  CLogCapture log;
  EXPECT_FALSE(l.PushEvent(stGameEvent(1, 0xABCD, 22)));
  EXPECT_EQ(l.GetQueueCount(), 65535);
  EXPECT_TRUE(log.Contains("Event queue full"));
  // The oldest event is still first, and the refused one never comes out.
  stGameEvent out;
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(out.GetA(), 0u);
  // After the loop this holds the A value of the newest event. It would be 0xABCD, or 43981, if
  // the refused event had been queued.
  uint32_t last = 0;
  while (l.PopEvent(out)) last = out.GetA();
  EXPECT_EQ(last, 65534u);
}

TEST(EventDispatcher, DeliversOnlySubscribedTypesInOrder) {
  CEventListener l;
  l.Subscribe(1);
  l.Subscribe(4);
  CEventDispatcher d;
  d.AddListener(&l);
  // The A value is ten times the type, so the two events that arrive carry 10 and 40, and types 2
  // and 3 are dropped on the way.
  for (uint16_t t = 1; t <= 4; ++t) d.Dispatch(stGameEvent(t, t * 10u, 22));
  stGameEvent out;
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(out.GetType(), 1);
  EXPECT_EQ(out.GetA(), 10u);
  ASSERT_TRUE(l.PopEvent(out));
  EXPECT_EQ(out.GetType(), 4);
  EXPECT_FALSE(l.PopEvent(out));
}

TEST(EventDispatcher, EachListenerGetsItsOwnCopy) {
  CEventListener sound, game;
  for (uint16_t t = 1; t <= 6; ++t) sound.Subscribe(t);
  for (uint16_t t = 1; t <= 4; ++t) game.Subscribe(t);
  CEventDispatcher d;
  d.AddListener(&sound);
  d.AddListener(&game);
  d.Dispatch(EventWithData(2, {1, 2}));
  // Only the first listener subscribed to type 5, hence the queue counts of 2 and 1.
  d.Dispatch(stGameEvent(5, 0, 22));
  EXPECT_EQ(sound.GetQueueCount(), 2);
  EXPECT_EQ(game.GetQueueCount(), 1);
  stGameEvent a, b;
  ASSERT_TRUE(sound.PopEvent(a));
  ASSERT_TRUE(game.PopEvent(b));
  EXPECT_EQ(DataOf(a), DataOf(b));
  EXPECT_NE(a.GetData(), b.GetData());
}

TEST(EventDispatcher, ListenerAddedTwiceReceivesTwice) {
  CEventListener l;
  l.Subscribe(3);
  CEventDispatcher d;
  d.AddListener(&l);
  // Adding does not look for duplicates: the listener is entered twice, and one dispatch queues
  // two copies.
  d.AddListener(&l);
  d.Dispatch(stGameEvent(3, 1, 1));
  EXPECT_EQ(l.GetQueueCount(), 2);
}

TEST(EventDispatcher, RemovedListenerReceivesNothing) {
  CEventListener stays, goes;
  stays.Subscribe(1);
  CEventDispatcher d;
  // Null is refused and takes no place in the list, so it does not show in the listener count
  // below.
  EXPECT_FALSE(d.AddListener(nullptr));
  d.AddListener(&stays);
  {
    auto* temporary = new CEventListener;
    temporary->Subscribe(1);
    d.AddListener(temporary);
    d.AddListener(temporary);
    // One call must remove both entries of the listener. A remaining entry would leave the
    // dispatcher with a pointer to the object deleted on the next line.
    EXPECT_TRUE(d.RemoveListener(temporary));
    delete temporary;  // a dispatch after this must not touch it (ASan)
  }
  goes.Subscribe(1);
  d.AddListener(&goes);
  EXPECT_TRUE(d.RemoveListener(&goes));
  // The first call already took the listener out, so the second finds nothing and returns false.
  EXPECT_FALSE(d.RemoveListener(&goes));
  EXPECT_EQ(d.GetListenerCount(), 1);
  d.Dispatch(stGameEvent(1, 5, 1));
  EXPECT_EQ(stays.GetQueueCount(), 1);
  EXPECT_EQ(goes.GetQueueCount(), 0);
}

TEST(EventDispatcher, UnsubscribedEventIsDroppedQuietly) {
  CEventListener l;
  l.Subscribe(1);
  CEventDispatcher d;
  d.AddListener(&l);
  CLogCapture log;
  // An event that no listener wants is a normal case, so it leaves neither a queue entry nor a log
  // line.
  d.Dispatch(stGameEvent(2, 1, 1));
  EXPECT_EQ(l.GetQueueCount(), 0);
  EXPECT_EQ(log.Text(), "");
}

}  // namespace
