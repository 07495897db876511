#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CTexture;

// Loads one frame picture (file name relative to the data directory, colour key; 0: no key).
// The caller owns the texture; null when it cannot be loaded. An empty loader loads every frame
// as null, as the view does before it has a device.
using AnimationTextureLoader = std::function<CTexture*(const std::string& fileName, uint32_t colourKey)>;

// A sequence of frames, each shown for a number of draws, played endlessly or a fixed number of
// times. The playback counters belong to the caller (each entity keeps its own).
class CAnimation {
 public:
  // Takes the frames (frame count entries and a terminating null, textures included) whatever
  // happens: an animation that cannot be created frees them.
  CAnimation(CTexture** frames, int32_t frameCount, int32_t ticksPerFrame, int32_t loopCount);
  // The first animation of the named entry of a tile-animation file.
  CAnimation(const std::string& name, const AnimationTextureLoader& loader, const char* fileName = "tileanimations.eas");
  ~CAnimation();
  CAnimation(const CAnimation&) = delete;
  CAnimation& operator=(const CAnimation&) = delete;

  // False when already loaded or the frames are unusable (none, or a count below 1); the caller
  // then keeps the frames. Otherwise the animation owns them.
  bool Create(CTexture** frames, int32_t frameCount, int32_t ticksPerFrame, int32_t loopCount);
  bool LoadTileAnimation(const std::string& name, const AnimationTextureLoader& loader,
                         const char* fileName = "tileanimations.eas");

  // The frame to draw now; advances the caller's frame index, tick counter and loop counter.
  // A frame index outside the animation starts again at frame 0. Null while not loaded.
  CTexture* GetFrame(int32_t* frameIndex, int32_t* tickCounter, int32_t* loopCounter) const;
  // The same with a loop counter that starts at 0 on every call.
  CTexture* GetFrame(int32_t* frameIndex, int32_t* tickCounter) const;

  bool IsLoaded() const { return m_Loaded != 0; }
  int32_t GetFrameCount() const { return m_FrameCount; }
  int32_t GetTicksPerFrame() const { return m_TicksPerFrame; }
  int32_t GetLoopCount() const { return m_LoopCount; }

 private:
  CTexture** m_pFrames = nullptr;
  int32_t m_FrameCount = 0;
  int32_t m_TicksPerFrame = 0;
  int32_t m_LoopCount = 0;
  uint8_t m_Loaded = 0;
};

// The named animations of one set ("Light", "Explosion", ...), read from an animation-set file.
class CAnimationSet {
 public:
  CAnimationSet(const std::string& name, const AnimationTextureLoader& loader, const char* fileName = "animations.eas");
  ~CAnimationSet();
  CAnimationSet(const CAnimationSet&) = delete;
  CAnimationSet& operator=(const CAnimationSet&) = delete;

  // Makes the named animation current; false (current unchanged) when the set has none of that name.
  bool Select(const std::string& animationName);
  // The named animation, or null; the current one stays.
  CAnimation* Find(const std::string& animationName) const;
  // The current animation's frame; null when there is none.
  CTexture* GetFrame(int32_t* frameIndex, int32_t* tickCounter, int32_t* loopCounter) const;
  CAnimation* GetCurrent() const { return m_pCurrent; }
  // The set and every animation in it loaded.
  bool IsLoaded() const;

 private:
  std::map<std::string, CAnimation*> m_Animations;
  CAnimation* m_pCurrent = nullptr;
  uint8_t m_Loaded = 0;
};
