#pragma once
// How library code reaches the running server (g_pServerApp, set by the host). Every accessor
// answers null when no server runs, and callers then do nothing.

class CServerApp;
class CGameWorld;
class CNetLibServer;

CServerApp* GetRunningServer();
CGameWorld* GetServerWorld();
CNetLibServer* GetServerNetLibServer();
