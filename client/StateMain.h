#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "client/AppState.h"
#include "core/EventListener.h"
#include "core/GameEvent.h"
#include "net/NetMessages.h"

class CGameEntity;
class CEventDispatcher;

// The running game: turns game events into animations and screen shake, keeps the score
// board and handles the game's own keys (Tab scores, Esc quits, SysRq screenshots). The
// world's network update runs here, so the local player's input goes out once per pass.
class CStateMain : public IAppState {
 public:
  static constexpr uint32_t SCORE_REQUEST_MS = 1000;
  static constexpr uint32_t LOCAL_PLAYER_COLOUR = 0xFFFFFF00;
  static constexpr uint32_t PLAYER_COLOUR = 0xFFFFFFFF;

  CStateMain();
  ~CStateMain() override = default;

  void Enter() override;
  void Update() override;
  // Leaves the event bus, so a replaced state leaves no listener behind.
  void Exit(uint32_t nextType) override;

  // From the score answer: the players' scores and the score board lines.
  void SetScores(const stNetScoreEntry* entries, uint16_t count);
  // From the energy update: the local player's energy and armor, each sign-extended.
  void SetPlayerStatus(uint16_t energy, uint16_t armor);
  // The local player's ship in the client world, or null.
  CGameEntity* GetLocalPlayer();
  void BuildScoreText();

  uint32_t GetLocalPlayerId() const { return m_LocalPlayerId; }
  void SetLocalPlayerId(uint32_t id) { m_LocalPlayerId = id; }
  uint16_t GetRoundState() const { return m_RoundState; }
  void SetRoundState(uint16_t state) { m_RoundState = state; }
  const std::list<uint32_t>& GetShieldedEntities() const { return m_Shielded; }
  const std::vector<uint32_t>& GetScoreIds() const { return m_ScoreIds; }

  // The run's score-request limiter, for tests that play several runs.
  static void ResetRunState();

 private:
  void HandleEvent(const stGameEvent& event);
  void ShowShield(CGameEntity& entity, uint32_t netId);
  void EndFinishedShields();
  void HandleKeys();

  uint32_t m_LocalPlayerId = 0;
  std::string m_ScoreText;
  uint16_t m_RoundState = 0;
  CEventListener m_Listener;
  CEventDispatcher* m_pDispatcher = nullptr;  // the bus the listener was added to
  std::list<uint32_t> m_Shielded;             // network ids, oldest first
  std::vector<uint32_t> m_ScoreIds;           // network ids of the last score answer
  stGameEvent m_Event;                        // the record the listener is drained into
};
