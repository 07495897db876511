#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ClientApp.h"
#include "client/ParticleSystem.h"
#include "client/TextItem.h"
#include "platform/sdl/Display.h"

class CEntityAnimation;
class CGameEntity;
class CTexture;
struct stDeviceDesc;

// World rectangle on the screen this frame (right = left + width, bottom = top + height).
struct stViewRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The client's renderer: window and device, tile map, entities, particles, heads-up display
// and score board, GUI. One pixel is one world unit; the camera follows the local player.
// The application states, the message handlers and the keyboard use the operations below.
class CGameView {
 public:
  CGameView();
  ~CGameView();
  CGameView(const CGameView&) = delete;
  CGameView& operator=(const CGameView&) = delete;

  // Opens the window and device once; true at once when already initialised.
  bool Init(const stDisplaySettings& settings);
  // A new device at that size and mode; false stops all drawing until a new Init.
  bool ChangeDevice(int width, int height, bool fullscreen);
  void Release();
  // Draws and presents one frame; nothing while not initialised.
  void Render();
  // Reads the tile graphics of an arena map file and sizes the world's map; false when the file
  // cannot be read (or nothing can be loaded yet).
  bool LoadMap(const char* fileName);
  // Forgets the arena of a game that ended: tile images, score lines and board, shake; the
  // camera back at the screen's centre.
  void ClearArena();

  void SetShake(int32_t magnitude, int32_t frames);
  void SetScoreBoard(bool shown);
  // Takes the lines and shows them sorted by key, highest first.
  void SetScores(std::unique_ptr<stTextItem[]> lines, int32_t count);
  // A named image of the cache, loaded (without colour key) under its file name on first use;
  // one that cannot be loaded is not tried again until the device changes.
  void DrawImage(const char* name, int x, int y, int w, int h, float rotation, bool screenSpace);
  // Whether the entity's current one-shot animation has played out.
  bool IsAnimationDone(CEntityAnimation* animation);
  // A texture through the drawing object; null while there is none.
  CTexture* LoadTexture(const char* fileName, uint32_t colourKey);
  void AddParticleEmitter(int count, float pointSize, ParticleFactory factory);
  void ClearParticleEmitters();
  // Free text lines drawn every frame; ids count up from 0.
  stTextItem* AddText(const std::string& text, int16_t x, int16_t y, uint32_t colour);
  void RemoveText(int32_t id);
  void DrawWideText(const wchar_t* text, int x, int y, uint32_t colour);
  // Full screen only: the frame being drawn goes to "<tick count>.jpg" in the current directory.
  void SaveScreenshot();
  WindowHandle GetWindow() const;

  // The steps of a frame, in Render's order.
  void UpdateCamera();
  void DrawTiles();
  void DrawEntities();
  void UpdateParticleEmitters();
  void DrawHud();
  void DrawMinimap();
  void DrawTexts();

  void DrawEntity(CGameEntity& entity);
  // The entity's frame now; advances its playback counters.
  CTexture* GetEntityFrame(CEntityAnimation& animation);
  // True when the rectangle lies in or touches the view rectangle.
  bool IsVisible(int32_t x, int32_t y, int32_t w, int32_t h) const;
  // The seven heads-up display images into the cache's named textures.
  void LoadHudImages();

  bool IsInitialised() const { return m_Initialised != 0; }
  bool IsWindowed() const { return m_Settings.windowed != 0; }
  int GetWidth() const { return static_cast<int>(m_Settings.width); }
  int GetHeight() const { return static_cast<int>(m_Settings.height); }
  int32_t GetShakeMagnitude() const { return m_ShakeMagnitude; }
  int32_t GetShakeFrames() const { return m_ShakeFrames; }
  bool IsScoreBoardShown() const { return m_ScoreBoard != 0; }
  const stTextItem* GetScores() const { return m_Scores.get(); }
  int32_t GetScoreCount() const { return m_ScoreCount; }
  int32_t GetCameraX() const { return m_CameraX; }
  int32_t GetCameraY() const { return m_CameraY; }
  void SetCameraCentre(int32_t x, int32_t y) { m_CameraX = x, m_CameraY = y; }
  const stViewRect& GetViewRect() const { return m_ViewRect; }
  int32_t GetMinimapSize() const { return m_MinimapSize; }
  const std::vector<std::unique_ptr<stTextItem>>& GetTexts() const { return m_Texts; }

 private:
  bool OnDeviceCreated(CRenderDevice* device, const stDeviceDesc& desc);
  bool OnDeviceReset(CRenderDevice* device, const stDeviceDesc& desc);
  void OnDeviceLost();
  void OnDeviceDestroyed();
  bool OnMsgProc(const CWindowEvent& event);
  bool MakeDrawing(CRenderDevice* device);
  void InstallCallbacks();
  void RemoveCallbacks();
  // A named texture of the cache, without loading it.
  void DrawNamed(const char* name, int x, int y, int w, int h, float rotation);

  uint8_t m_Initialised = 0;
  stDisplaySettings m_Settings;
  std::vector<std::unique_ptr<stTextItem>> m_Texts;
  std::unique_ptr<stTextItem[]> m_Scores;
  int32_t m_ScoreCount = 0;
  int32_t m_CameraX = 0;
  int32_t m_CameraY = 0;
  uint32_t m_LastParticleUpdate = 0;
  stViewRect m_ViewRect;
  int32_t m_ShakeFrames = 0;
  int32_t m_ShakeMagnitude = 0;
  int32_t m_MinimapSize = 0;
  uint8_t m_ScoreBoard = 0;
  bool m_CallbacksInstalled = false;
};
