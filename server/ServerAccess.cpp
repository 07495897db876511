/*
 * The accessors read g_pServerApp on each call, so a cleared server, or a world pointer nulled
 * during shutdown, shows as null at once.
 */
#include "server/ServerAccess.h"

#include "server/NetServerEntity.h"
#include "server/ServerApp.h"
#include "server/net/NetLibServer.h"

CServerApp* g_pServerApp = nullptr;

CServerApp* GetRunningServer() { return g_pServerApp; }

CGameWorld* GetServerWorld() { return g_pServerApp != nullptr ? g_pServerApp->m_pWorld : nullptr; }

CNetLibServer* GetServerNetLibServer() { return g_pServerApp != nullptr ? g_pServerApp->m_pNetLib : nullptr; }

CNetLib* GetServerNetLib() { return GetServerNetLibServer(); }
