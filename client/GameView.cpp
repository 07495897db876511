/*
 * Runs the frame and manages what it is drawn with. The window and device belong to the shared
 * display, whose callbacks rebuild or drop the drawing object and the cached textures and pass
 * device changes and window events on to the GUI. The cache, the drawing object, the GUI and the
 * emitter list are globals that this class creates and deletes, so the code tests the first three
 * for null before using them. Init has to succeed before Render draws or LoadTexture loads.
 */
#include "client/GameView.h"

#include <algorithm>
#include <string>

#include "client/AssetCache.h"
#include "client/Draw2D.h"
#include "client/UIMgr/UIMgr.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/sdl/RenderDevice.h"

namespace {
constexpr const char* WINDOW_TITLE = "Ferrox Zandor";
}  // namespace

// Starts the particle clock now, so the first update does not see the whole tick count as elapsed
// time.
CGameView::CGameView() : m_LastParticleUpdate(GetTickCount()) {}

// Release comes first because the display's shutdown still reports through the callbacks. They are
// removed next, so that the display cannot call a destroyed view, and the GUI they forward to goes
// last.
CGameView::~CGameView() {
  Release();
  RemoveCallbacks();
  delete g_pUIMgr;
  g_pUIMgr = nullptr;
}

bool CGameView::Init(const stDisplaySettings& settings) {
  if (m_Initialised) return true;
  delete g_pAssetCache;
  // The cache loads through this view, so it must not outlive it; Release deletes it.
  g_pAssetCache = new CAssetCache(
      [this](const std::string& fileName, uint32_t colourKey) { return LoadTexture(fileName.c_str(), colourKey); });
  m_Settings = settings;
  if (g_pUIMgr == nullptr) {
    g_pUIMgr = new CUIMgr();
    g_pUIMgr->Init();
  }
  // The drawing object is made only in the device callbacks, so they must be in place before
  // CreateDevice.
  InstallCallbacks();
  CDisplay& display = GetDisplay();
  // Each step runs only if the one before it succeeded. After a failure the GUI and the callbacks
  // stay, and a later Init reuses the GUI and sets the callbacks again.
  if (!display.Init() || !display.CreateWindow(WINDOW_TITLE) ||
      !display.CreateDevice(settings.windowed != 0, GetWidth(), GetHeight())) {
    Release();
    return false;
  }
  display.SetCursorSettings(true, true);
  SeedRand(GetTickCount());
  // Set only after the device exists; until then LoadTexture returns null and Render does nothing.
  m_Initialised = 1;
  m_CameraX = GetWidth() / 2;
  m_CameraY = GetHeight() / 2;
  return true;
}

bool CGameView::ChangeDevice(int width, int height, bool fullscreen) {
  if (!GetDisplay().CreateDevice(!fullscreen, width, height)) {
    // Clearing the flag also lets a later Init get past its early return and build everything
    // again.
    m_Initialised = 0;
    return false;
  }
  m_Settings.width = static_cast<uint32_t>(width);
  m_Settings.height = static_cast<uint32_t>(height);
  m_Settings.windowed = fullscreen ? 0 : 1;
  m_CameraX = width / 2;
  m_CameraY = height / 2;
  return true;
}

void CGameView::Release() {
  // The display's device events below still reach the cache and the drawing object.
  GetDisplay().Shutdown();
  delete g_pAssetCache;
  g_pAssetCache = nullptr;
  delete g_pDraw2D;
  g_pDraw2D = nullptr;
  ClearParticleEmitters();
  // Pointers handed out by AddText die here.
  m_Texts.clear();
  m_Scores.reset();
  m_ScoreCount = 0;
  m_Initialised = 0;
}

// The camera is updated first because entities and particles are placed relative to it. The GUI is
// drawn by the display's frame callback, after the texts, and EndFrame presents, so nothing can be
// added to the frame after it.
void CGameView::Render() {
  if (!m_Initialised) return;
  UpdateCamera();
  DrawTiles();
  DrawEntities();
  UpdateParticleEmitters();
  DrawHud();
  DrawMinimap();
  DrawTexts();
  GetDisplay().RenderFrame();
  if (g_pDraw2D != nullptr) g_pDraw2D->EndFrame();
}

