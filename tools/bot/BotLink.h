#pragma once

class CBotClient;
class CNetLib;

// The bot whose connection library this is; null for any other library.
CBotClient* BotOfOwner(CNetLib* owner);
