#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "client/Animation.h"

class CTexture;

// The loaded animation sets, tile animations, named textures and the arena's tile images.
// Everything stored here is owned by the cache.
class CAssetCache {
 public:
  // Frames of the animations are loaded through the loader; the default one goes through the
  // view's drawing object (g_pDraw2D) and loads nothing while there is none.
  explicit CAssetCache(AnimationTextureLoader loader = LoadThroughDraw2D());
  ~CAssetCache();
  CAssetCache(const CAssetCache&) = delete;
  CAssetCache& operator=(const CAssetCache&) = delete;

  static AnimationTextureLoader LoadThroughDraw2D();

  // The set of that name, loaded on first use (from "animations.eas"); null for a null name or
  // a set that does not load. A set that did not load is not kept, and not looked for again
  // until the animations are deleted: entities are drawn every frame, the file is not read then.
  CAnimationSet* GetAnimationSet(const char* name);
  bool LoadAnimationSet(const char* name);
  // The same for tile animations ("tileanimations.eas"); a created one is kept even unloaded.
  CAnimation* GetTileAnimation(const char* name);
  bool LoadTileAnimation(const char* name);

  // Named textures, null values allowed (an image that could not be loaded). A texture
  // replaced under its name is released.
  void AddTexture(const std::string& name, CTexture* texture);
  CTexture* FindTexture(const std::string& name) const;
  // Whether the name is stored, also with a null texture.
  bool HasTexture(const std::string& name) const { return m_Textures.count(name) != 0; }

  // The tile images: an array made with new[] of count entries (null entries allowed), owned.
  void SetTextureArray(CTexture** array, int count);
  CTexture* GetTextureByIndex(int index) const;  // null outside 0 to count - 1
  int GetTextureCount() const { return m_TextureCount; }

  void DeleteAnimations();
  void ReleaseTextureArray();
  void ReleaseTextures();

 private:
  AnimationTextureLoader m_Loader;
  std::map<std::string, CAnimationSet*> m_AnimationSets;  // null: a set that did not load
  std::map<std::string, CAnimation*> m_TileAnimations;
  std::map<std::string, CTexture*> m_Textures;
  CTexture** m_TextureArray = nullptr;
  int m_TextureCount = 0;
};

extern CAssetCache* g_pAssetCache;