void CGameView::InstallCallbacks() {
  CDisplay& display = GetDisplay();
  display.SetDeviceCreatedCallback(
      [this](CRenderDevice* device, const stDeviceDesc& desc) { return OnDeviceCreated(device, desc); });
  display.SetDeviceResetCallback(
      [this](CRenderDevice* device, const stDeviceDesc& desc) { return OnDeviceReset(device, desc); });
  display.SetDeviceLostCallback([this] { OnDeviceLost(); });
  display.SetDeviceDestroyedCallback([this] { OnDeviceDestroyed(); });
  display.SetFrameRenderCallback([](CRenderDevice*, double, float elapsed) {
    if (g_pUIMgr != nullptr) g_pUIMgr->OnRender(elapsed);
  });
  display.SetMessageCallback([this](const CWindowEvent& event) { return OnMsgProc(event); });
  m_CallbacksInstalled = true;
}

void CGameView::RemoveCallbacks() {
  // A view that never installed callbacks leaves those of the shared display alone.
  if (!m_CallbacksInstalled) return;
  CDisplay& display = GetDisplay();
  display.SetDeviceCreatedCallback(nullptr);
  display.SetDeviceResetCallback(nullptr);
  display.SetDeviceLostCallback(nullptr);
  display.SetDeviceDestroyedCallback(nullptr);
  display.SetFrameRenderCallback(nullptr);
  display.SetMessageCallback(nullptr);
  m_CallbacksInstalled = false;
}

// Drops the textures made with the earlier drawing object before replacing it, then fills the
// named images again. The result is true even if the new object could not make its font; that
// object stays in place and does nothing.
bool CGameView::MakeDrawing(CRenderDevice* device) {
  if (g_pAssetCache != nullptr) g_pAssetCache->ReleaseTextures();
  delete g_pDraw2D;
  g_pDraw2D = new CDraw2D();
  g_pDraw2D->Init(device);
  LoadHudImages();
  return true;
}

bool CGameView::OnDeviceCreated(CRenderDevice* device, const stDeviceDesc&) {
  MakeDrawing(device);
  return g_pUIMgr == nullptr || g_pUIMgr->OnCreateDevice(device);
}

bool CGameView::OnDeviceReset(CRenderDevice* device, const stDeviceDesc& desc) {
  MakeDrawing(device);
  return g_pUIMgr == nullptr || g_pUIMgr->OnResetDevice(device, desc);
}

void CGameView::OnDeviceLost() {
  if (g_pAssetCache != nullptr) g_pAssetCache->ReleaseTextures();
  delete g_pDraw2D;
  g_pDraw2D = nullptr;
  // The emitters were built with the device that is now lost, so they are deleted, not kept for
  // the next one.
  ClearParticleEmitters();
  if (g_pUIMgr != nullptr) g_pUIMgr->OnLostDevice();
}

void CGameView::OnDeviceDestroyed() {
  if (g_pUIMgr != nullptr) g_pUIMgr->OnDestroyDevice();
}

bool CGameView::OnMsgProc(const CWindowEvent& event) {
  bool taken = false;
  if (g_pUIMgr != nullptr) g_pUIMgr->MsgProc(event, &taken);
  return taken;
}

// Resets only what belongs to the arena: the device, the GUI, the free texts and the emitters
// stay.
void CGameView::ClearArena() {
  if (g_pAssetCache != nullptr) g_pAssetCache->SetTextureArray(nullptr, 0);
  m_Scores.reset();
  m_ScoreCount = 0;
  m_ScoreBoard = 0;
  m_ShakeFrames = 0;
  m_ShakeMagnitude = 0;
  m_CameraX = GetWidth() / 2;
  m_CameraY = GetHeight() / 2;
}

void CGameView::SetShake(int32_t magnitude, int32_t frames) {
  m_ShakeMagnitude = magnitude;
  m_ShakeFrames = frames;
}

void CGameView::SetScoreBoard(bool shown) { m_ScoreBoard = shown ? 1 : 0; }

CTexture* CGameView::LoadTexture(const char* fileName, uint32_t colourKey) {
  if (!m_Initialised || g_pDraw2D == nullptr || fileName == nullptr) return nullptr;
  return g_pDraw2D->LoadTextureKeyed(fileName, colourKey);
}

