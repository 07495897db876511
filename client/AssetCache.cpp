/*
 * Keeps animations, named textures and an indexed texture array behind raw owning pointers. The
 * two animation getters look in their map first and call the matching load method on a miss, so a
 * name costs one load until DeleteAnimations empties the maps. Replacing or releasing an entry
 * deletes the object, which ends the life of pointers handed out earlier.
 */
#include "client/AssetCache.h"

#include "client/Draw2D.h"
#include "platform/sdl/Texture.h"

CAssetCache* g_pAssetCache = nullptr;

AnimationTextureLoader CAssetCache::LoadThroughDraw2D() {
  return [](const std::string& fileName, uint32_t colourKey) -> CTexture* {
    // Tested at each frame load, not when the loader is made, so a cache may be built before the
    // drawing object exists.
    return g_pDraw2D != nullptr ? g_pDraw2D->LoadTextureKeyed(fileName.c_str(), colourKey) : nullptr;
  };
}

CAssetCache::CAssetCache(AnimationTextureLoader loader) : m_Loader(std::move(loader)) {}

CAssetCache::~CAssetCache() {
  DeleteAnimations();
  ReleaseTextureArray();
  ReleaseTextures();
}

CAnimationSet* CAssetCache::GetAnimationSet(const char* name) {
  if (name == nullptr) return nullptr;
  auto found = m_AnimationSets.find(name);
  if (found != m_AnimationSets.end()) return found->second;  // null: it did not load
  LoadAnimationSet(name);
  // The load made the entry even when it failed, so this reads null then.
  return m_AnimationSets[name];
}

bool CAssetCache::LoadAnimationSet(const char* name) {
  if (name == nullptr) return false;
  auto* set = new CAnimationSet(name, m_Loader);
  // A set that does not load is stored as null, as a missing texture is; one loaded before stays.
  CAnimationSet*& slot = m_AnimationSets[name];
  if (!set->IsLoaded()) {
    delete set;
    return false;
  }
  // Reached only with a loaded set, so a failed reload leaves the earlier set in use.
  delete slot;
  slot = set;
  return true;
}

CAnimation* CAssetCache::GetTileAnimation(const char* name) {
  if (name == nullptr) return nullptr;
  auto found = m_TileAnimations.find(name);
  if (found != m_TileAnimations.end()) return found->second;
  LoadTileAnimation(name);
  return m_TileAnimations[name];
}

bool CAssetCache::LoadTileAnimation(const char* name) {
  if (name == nullptr) return false;
  auto* animation = new CAnimation(std::string(name), m_Loader);
  CAnimation*& slot = m_TileAnimations[name];
  // Unlike a set, the new animation replaces the old one whether or not it loaded.
  delete slot;
  slot = animation;
  return animation->IsLoaded();
}

void CAssetCache::AddTexture(const std::string& name, CTexture* texture) {
  CTexture*& slot = m_Textures[name];
  // Adding the texture already stored under the name must not delete it.
  if (slot != texture) delete slot;
  slot = texture;
}

CTexture* CAssetCache::FindTexture(const std::string& name) const {
  auto found = m_Textures.find(name);
  return found != m_Textures.end() ? found->second : nullptr;
}

void CAssetCache::SetTextureArray(CTexture** array, int count) {
  ReleaseTextureArray();
  m_TextureArray = array;
  // A null array forces the count to 0, so the index check in GetTextureByIndex is enough to guard
  // the array access.
  m_TextureCount = array != nullptr && count > 0 ? count : 0;
}

CTexture* CAssetCache::GetTextureByIndex(int index) const {
  if (index < 0 || index >= m_TextureCount) return nullptr;
  return m_TextureArray[index];
}

void CAssetCache::DeleteAnimations() {
  for (auto& entry : m_AnimationSets) delete entry.second;
  m_AnimationSets.clear();
  for (auto& entry : m_TileAnimations) delete entry.second;
  m_TileAnimations.clear();
}

void CAssetCache::ReleaseTextureArray() {
  if (m_TextureArray != nullptr) {
    for (int i = 0; i < m_TextureCount; ++i) delete m_TextureArray[i];
    delete[] m_TextureArray;
  }
  m_TextureArray = nullptr;
  m_TextureCount = 0;
}

void CAssetCache::ReleaseTextures() {
  for (auto& entry : m_Textures) delete entry.second;
  m_Textures.clear();
}
