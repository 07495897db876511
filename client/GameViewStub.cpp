// Stand-in for the renderer until the full game view lands: it opens the window and device,
// keeps what the states and handlers hand it, and presents empty frames. Replace this file.
#include <algorithm>

#include "client/GameView.h"

CGameView::CGameView() = default;

CGameView::~CGameView() { Release(); }

bool CGameView::Init(const stDisplaySettings& settings) {
  if (m_Initialised) return true;
  m_Settings = settings;
  CDisplay& display = GetDisplay();
  // The steps run in this order and the chain stops at the first failure, so no device is
  // requested unless the window exists.
  if (!display.Init() || !display.CreateWindow("Ferrox Zandor") ||
      !display.CreateDevice(settings.windowed != 0, static_cast<int>(settings.width),
                            static_cast<int>(settings.height))) {
    // Release also undoes the steps that succeeded. m_Initialised stays 0, so a later Init starts
    // again from the top.
    Release();
    return false;
  }
  m_Initialised = 1;
  return true;
}

bool CGameView::ChangeDevice(int width, int height, bool fullscreen) {
  if (!GetDisplay().CreateDevice(!fullscreen, width, height)) {
    // With the flag at 0 Render returns early, and m_Settings keeps its previous size and mode
    // because it is written only after success.
    m_Initialised = 0;
    return false;
  }
  m_Settings.width = static_cast<uint32_t>(width);
  m_Settings.height = static_cast<uint32_t>(height);
  m_Settings.windowed = fullscreen ? 0 : 1;
  return true;
}

// Runs from the destructor as well as after a failed Init, so it may find a view that was only
// partly set up.
void CGameView::Release() {
  ClearParticleEmitters();
  m_Scores.reset();
  m_ScoreCount = 0;
  GetDisplay().Shutdown();
  m_Initialised = 0;
}

void CGameView::Render() {
  if (!m_Initialised) return;
  GetDisplay().RenderFrameNow();
}

void CGameView::LoadMap(const char*) {}

void CGameView::SetShake(int32_t magnitude, int32_t frames) {
  m_ShakeMagnitude = magnitude;
  m_ShakeFrames = frames;
}

void CGameView::SetScoreBoard(bool shown) { m_ScoreBoard = shown ? 1 : 0; }

void CGameView::SetScores(std::unique_ptr<stTextItem[]> lines, int32_t count) {
  // The view takes ownership of the array; the one it held before is freed here.
  m_Scores = std::move(lines);
  // Without an array the count is forced to 0, so a positive count implies there is something to
  // sort.
  m_ScoreCount = m_Scores ? count : 0;
  // Highest key first, with equal keys left in the order given: keys 5, 9, 5 become 9, 5, 5.
  if (m_ScoreCount > 0)
    std::stable_sort(m_Scores.get(), m_Scores.get() + m_ScoreCount,
                     [](const stTextItem& a, const stTextItem& b) { return a.m_Key > b.m_Key; });
}

void CGameView::DrawImage(const char*, int, int, int, int, float, bool) {}

bool CGameView::IsAnimationDone(CEntityAnimation*) { return false; }

void CGameView::AddParticleEmitter(int, float, ParticleFactory) {}

void CGameView::ClearParticleEmitters() {}

void CGameView::SaveScreenshot() {}

WindowHandle CGameView::GetWindow() const { return GetDisplay().GetWindow(); }
