#pragma once

class CGameWorld;
class CNetLib;
template <class T>
class TNetScoreInfo;
class CNetMsgNone;

// The score list: one entry (player ship id, score) per player ship, in player-list order.
//
// Fills the message with the world's current scores.
void FillScoreList(CGameWorld& world, TNetScoreInfo<CNetMsgNone>& message);
// Sends the score list to the client of every player ship; nothing without a connection
// library (no server running).
void SendScoreList(CGameWorld& world, CNetLib* net);
