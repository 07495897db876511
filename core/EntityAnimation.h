#pragma once
#include <cstdint>
#include <string>

// Which animation an entity shows and how far it has played (playing is the client's view).
class CEntityAnimation {
 public:
  CEntityAnimation() { ResetPlayback(); }

  void SetAnimation(const std::string& setName, const std::string& animName) {
    m_SetName = setName;
    m_AnimName = animName;
    ResetPlayback();
  }
  void ResetPlayback() {
    m_Frame = 0;
    m_Ticks = 0;
    m_Loops = 0;
  }
  const char* GetAnimationName() const { return m_AnimName.c_str(); }
  const char* GetSetName() const { return m_SetName.c_str(); }

  std::string m_SetName;
  std::string m_AnimName;
  int32_t m_Frame = 0;
  uint32_t m_Ticks = 0;
  int32_t m_Loops = 0;
};
