#include "client/AssetCache.h"

#include "platform/sdl/Texture.h"

CAssetCache* g_pAssetCache = nullptr;

CAssetCache::CAssetCache(AnimationTextureLoader loader) : m_Loader(std::move(loader)) {}

CAssetCache::~CAssetCache() {
  DeleteAnimations();
  ReleaseTextureArray();
  ReleaseTextures();
}

CAnimationSet* CAssetCache::GetAnimationSet(const char* name) {
  if (name == nullptr) return nullptr;
  auto it = m_AnimationSets.find(name);
  if (it != m_AnimationSets.end()) return it->second.get();
  if (!LoadAnimationSet(name)) return nullptr;
  return m_AnimationSets.find(name)->second.get();
}

bool CAssetCache::LoadAnimationSet(const char* name) {
  if (name == nullptr) return false;
  auto set = std::make_unique<CAnimationSet>(name, m_Loader);
  if (!set->IsLoaded()) return false;
  m_AnimationSets[name] = std::move(set);
  return true;
}

CAnimation* CAssetCache::GetTileAnimation(const char* name) {
  if (name == nullptr) return nullptr;
  auto it = m_TileAnimations.find(name);
  if (it != m_TileAnimations.end()) return it->second.get();
  if (!LoadTileAnimation(name)) return nullptr;
  return m_TileAnimations.find(name)->second.get();
}

bool CAssetCache::LoadTileAnimation(const char* name) {
  if (name == nullptr) return false;
  m_TileAnimations[name] = std::make_unique<CAnimation>(name, m_Loader);
  return true;
}

void CAssetCache::AddTexture(const std::string& name, CTexture* texture) {
  auto it = m_Textures.find(name);
  if (it == m_Textures.end()) {
    m_Textures.emplace(name, std::unique_ptr<CTexture>(texture));
  } else if (it->second.get() != texture) {
    it->second.reset(texture);
  }
}

CTexture* CAssetCache::FindTexture(const std::string& name) const {
  auto it = m_Textures.find(name);
  return it != m_Textures.end() ? it->second.get() : nullptr;
}

void CAssetCache::SetTextureArray(std::vector<CTexture*> textures) {
  ReleaseTextureArray();
  m_TextureArray.reserve(textures.size());
  for (CTexture* texture : textures) m_TextureArray.emplace_back(texture);
}

CTexture* CAssetCache::GetTextureByIndex(int32_t index) const {
  if (index < 0 || index >= GetTextureCount()) return nullptr;
  return m_TextureArray[static_cast<size_t>(index)].get();
}

void CAssetCache::DeleteAnimations() {
  m_AnimationSets.clear();
  m_TileAnimations.clear();
}

void CAssetCache::ReleaseTextureArray() { m_TextureArray.clear(); }

void CAssetCache::ReleaseTextures() { m_Textures.clear(); }
