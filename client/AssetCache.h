#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/Animation.h"

class CTexture;

// The view's loaded assets: animation sets (read on first use), tile animations, named
// textures (the heads-up display images and the logos) and the arena's tile images.
class CAssetCache {
 public:
  // Frames of the animations are loaded through the loader.
  explicit CAssetCache(AnimationTextureLoader loader);
  ~CAssetCache();
  CAssetCache(const CAssetCache&) = delete;
  CAssetCache& operator=(const CAssetCache&) = delete;

  // The stored set, else a freshly read one; null (and nothing kept, so the next request reads
  // the file again) when the set does not load.
  CAnimationSet* GetAnimationSet(const char* name);
  bool LoadAnimationSet(const char* name);
  CAnimation* GetTileAnimation(const char* name);
  bool LoadTileAnimation(const char* name);

  // Stores the texture (owned; null allowed) under the name, releasing one it replaces.
  void AddTexture(const std::string& name, CTexture* texture);
  CTexture* FindTexture(const std::string& name) const;
  bool HasTexture(const std::string& name) const { return m_Textures.count(name) != 0; }

  // Takes the textures (entries may be null), releasing the previous array.
  void SetTextureArray(std::vector<CTexture*> textures);
  CTexture* GetTextureByIndex(int32_t index) const;
  int32_t GetTextureCount() const { return static_cast<int32_t>(m_TextureArray.size()); }

  void DeleteAnimations();
  void ReleaseTextureArray();
  void ReleaseTextures();

 private:
  AnimationTextureLoader m_Loader;
  std::map<std::string, std::unique_ptr<CAnimationSet>> m_AnimationSets;
  std::map<std::string, std::unique_ptr<CAnimation>> m_TileAnimations;
  std::map<std::string, std::unique_ptr<CTexture>> m_Textures;
  std::vector<std::unique_ptr<CTexture>> m_TextureArray;
};

// The view's asset cache (null while the view is not initialised).
extern CAssetCache* g_pAssetCache;
