#pragma once
#include <cstdint>

// Rounds of ten minutes with pauses of twenty seconds in between. Examined once per tick; each
// change of state is told to every player (game state, kind 16), and the start of a round
// resets every score and respawns every player ship. Reaches the running server through
// g_pServerApp; without one it only keeps time.
class CRoundTimer {
 public:
  static constexpr uint32_t ROUND_MS = 600000;
  static constexpr uint32_t PAUSE_MS = 20000;
  static constexpr uint32_t STATE_ROUND = 0;
  static constexpr uint32_t STATE_PAUSE = 1;

  CRoundTimer() = default;

  // The first round runs from now.
  void StartRound();
  // A change happens in the first tick after the deadline has passed (compared wrap-safe).
  void Update();
  // Sends the state to every player ship's client; at a round start, score 0 and respawn.
  void BroadcastState();

  uint32_t GetState() const { return m_State; }
  uint32_t GetDeadline() const { return m_Deadline; }

  uint32_t m_State = STATE_ROUND;
  uint32_t m_Deadline = 0;
};
