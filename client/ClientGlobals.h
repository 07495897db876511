#pragma once

class CClientApp;
class CNetLibClient;
class CLuaState;
class CGameView;
class CDxInput;
class CGameWorld;
class CEventDispatcher;
class CAudioPlayer;
class CFrameTimer;

// The client's long-lived services. Each points at an object that lives in main's frame for the
// whole run (stClientServices); they are written once, right after the objects are built.
extern CClientApp* g_pClientApp;
extern CNetLibClient* g_pNetLib;
extern CLuaState* g_pLuaState;
extern CGameView* g_pGameView;
extern CDxInput* g_pInput;
extern CGameWorld* g_pGameWorld;
extern CEventDispatcher* g_pEventDispatcher;
extern CAudioPlayer* g_pAudioPlayer;
extern CFrameTimer* g_pFrameTimer;

// Hands the client entities what they reach of the program: the local player's id, the
// keyboard's key set and the connection.
void LinkClientEntities();
