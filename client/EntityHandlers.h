#pragma once
#include <cstdint>

#include "net/NetEntityRequests.h"

// The stamp of the last accepted server frame (the server's tick count), for the whole run:
// a frame whose stamp lies before it is rejected. No frame is refused before the first one.
extern uint32_t g_LastServerFrameTime;
extern bool g_ServerFrameAccepted;
// The deaths the entity handlers have seen, for the requests the server frames make.
extern CNetEntityRequests g_EntityRequests;
