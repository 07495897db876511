#pragma once
#include <cstdint>
#include <memory>

#include "client/ClientApp.h"
#include "client/ParticleSystem.h"
#include "client/TextItem.h"
#include "platform/sdl/Display.h"

class CEntityAnimation;

// The client's renderer: window and device, tile map, entities, particles, heads-up display
// and score board, GUI. The application states, the message handlers and the keyboard use
// the operations below.
class CGameView {
 public:
  CGameView();
  ~CGameView();
  CGameView(const CGameView&) = delete;
  CGameView& operator=(const CGameView&) = delete;

  // Opens the window and device once; true at once when already initialised.
  bool Init(const stDisplaySettings& settings);
  bool ChangeDevice(int width, int height, bool fullscreen);
  void Release();
  // Draws and presents one frame; nothing while not initialised.
  void Render();
  // Reads the tile graphics of an arena map file and sizes the world's map.
  void LoadMap(const char* fileName);

  void SetShake(int32_t magnitude, int32_t frames);
  void SetScoreBoard(bool shown);
  // Takes the lines and shows them sorted by key, highest first.
  void SetScores(std::unique_ptr<stTextItem[]> lines, int32_t count);
  void DrawImage(const char* name, int x, int y, int w, int h, float rotation, bool screenSpace);
  // Whether the entity's current one-shot animation has played out.
  bool IsAnimationDone(CEntityAnimation* animation);
  void AddParticleEmitter(int count, float pointSize, ParticleFactory factory);
  void ClearParticleEmitters();
  void SaveScreenshot();
  WindowHandle GetWindow() const;

  bool IsInitialised() const { return m_Initialised != 0; }
  int GetWidth() const { return static_cast<int>(m_Settings.width); }
  int GetHeight() const { return static_cast<int>(m_Settings.height); }
  int32_t GetShakeMagnitude() const { return m_ShakeMagnitude; }
  int32_t GetShakeFrames() const { return m_ShakeFrames; }
  bool IsScoreBoardShown() const { return m_ScoreBoard != 0; }
  const stTextItem* GetScores() const { return m_Scores.get(); }
  int32_t GetScoreCount() const { return m_ScoreCount; }

 private:
  uint8_t m_Initialised = 0;
  stDisplaySettings m_Settings;
  std::unique_ptr<stTextItem[]> m_Scores;
  int32_t m_ScoreCount = 0;
  int32_t m_ShakeFrames = 0;
  int32_t m_ShakeMagnitude = 0;
  uint8_t m_ScoreBoard = 0;
};
