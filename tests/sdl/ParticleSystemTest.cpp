/*
 * Checks how single particles move, blend their colour and age, then how an emitter fills,
 * replaces and draws a list of them. Times are in milliseconds and speeds in units per second. The
 * emitter asks its factory for indices 0, 1, 2 and so on when it is built, and for -1 whenever a
 * dead particle needs a replacement; a null answer leaves that place out of the list. Drawing is
 * checked by reading back an offscreen device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "client/ParticleSystem.h"
#include "platform/sdl/RenderDevice.h"

namespace {
// Start, end and current colour are the same, so blending never changes it. The raw pointer needs
// an owner: tests put it in a unique_ptr or return it from a factory.
stParticle* Make(float x, float y, uint32_t lifetime, int32_t delay, uint32_t colour = 0xFFFFFFFF) {
  auto* p = new stParticle;
  p->m_X = x;
  p->m_Y = y;
  p->m_Lifetime = lifetime;
  p->m_StartDelay = delay;
  p->m_StartColour = p->m_EndColour = p->m_Colour = colour;
  return p;
}

// Checks every back link while walking forward, so a badly relinked particle fails in whichever
// test calls this. The pointers are borrowed and become stale once the emitter drops a particle.
std::vector<const stParticle*> List(const CParticleSystem& e) {
  std::vector<const stParticle*> out;
  const stParticle* prev = nullptr;
  for (const stParticle* p = e.GetFirst(); p != nullptr; p = p->m_Next) {
    EXPECT_EQ(p->m_Prev, prev);
    out.push_back(p);
    prev = p;
  }
  return out;
}
}  // namespace

TEST(Particle, MotionAndColourRules) {
  struct stCase {
    const char* name;
    float speed, dirX, dirY, gravity, drag;
    uint32_t elapsed;
    float x, y, speedAfter, dirXAfter, dirYAfter;
  } cases[] = {
      {"drag", 100, 1, 0, 0, 0.1f, 500, 50, 0, 90, 1, 0},
      {"gravity bends", 100, 1, 0, 100, 0, 1000, 100, 0, 141.42136f, 0.70710677f, 0.70710677f},
      {"falls from rest", 0, 0, 0, 200, 0, 500, 0, 0, 100, 0, 1},
      {"at rest stays", 0, 1, 0, 0, 0.5f, 500, 0, 0, 0, 0, 0},
      {"upward", 50, 0, -1, 0, 0, 2000, 0, -100, 50, 0, -1},
  };
  // The position uses the speed from before the step. In the drag case 100 for half a second moves
  // 50, then drag 0.1 takes off a full tenth, not scaled by time. In the gravity case the velocity
  // (100, 0) becomes (100, 100), giving speed 141.42 and direction 0.707 each way, while y is
  // still 0.
  for (const stCase& c : cases) {
    stParticle p;
    p.m_Speed = c.speed;
    p.m_DirX = c.dirX;
    p.m_DirY = c.dirY;
    p.m_DirZ = 1.0f;
    p.m_Gravity = c.gravity;
    p.m_Drag = c.drag;
    p.Move(c.elapsed);
    EXPECT_FLOAT_EQ(p.m_X, c.x) << c.name;
    EXPECT_FLOAT_EQ(p.m_Y, c.y) << c.name;
    EXPECT_FLOAT_EQ(p.m_Speed, c.speedAfter) << c.name;
    EXPECT_FLOAT_EQ(p.m_DirX, c.dirXAfter) << c.name;
    EXPECT_FLOAT_EQ(p.m_DirY, c.dirYAfter) << c.name;
    // A particle at rest loses its direction as well, including the z part that was set to 1
    // above.
    if (c.speed == 0 && c.gravity == 0) {
      EXPECT_EQ(p.m_DirZ, 0.0f) << c.name;
    }
  }

  struct stColourCase {
    uint32_t start, end, age, lifetime, colour;
  } colours[] = {
      {0xFF00FF00, 0x3200FF00, 600, 1200, 0x9900FF00},
      {0xFF00FF00, 0x3200FF00, 0, 1200, 0xFF00FF00},
      {0x00000000, 0xFFFFFFFF, 300, 1200, 0x3F3F3F3F},   // 255 / 4 truncated
      {0xFF102030, 0x00302010, 1199, 1200, 0x012F2011},  // differences truncate toward zero
  };
  // In the first case alpha goes from 255 to 50: -205 * 600 / 1200 is -102.5, truncated to -102,
  // which leaves 153 or 0x99.
  for (const stColourCase& c : colours) {
    stParticle p;
    p.m_StartColour = c.start;
    p.m_EndColour = c.end;
    p.m_Age = c.age;
    p.m_Lifetime = c.lifetime;
    p.BlendColour(0);
    EXPECT_EQ(p.m_Colour, c.colour) << std::hex << c.start << " " << c.end << " " << std::dec << c.age;
  }
}

TEST(Particle, StartDelayAgeAndStates) {
  std::unique_ptr<stParticle> p(Make(0, 0, 250, 300));
  p->m_Speed = 100;
  p->m_DirX = 1;
  // 300, 200, 100 -> 0: three updates of waiting, then it moves.
  const int expectedStates[] = {1, 1, 1, 0, 0, 0};
  const float expectedX[] = {0, 0, 0, 10, 20, 30};
  // The update that brings the delay to 0 does not move or age the particle yet; that begins with
  // the next one.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p->GetState(), expectedStates[i]) << i;
    p->Update(100);
    EXPECT_FLOAT_EQ(p->m_X, expectedX[i]) << i;
    EXPECT_EQ(p->m_Age, 0u);
  }
  EXPECT_EQ(p->m_StartDelay, 0);
  // Each step moves 100 * 0.1 = 10. The lifetime of 250 is passed only when the age goes from 200
  // to 300, so the sixth update still moves the particle.
  for (int i = 3; i < 6; ++i) {
    EXPECT_EQ(p->GetState(), expectedStates[i]) << i;
    p->Update(100);
    EXPECT_FLOAT_EQ(p->m_X, expectedX[i]) << i;
  }
  EXPECT_EQ(p->m_Age, 300u);
  EXPECT_EQ(p->GetState(), stParticle::STATE_DEAD);
  float x = p->m_X;
  p->Update(100);  // dead: nothing
  EXPECT_EQ(p->m_X, x);
  EXPECT_EQ(p->m_Age, 300u);

  // Huge steps neither overflow the delay nor wrap the age.
  std::unique_ptr<stParticle> q(Make(0, 0, 1000, 5));
  // In wrapping 32-bit arithmetic 5 - 4294967295 would be 6, a longer wait than before.
  q->Update(std::numeric_limits<uint32_t>::max());
  EXPECT_LT(q->m_StartDelay, 0);
  // Added with wrapping, the age of 10 would become 9 and the particle would live on.
  q->m_Age = 10;
  q->Update(std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(q->GetState(), stParticle::STATE_DEAD);
}

TEST(Particle, UpdateCallbackReplacesTheBuiltInRule) {
  // Static so that the lambda can count without capturing anything. It is reset because the value
  // survives if the test runs again in the same process.
  static int calls;
  calls = 0;
  stParticle p;
  p.m_Lifetime = 1000;
  p.m_Speed = 100;
  p.m_DirX = 1;
  p.m_Update = [](stParticle* self, uint32_t elapsed) {
    ++calls;
    self->m_Y += static_cast<float>(elapsed);
  };
  p.Update(40);
  EXPECT_EQ(calls, 1);
  // The built-in motion would have moved it by 100 * 0.04 = 4. The age still advances, so ageing
  // is not left to the callback.
  EXPECT_EQ(p.m_X, 0.0f);
  EXPECT_EQ(p.m_Y, 40.0f);
  EXPECT_EQ(p.m_Age, 40u);
}

TEST(ParticleSystem, BuiltInFactoryOrderAndReplacedInPlace) {
  std::vector<int> asked;
  int made = 0;
  // Stores a running number in m_X, so the original particles are 1 to 3 and the replacement is 4.
  auto factory = [&](int index) -> stParticle* {
    asked.push_back(index);
    ++made;
    // The middle particle dies first; replacements live long.
    return Make(static_cast<float>(made), 0, index == 1 ? 100 : 10000, 0);
  };
  CParticleSystem emitter(3, 2.0f, factory, nullptr);
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  std::vector<const stParticle*> before = List(emitter);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(before[0]->m_X, 1.0f);
  EXPECT_EQ(before[2]->m_X, 3.0f);

  // Particle 1 reaches its lifetime of 100 in this step and is replaced at once, between its old
  // neighbours.
  EXPECT_TRUE(emitter.Update(100));
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, -1}));
  std::vector<const stParticle*> after = List(emitter);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(after[1]->m_X, 4.0f);
  EXPECT_EQ(after[1]->m_Age, 0u);  // the replacement is not updated in the same call
  EXPECT_EQ(after[2]->m_Age, 100u);
}

TEST(ParticleSystem, NullFactoryResultsEmptyTheEmitter) {
  auto factory = [](int index) -> stParticle* {
    if (index < 0) return nullptr;
    // Lifetimes are 100, 200 and 300, so each update of 100 ends exactly one particle.
    return Make(0, 0, 100 * (index + 1), 0);
  };
  auto device = CRenderDevice::CreateOffscreen(16, 16);
  // Declared after the device, so the emitter is destroyed while the device still exists.
  CParticleSystem emitter(3, 4.0f, factory, device.get());
  EXPECT_EQ(List(emitter).size(), 3u);
  EXPECT_TRUE(emitter.Update(100));  // the first dies and is let go
  EXPECT_EQ(List(emitter).size(), 2u);
  EXPECT_TRUE(emitter.Update(100));
  EXPECT_EQ(List(emitter).size(), 1u);
  // The last particle dies in this call, and the result already says that nothing is left.
  EXPECT_FALSE(emitter.Update(100));
  EXPECT_TRUE(emitter.IsEmpty());
  EXPECT_FALSE(emitter.Update(100));
  emitter.Render(0, 0);  // draws nothing
  stImage s;
  ASSERT_TRUE(device->ReadPixels(s));
  for (uint32_t p : s.pixels) ASSERT_EQ(p & 0xFFFFFF, 0u);
}

TEST(ParticleSystem, NullFactoriesMissingBuffersAndDevicesDoNotCrash) {
  CParticleSystem noFactory(5, 1.0f, nullptr, nullptr);
  EXPECT_TRUE(noFactory.IsEmpty());
  EXPECT_FALSE(noFactory.Update(10));
  noFactory.Render(0, 0);

  int calls = 0;
  // The comma operator counts the call first, then the parity decides: indices 1 and 3 give null,
  // 0 and 2 a particle.
  CParticleSystem someNull(4, 1.0f, [&](int i) -> stParticle* { return ++calls, i % 2 ? nullptr : Make(0, 0, 10, 0); },
                           nullptr);
  EXPECT_EQ(List(someNull).size(), 2u);

  auto device = CRenderDevice::CreateOffscreen(16, 16);
  CParticleSystem empty(0, 1.0f, [](int) { return Make(0, 0, 10, 0); }, device.get());
  EXPECT_FALSE(empty.HasVertexBuffer());
  empty.Render(0, 0);
  // A negative count is treated like zero.
  CParticleSystem negative(-3, 1.0f, [](int) { return Make(0, 0, 10, 0); }, device.get());
  EXPECT_TRUE(negative.IsEmpty());
  negative.Render(0, 0);

  CParticleSystem released(2, 3.0f, [](int) { return Make(8, 8, 1000, 0, 0xFFFF0000); }, device.get());
  // Release gives up the vertex buffer but keeps the particles: drawing leaves the picture black,
  // while Update still returns true.
  released.Release();
  EXPECT_FALSE(released.HasVertexBuffer());
  released.Render(0, 0);
  stImage s;
  ASSERT_TRUE(device->ReadPixels(s));
  for (uint32_t p : s.pixels) ASSERT_EQ(p & 0xFFFFFF, 0u);
  EXPECT_TRUE(released.Update(1));
}

TEST(ParticleSystem, RenderDrawsEveryParticleAtItsOffsetPosition) {
  auto device = CRenderDevice::CreateOffscreen(100, 100);
  int n = 0;
  CParticleSystem emitter(
      2, 5.0f,
      [&](int) {
        ++n;
        return Make(10.0f * n, 20.0f, 1000, 0, n == 1 ? 0xFF00FF00 : 0xFFFF0000);
      },
      device.get());
  EXPECT_EQ(emitter.GetTexture(), nullptr);  // no particle.dds here: untextured points
  // The offset is added to each position: (10, 20) lands at (40, 60) and (20, 20) at (50, 60). At
  // size 5 the points reach about 2.5 pixels each way, so column 45 between them stays black.
  emitter.Render(30.0f, 40.0f);
  stImage s;
  ASSERT_TRUE(device->ReadPixels(s));
  auto at = [&](int x, int y) { return s.pixels[y * 100 + x] & 0xFFFFFF; };
  EXPECT_EQ(at(40, 60), 0x00FF00u);
  EXPECT_EQ(at(50, 60), 0xFF0000u);
  // The position without the offset must stay empty.
  EXPECT_EQ(at(10, 20), 0u);
  EXPECT_EQ(at(45, 60), 0u);
}
