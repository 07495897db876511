/*
 * Turns the frame lists of an animation file into texture arrays and picks the frame to draw on
 * each call. An entry is looked up by name, its frames go through the loader, and the parsed
 * records are freed once the textures exist. Playback relies on the null that ends each array,
 * while the positions stay in the caller's variables, so several callers can share one animation.
 * A set returns no frame until Select has succeeded.
 */
#include "client/Animation.h"

#include "client/AnimationFile.h"
#include "platform/sdl/Texture.h"

namespace {

// Every frame is released, also those after a frame that failed to load (a null in the middle
// ends playback there, not ownership).
void FreeFrames(CTexture** frames, int32_t frameCount) {
  if (frames == nullptr) return;
  for (int32_t i = 0; i < frameCount; ++i) delete frames[i];
  delete[] frames;
}

// Frame count + 1 entries, the last null; a frame that cannot be loaded is null.
CTexture** LoadFrames(const stAnimationRecord& record, const AnimationTextureLoader& loader) {
  const size_t count = record.m_Frames.size();
  // The trailing () nulls the whole array, which supplies the terminator at index count.
  CTexture** frames = new CTexture*[count + 1]();
  for (size_t i = 0; i < count; ++i) frames[i] = loader ? loader(record.m_Frames[i], record.m_ColourKey) : nullptr;
  return frames;
}

// The first entry wins when names repeat. The result points into entries, so it must not outlive
// FreeAnimationFile.
const stAnimationEntry* FindEntry(const stAnimationFileHeader* header, const stAnimationEntry* entries,
                                  const std::string& name) {
  for (uint16_t i = 0; i < header->m_EntryCount; ++i) {
    if (entries[i].m_Name == name) return &entries[i];
  }
  return nullptr;
}

}  // namespace

CAnimation::CAnimation(CTexture** frames, int32_t frameCount, int32_t ticksPerFrame, int32_t loopCount) {
  if (!Create(frames, frameCount, ticksPerFrame, loopCount)) FreeFrames(frames, frameCount);
}

CAnimation::CAnimation(const std::string& name, const AnimationTextureLoader& loader, const char* fileName) {
  LoadTileAnimation(name, loader, fileName);
}

CAnimation::~CAnimation() {
  if (m_Loaded) FreeFrames(m_pFrames, m_FrameCount);
}

bool CAnimation::Create(CTexture** frames, int32_t frameCount, int32_t ticksPerFrame, int32_t loopCount) {
  // GetFrame reads index 1 unchecked; with a count of 1 that is the terminator, so a count below 1
  // is refused.
  if (m_Loaded || frames == nullptr || frameCount < 1) return false;
  m_pFrames = frames;
  m_FrameCount = frameCount;
  m_TicksPerFrame = ticksPerFrame;
  m_LoopCount = loopCount;
  m_Loaded = 1;
  return true;
}

bool CAnimation::LoadTileAnimation(const std::string& name, const AnimationTextureLoader& loader, const char* fileName) {
  if (m_Loaded) return false;
  stAnimationFileHeader* header = nullptr;
  stAnimationEntry* entries = nullptr;
  bool loaded = false;
  if (ReadAnimationFile(fileName, &header, &entries)) {
    const stAnimationEntry* entry = FindEntry(header, entries, name);
    if (entry != nullptr && !entry->m_Animations.empty()) {
      const stAnimationRecord& record = entry->m_Animations.front();
      const int32_t count = static_cast<int32_t>(record.m_Frames.size());
      CTexture** frames = LoadFrames(record, loader);
      loaded = Create(frames, count, record.m_TicksPerFrame, record.m_LoopCount);
      if (!loaded) FreeFrames(frames, count);
    }
  }
  // Also needed after a failed read, which can leave partial data; it comes last because record
  // refers into entries.
  FreeAnimationFile(header, entries);
  return loaded;
}

CTexture* CAnimation::GetFrame(int32_t* frameIndex, int32_t* tickCounter, int32_t* loopCounter) const {
  if (!m_Loaded || frameIndex == nullptr || tickCounter == nullptr || loopCounter == nullptr) return nullptr;
  int32_t& f = *frameIndex;
  int32_t& t = *tickCounter;
  int32_t& l = *loopCounter;
  if (f < 0 || f >= m_FrameCount) f = 0;
  if (m_LoopCount > 0 && l >= m_LoopCount) return m_pFrames[f];  // finished: the frame stays
  if (m_pFrames[1] == nullptr) return m_pFrames[0];
  // With 2 ticks per frame, a fresh start shows frame 0 for two draws; the third resets the tick
  // and already returns frame 1, which then stays for three draws.
  if (t < m_TicksPerFrame) {
    ++t;
    return m_pFrames[f];
  }
  t = 0;
  ++f;
  if (m_pFrames[f] == nullptr) {  // past the last frame (or the first that failed to load)
    // With three frames and loop count 2, f first reaches 3 with l becoming 1 and wraps to 0; the
    // second time l becomes 2 and f steps back to 2, where the finished check holds it.
    if (m_LoopCount > 0) {
      ++l;
      f = l >= m_LoopCount ? f - 1 : 0;
    } else {
      f = 0;
    }
  }
  return m_pFrames[f];
}

CTexture* CAnimation::GetFrame(int32_t* frameIndex, int32_t* tickCounter) const {
  // The count is lost between calls, so loop count 1 still ends on the last frame, but 2 or more
  // wraps every time and plays endlessly.
  int32_t loopCounter = 0;
  return GetFrame(frameIndex, tickCounter, &loopCounter);
}

CAnimationSet::CAnimationSet(const std::string& name, const AnimationTextureLoader& loader, const char* fileName) {
  stAnimationFileHeader* header = nullptr;
  stAnimationEntry* entries = nullptr;
  if (ReadAnimationFile(fileName, &header, &entries)) {
    if (const stAnimationEntry* entry = FindEntry(header, entries, name)) {
      for (const stAnimationRecord& record : entry->m_Animations) {
        auto* animation = new CAnimation(LoadFrames(record, loader), static_cast<int32_t>(record.m_Frames.size()),
                                         record.m_TicksPerFrame, record.m_LoopCount);
        // A new name gets a null slot, so the delete then does nothing.
        CAnimation*& slot = m_Animations[record.m_Name];
        delete slot;  // a later animation of the same name replaces the earlier one
        slot = animation;
      }
      // Set even for an entry without animations; IsLoaded is then true although Select finds
      // nothing.
      m_Loaded = 1;
    }
  }
  FreeAnimationFile(header, entries);
}

CAnimationSet::~CAnimationSet() {
  for (auto& entry : m_Animations) delete entry.second;
}

bool CAnimationSet::Select(const std::string& animationName) {
  CAnimation* found = Find(animationName);
  if (found == nullptr) return false;
  m_pCurrent = found;
  return true;
}

CAnimation* CAnimationSet::Find(const std::string& animationName) const {
  const auto found = m_Animations.find(animationName);
  return found != m_Animations.end() ? found->second : nullptr;
}

CTexture* CAnimationSet::GetFrame(int32_t* frameIndex, int32_t* tickCounter, int32_t* loopCounter) const {
  return m_pCurrent != nullptr ? m_pCurrent->GetFrame(frameIndex, tickCounter, loopCounter) : nullptr;
}

// Textures that failed to load don't count here, since Create checks only the array pointer and
// the count.
bool CAnimationSet::IsLoaded() const {
  if (!m_Loaded) return false;
  for (const auto& entry : m_Animations) {
    if (!entry.second->IsLoaded()) return false;
  }
  return true;
}
