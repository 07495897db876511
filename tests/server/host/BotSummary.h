#pragma once
// Reading the summary lines a bot_client prints at its end ("bot NAME: key value ...").
#include <cstdint>
#include <string>

// The value after key on the bot's lines; "" when there is none.
std::string BotField(const std::string& output, const std::string& bot, const std::string& key);
// How many messages of a kind the bot received (its "kind K count N" line); 0 without one.
uint64_t BotKindCount(const std::string& output, const std::string& bot, unsigned kind);