void CGameView::DrawImage(const char* name, int x, int y, int w, int h, float rotation, bool screenSpace) {
  if (g_pAssetCache == nullptr || g_pDraw2D == nullptr || name == nullptr || name[0] == '\0') return;
  // An image that cannot be loaded is stored as null: it is reported once, not on every frame,
  // and tried again only after the next device change forgets the named textures.
  if (!g_pAssetCache->HasTexture(name)) g_pAssetCache->AddTexture(name, g_pDraw2D->LoadTexture(name));
  CTexture* texture = g_pAssetCache->FindTexture(name);
  if (texture != nullptr) g_pDraw2D->DrawSprite(texture, x, y, w, h, rotation, screenSpace, nullptr);
}

void CGameView::DrawNamed(const char* name, int x, int y, int w, int h, float rotation) {
  if (g_pAssetCache == nullptr || g_pDraw2D == nullptr) return;
  CTexture* texture = g_pAssetCache->FindTexture(name);
  if (texture != nullptr) g_pDraw2D->DrawSprite(texture, x, y, w, h, rotation, true, nullptr);
}

void CGameView::AddParticleEmitter(int count, float pointSize, ParticleFactory factory) {
  // The global list owns the emitter until ClearParticleEmitters deletes it.
  g_ParticleEmitters.push_back(new CParticleSystem(count, pointSize, std::move(factory), GetDisplay().GetDevice()));
}

void CGameView::ClearParticleEmitters() {
  for (CParticleSystem* emitter : g_ParticleEmitters) delete emitter;
  g_ParticleEmitters.clear();
}

void CGameView::UpdateParticleEmitters() {
  const uint32_t now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32.
  const uint32_t elapsed = now - m_LastParticleUpdate;
  m_LastParticleUpdate = now;
  // Offsets from world to screen. At 800 x 600 with the camera at (1000, 700) they are -600 and
  // -400, which take the world point (1000, 700) to the centre, (400, 300).
  const float offsetX = static_cast<float>(GetWidth() / 2 - m_CameraX);
  const float offsetY = static_cast<float>(GetHeight() / 2 - m_CameraY);
  for (CParticleSystem* emitter : g_ParticleEmitters) {
    emitter->Update(elapsed);
    emitter->Render(offsetX, offsetY);
  }
}

stTextItem* CGameView::AddText(const std::string& text, int16_t x, int16_t y, uint32_t colour) {
  auto item = std::make_unique<stTextItem>();
  // One above the last line's key, so keys rise along the list. With keys 0, 1 and 2, removing 1
  // makes the next key 3, but removing 2 gives 2 out again.
  item->m_Key = m_Texts.empty() ? 0 : m_Texts.back()->m_Key + 1;
  item->m_Text = text;
  item->m_X = x;
  item->m_Y = y;
  item->m_Colour = colour;
  m_Texts.push_back(std::move(item));
  // The item has its own allocation, so the pointer survives growth of the list and holds until
  // RemoveText or Release.
  return m_Texts.back().get();
}

// An unknown id removes nothing.
void CGameView::RemoveText(int32_t id) {
  m_Texts.erase(std::remove_if(m_Texts.begin(), m_Texts.end(),
                               [id](const std::unique_ptr<stTextItem>& item) { return item->m_Key == id; }),
                m_Texts.end());
}

void CGameView::DrawTexts() {
  if (g_pDraw2D == nullptr) return;
  for (const auto& item : m_Texts) g_pDraw2D->DrawText(item->m_Text.c_str(), item->m_X, item->m_Y, item->m_Colour);
}

void CGameView::DrawWideText(const wchar_t* text, int x, int y, uint32_t colour) {
  if (g_pDraw2D != nullptr && text != nullptr) g_pDraw2D->DrawText(text, x, y, colour);
}

void CGameView::SaveScreenshot() {
  if (m_Settings.windowed != 0 || g_pDraw2D == nullptr || g_pDraw2D->GetDevice() == nullptr) return;
  // Named by the tick count, so two requests within one tick share a file name.
  g_pDraw2D->GetDevice()->RequestScreenshot(std::to_string(GetTickCount()) + ".jpg");
}

WindowHandle CGameView::GetWindow() const { return GetDisplay().GetWindow(); }
