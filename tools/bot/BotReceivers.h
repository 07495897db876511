#pragma once

class CNetDispatcher;

// Registers the bot's receive classes (the thirteen kinds a game client receives, with
// NetLib's own handshake classes for kinds 11 and 12); each counts what arrives and hands it to
// the bot whose connection received it.
void RegisterBotReceivers(CNetDispatcher& dispatcher);
