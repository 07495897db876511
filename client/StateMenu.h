#pragma once
#include <cstdint>

#include "client/AppState.h"

// The menu: the state the client starts in. Starting a game from it replaces it with the
// connect state for good.
class CStateMenu : public IAppState {
 public:
  CStateMenu();
  ~CStateMenu() override;

  void Enter() override;
  void Update() override;
  void Exit(uint32_t nextType) override;

  // The ship configuration id the login sends (0 to 8).
  uint16_t GetShip() const { return m_Ship; }

 private:
  uint16_t m_Ship = 0;
};
