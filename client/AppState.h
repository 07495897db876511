#pragma once
#include <cstdint>

// The client's application state: exactly one is current, owned by the application object.
class IAppState {
 public:
  enum : uint32_t {
    TYPE_CONNECT = 2,
    TYPE_MAIN = 3,
    TYPE_MENU = 4,
    TYPE_RENDER_TEST = 100,
    TYPE_AUDIO_TEST = 101,
  };

  explicit IAppState(uint32_t type) : m_Type(type) {}
  virtual ~IAppState() = default;
  IAppState(const IAppState&) = delete;
  IAppState& operator=(const IAppState&) = delete;

  // Once per main-loop pass while current.
  virtual void Update() {}
  // Right after the state became current.
  virtual void Enter() {}
  // Right before the state is deleted, with the type of the state that replaces it.
  virtual void Exit(uint32_t nextType) { (void)nextType; }

  uint32_t GetType() const { return m_Type; }

 protected:
  uint32_t m_Type;
};
