// bot_client: a headless player for tests and load runs.
//   bot_client -port N [-host ADDRESS] [-name NAME] [-ship INDEX] [-move] [-fire] [-fire-all] [-aim]
//              [-duration MS] [-rate MS] [-until-done]
// Connects, logs in, sends its key set every -rate ms (16 by default), and after -duration ms
// (10000 by default), at a lost connection or, with -until-done, once it has seen another
// player, a projectile and a positive score, prints what it received and ends. -fire holds the
// primary weapon; -fire-all fires the whole loadout in turn, one weapon key per pass.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "tools/bot/BotClient.h"

namespace {

struct stOptions {
  std::string m_Host = "127.0.0.1";
  long m_Port = 0;
  std::string m_Name = "bot";
  long m_Ship = 0;
  CBotClient::stScript m_Script;
  long m_DurationMs = 10000;
  long m_RateMs = 16;
  bool m_UntilDone = false;
};

bool ReadNumber(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

bool ParseOptions(int argc, char** argv, stOptions* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-move") {
      o->m_Script.m_Move = true;
    } else if (arg == "-fire") {
      o->m_Script.m_Fire = true;
    } else if (arg == "-fire-all") {
      o->m_Script.m_FireAll = true;
    } else if (arg == "-aim") {
      o->m_Script.m_Aim = true;
    } else if (arg == "-until-done") {
      o->m_UntilDone = true;
    } else if (arg == "-host" && hasValue) {
      o->m_Host = argv[++i];
    } else if (arg == "-name" && hasValue) {
      o->m_Name = argv[++i];
    } else if (arg == "-port" && hasValue) {
      if (!ReadNumber(argv[++i], 1, 65535, &o->m_Port)) return false;
    } else if (arg == "-ship" && hasValue) {
      if (!ReadNumber(argv[++i], 0, 65535, &o->m_Ship)) return false;
    } else if (arg == "-duration" && hasValue) {
      if (!ReadNumber(argv[++i], 0, 3600000, &o->m_DurationMs)) return false;
    } else if (arg == "-rate" && hasValue) {
      if (!ReadNumber(argv[++i], 1, 1000, &o->m_RateMs)) return false;
    } else {
      return false;
    }
  }
  return o->m_Port != 0;
}

bool Done(const CBotClient& bot) {
  return bot.IsLoggedIn() && bot.HasSeenOtherPlayer() && bot.CountSeenProjectiles() > 0 && bot.GetMaxScore() > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  stOptions options;
  if (!ParseOptions(argc, argv, &options)) {
    LogPrint("usage: bot_client -port N [-host ADDRESS] [-name NAME] [-ship INDEX] [-move] [-fire] [-fire-all] [-aim] "
             "[-duration MS] [-rate MS] [-until-done]\n");
    return 2;
  }
  CBotClient bot(options.m_Name, static_cast<uint16_t>(options.m_Ship), options.m_Script);
  if (!bot.Connect(options.m_Host.c_str(), static_cast<uint16_t>(options.m_Port))) {
    LogPrint("bot %s: unable to connect to %s:%ld\n", options.m_Name.c_str(), options.m_Host.c_str(), options.m_Port);
    return 1;
  }
  const uint32_t start = GetTickCount();
  while (GetTickCount() - start < static_cast<uint32_t>(options.m_DurationMs)) {
    bot.Update(GetTickCount());
    if (!bot.IsConnected()) break;
    if (options.m_UntilDone && Done(bot)) break;
    Sleep(static_cast<uint32_t>(options.m_RateMs));
  }
  PrintBotSummary(bot);
  return bot.IsLoggedIn() ? 0 : 1;
}
