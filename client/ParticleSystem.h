#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "platform/sdl/Geometry.h"

class CRenderDevice;
class CTexture;

// One particle of an emitter, linked in the emitter's list. Times are milliseconds.
struct stParticle {
  enum : int { STATE_ALIVE = 0, STATE_WAITING = 1, STATE_DEAD = 2 };
  using UpdateFn = void (*)(stParticle* particle, uint32_t elapsed);

  float m_X = 0.0f, m_Y = 0.0f, m_Z = 0.0f, m_Rhw = 0.0f;  // screen position before the emitter's offset
  float m_DirX = 0.0f, m_DirY = 0.0f, m_DirZ = 0.0f;      // unit direction of motion
  uint32_t m_Lifetime = 0;  // dies when the age reaches it
  uint32_t m_Age = 0;       // time lived since the start delay ran out
  int32_t m_StartDelay = 0;
  float m_Gravity = 0.0f;   // added to the y velocity, units per second per second
  float m_Drag = 0.0f;      // fraction of the speed lost per update
  float m_Speed = 0.0f;     // units per second
  uint32_t m_StartColour = 0;  // ARGB at age 0
  uint32_t m_EndColour = 0;    // ARGB at the end of its life
  UpdateFn m_Update = nullptr; // replaces the built-in motion and colour rule when set
  stParticle* m_Next = nullptr;
  stParticle* m_Prev = nullptr;
  uint32_t m_Colour = 0;       // current colour, drawn

  int GetState() const;
  void Update(uint32_t elapsed);
  void Move(uint32_t elapsed);
  void BlendColour(uint32_t elapsed);
};

// Makes a new, fully set particle: for index 0 to count - 1 when the emitter is built, and -1
// for a replacement of one that died (null lets it go).
using ParticleFactory = std::function<stParticle*(int index)>;

// A point-sprite emitter: its particles drawn as textured squares of the point size.
class CParticleSystem {
 public:
  CParticleSystem(int count, float pointSize, ParticleFactory factory, CRenderDevice* device);
  ~CParticleSystem();
  CParticleSystem(const CParticleSystem&) = delete;
  CParticleSystem& operator=(const CParticleSystem&) = delete;

  // Vertex buffer for count particles and the particle texture ("particle.dds").
  void CreateBuffers();
  // Moves every particle; dead ones are replaced or dropped. True while any is left.
  bool Update(uint32_t elapsed);
  // One draw of every particle, offset by (x, y).
  void Render(float offsetX, float offsetY);
  void Release();  // vertex buffer and texture

  int GetCount() const { return m_Count; }
  bool IsEmpty() const { return m_First == nullptr; }
  const stParticle* GetFirst() const { return m_First; }
  bool HasVertexBuffer() const { return !m_Vertices.empty(); }
  const CTexture* GetTexture() const { return m_Texture; }

 private:
  CRenderDevice* m_Device;
  std::vector<stPointVertex> m_Vertices;  // the vertex buffer: one vertex per particle
  CTexture* m_Texture = nullptr;
  ParticleFactory m_Factory;
  stParticle* m_First = nullptr;
  int m_Count;
  float m_PointSize;
};

// The view's emitters, owned, updated and drawn in insertion order.
extern std::list<CParticleSystem*> g_ParticleEmitters;
