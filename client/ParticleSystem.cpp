/*
 * Runs point-sprite emitters, each owning a doubly linked list of particles made by its factory.
 * Update advances each particle through waiting, alive and dead, and swaps a dead one for a new
 * one from the factory or unlinks it. Render then copies positions and colours into the vertex
 * buffer and draws them in one call. The buffer and texture can be released and created again
 * without touching the particles.
 */
#include "client/ParticleSystem.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/sdl/RenderDevice.h"

std::list<CParticleSystem*> g_ParticleEmitters;

namespace {
constexpr const char* PARTICLE_TEXTURE = "particle.dds";
// A vertex buffer larger than this is not made; the emitter then runs without drawing.
constexpr int MAX_BUFFER_PARTICLES = 1 << 20;
}  // namespace

// The delay is tested first, so a waiting particle is not dead even with a lifetime of 0; it dies
// once the delay runs out.
int stParticle::GetState() const {
  if (m_StartDelay > 0) return STATE_WAITING;
  if (m_Age >= m_Lifetime) return STATE_DEAD;
  return STATE_ALIVE;
}

// The state is read once per step, so time left over from the delay is not added to the age: a
// delay of 300 and a step of 500 leave -200 and age 0.
void stParticle::Update(uint32_t elapsed) {
  switch (GetState()) {
    case STATE_ALIVE:
      if (m_Update != nullptr) {
        m_Update(this, elapsed);
      } else {
        Move(elapsed);
        BlendColour(elapsed);
      }
      // Saturates: a huge step (a stalled clock) ends the particle instead of wrapping its age.
      m_Age = elapsed > std::numeric_limits<uint32_t>::max() - m_Age ? std::numeric_limits<uint32_t>::max()
                                                                     : m_Age + elapsed;
      break;
    case STATE_WAITING: {
      // Computed in 64 bits because elapsed may exceed the int32_t range.
      int64_t delay = static_cast<int64_t>(m_StartDelay) - elapsed;
      m_StartDelay = delay < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                                  : static_cast<int32_t>(delay);
      break;
    }
    default:
      break;
  }
}

// Moves with the old velocity, then applies gravity. Falling at 10 with gravity 20 for 500 ms adds
// 5 to y and raises the speed to 20.
void stParticle::Move(uint32_t elapsed) {
  float t = static_cast<float>(elapsed) / 1000.0f;
  m_X += m_DirX * m_Speed * t;
  m_Y += m_DirY * m_Speed * t;
  float vx = m_DirX * m_Speed;
  float vy = m_DirY * m_Speed + t * m_Gravity;
  m_Speed = std::sqrt(vx * vx + vy * vy);
  // A zero speed has no direction, and dividing by it would give NaN.
  if (m_Speed != 0.0f) {
    m_DirX = vx / m_Speed;
    m_DirY = vy / m_Speed;
  } else {
    m_DirX = m_DirY = m_DirZ = 0.0f;
  }
  m_Speed = m_Speed - m_Drag * m_Speed;
}

// Update calls this only while age is below lifetime, so the divisor is not zero and f stays below
// 1. Halfway from alpha 255 to 50, the channel is 255 - 102 = 153.
void stParticle::BlendColour(uint32_t /*elapsed*/) {
  float f = static_cast<float>(m_Age) / static_cast<float>(m_Lifetime);
  uint32_t colour = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    int s = static_cast<int>(m_StartColour >> shift & 0xFF);
    int e = static_cast<int>(m_EndColour >> shift & 0xFF);
    int channel = (s + static_cast<int>(static_cast<float>(e - s) * f)) & 0xFF;
    colour |= static_cast<uint32_t>(channel) << shift;
  }
  m_Colour = colour;
}

CParticleSystem::CParticleSystem(int count, float pointSize, ParticleFactory factory, CRenderDevice* device)
    : m_Device(device), m_Factory(std::move(factory)), m_Count(count), m_PointSize(pointSize) {
  stParticle* last = nullptr;
  // An empty factory makes no particles and null results are skipped, so count is an upper limit.
  for (int i = 0; m_Factory && i < count; ++i) {
    stParticle* p = m_Factory(i);
    if (p == nullptr) continue;
    p->m_Prev = last;
    p->m_Next = nullptr;
    if (last != nullptr) last->m_Next = p;
    else m_First = p;
    last = p;
  }
  CreateBuffers();
}

CParticleSystem::~CParticleSystem() {
  Release();
  while (m_First != nullptr) {
    stParticle* next = m_First->m_Next;
    delete m_First;
    m_First = next;
  }
}

// Releases first, so a repeated call does not leak the old texture.
void CParticleSystem::CreateBuffers() {
  Release();
  if (m_Count > 0 && m_Count <= MAX_BUFFER_PARTICLES) m_Vertices.resize(static_cast<size_t>(m_Count));
  if (m_Device != nullptr) m_Texture = m_Device->LoadTexture(PARTICLE_TEXTURE, 0);
}

void CParticleSystem::Release() {
  m_Vertices.clear();
  m_Vertices.shrink_to_fit();
  delete m_Texture;
  m_Texture = nullptr;
}

bool CParticleSystem::Update(uint32_t elapsed) {
  stParticle* p = m_First;
  while (p != nullptr) {
    p->Update(elapsed);
    // Read before p is deleted. A replacement is linked in p's place but first updated on the next
    // call.
    stParticle* next = p->m_Next;
    if (p->GetState() == stParticle::STATE_DEAD) {
      stParticle* replacement = m_Factory ? m_Factory(-1) : nullptr;
      stParticle* before = p->m_Prev;
      if (replacement != nullptr) {
        replacement->m_Prev = before;
        replacement->m_Next = next;
        if (before != nullptr) before->m_Next = replacement;
        else m_First = replacement;
        if (next != nullptr) next->m_Prev = replacement;
      } else {
        if (before != nullptr) before->m_Next = next;
        else m_First = next;
        if (next != nullptr) next->m_Prev = before;
      }
      delete p;
    }
    p = next;
  }
  return m_First != nullptr;
}

// Waiting particles are drawn too, with whatever m_Colour holds; by default that is 0 until
// BlendColour first runs.
void CParticleSystem::Render(float offsetX, float offsetY) {
  if (m_Device == nullptr || m_Vertices.empty()) return;
  size_t n = 0;
  for (const stParticle* p = m_First; p != nullptr && n < m_Vertices.size(); p = p->m_Next, ++n) {
    m_Vertices[n] = stPointVertex{p->m_X + offsetX, p->m_Y + offsetY, p->m_Colour};
  }
  m_Device->DrawPoints(m_Texture, m_Vertices.data(), static_cast<int>(n), m_PointSize);
}
