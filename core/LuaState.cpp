#include "core/LuaState.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Log.h"

namespace {

// The text of one message, trace or dump, written out in one piece. Past its byte limit it
// takes nothing more, and it ends with a line "..." instead.
class CTraceText {
 public:
  CTraceText() = default;
  CTraceText(const CTraceText&) = delete;
  CTraceText& operator=(const CTraceText&) = delete;

  CTraceText& operator<<(const char* piece) {
    Append(piece, std::strlen(piece));
    return *this;
  }
  CTraceText& operator<<(int value) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", value);
    return *this << digits;
  }
  // A Lua number, as "%.14g" prints it.
  CTraceText& AddNumber(double value) {
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%.14g", value);
    return *this << digits;
  }
  void AddTabs(int count) {
    for (int i = 0; i < count && !m_Full; ++i) Append("\t", 1);
  }
  // Nothing more is taken: the limit was reached, or a caller cut the text short.
  bool IsFull() const { return m_Full; }
  void Cut() { m_Full = true; }
  void Print() const {
    if (!m_Full) {
      if (!m_Text.empty()) LogPrint("%s", m_Text.c_str());
      return;
    }
    const bool lineOpen = !m_Text.empty() && m_Text.back() != '\n';
    LogPrint("%s%s...\n", m_Text.c_str(), lineOpen ? "\n" : "");
  }

 private:
  void Append(const char* piece, size_t length) {
    if (m_Full) return;
    const size_t room = CLuaState::MAX_TRACE_BYTES - m_Text.size();
    if (length > room) {
      length = room;
      m_Full = true;
    }
    m_Text.append(piece, length);
  }

  std::string m_Text;
  bool m_Full = false;
};

// Error objects need not be strings (error({}), error(nil)).
void AddErrorObject(CTraceText& text, lua_State* L, int index, const char* suffix) {
  if (lua_isstring(L, index)) {
    text << lua_tostring(L, index) << suffix;
  } else {
    text << "(error object is a " << lua_typename(L, lua_type(L, index)) << " value)" << suffix;
  }
}

void PrintErrorObject(lua_State* L, int index, const char* suffix) {
  CTraceText text;
  AddErrorObject(text, L, index, suffix);
  text.Print();
}

int AbsoluteIndex(lua_State* L, int index) {
  return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// Plain data only: a Lua error unwinds C frames with longjmp.
struct stGlobalRead {
  const char* name;
  int isNumber;
  double number;
  int truth;
};

// Runs under lua_cpcall: a metamethod on the globals table may raise an error, which must
// not reach the unprotected caller (Lua would abort the process).
int ReadGlobalProtected(lua_State* L) {
  stGlobalRead* read = static_cast<stGlobalRead*>(lua_touserdata(L, 1));
  lua_pushstring(L, read->name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  read->isNumber = lua_isnumber(L, -1);
  read->number = lua_tonumber(L, -1);
  read->truth = lua_toboolean(L, -1);
  return 0;
}

bool ReadGlobal(lua_State* L, const char* name, stGlobalRead* read) {
  *read = stGlobalRead{name, 0, 0.0, 0};
  if (!L || !name || !lua_checkstack(L, 2)) return false;
  if (lua_cpcall(L, ReadGlobalProtected, read) != 0) {
    LogPrint("Unable to read lua global %s: ", name);
    PrintErrorObject(L, -1, "\n");
    lua_pop(L, 1);
    *read = stGlobalRead{name, 0, 0.0, 0};
    return false;
  }
  return true;
}

struct stDumpContext {
  CTraceText* text;
  const void* path[CLuaState::MAX_DUMP_NESTING];  // tables being printed, outermost first
  int nesting;
  int printed;
};

void DumpValueAt(lua_State* L, int index, int depth, stDumpContext* context);

void DumpTable(lua_State* L, int index, int depth, stDumpContext* context) {
  const void* table = lua_topointer(L, index);
  bool cycle = false;
  for (int i = 0; i < context->nesting; ++i) cycle = cycle || context->path[i] == table;
  CTraceText& text = *context->text;
  if (cycle || context->nesting >= CLuaState::MAX_DUMP_NESTING || !lua_checkstack(L, 3)) {
    text << "{...}";
    return;
  }
  context->path[context->nesting++] = table;
  text << "\n";
  text.AddTabs(depth);
  text << "{\n";
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    if (text.IsFull()) {
      lua_pop(L, 2);
      break;
    }
    if (context->printed >= CLuaState::MAX_DUMP_VALUES) {
      lua_pop(L, 2);
      text.AddTabs(depth + 1);
      text << "...\n";
      break;
    }
    const int value = lua_gettop(L);
    DumpValueAt(L, value - 1, depth + 1, context);
    text << "(" << lua_typename(L, lua_type(L, value)) << "):\t";
    DumpValueAt(L, value, lua_type(L, value) == LUA_TTABLE ? depth + 1 : 0, context);
    text << "\n";
    lua_pop(L, 1);
  }
  text.AddTabs(depth);
  text << "}";
  --context->nesting;
}

// Reads values only with functions that neither call metamethods nor convert in place
// (a key converted by lua_tostring would derail lua_next).
void DumpValueAt(lua_State* L, int index, int depth, stDumpContext* context) {
  CTraceText& text = *context->text;
  if (text.IsFull()) return;
  index = AbsoluteIndex(L, index);
  ++context->printed;
  text.AddTabs(depth);
  switch (lua_type(L, index)) {
    case LUA_TNIL:
      text << "Nil";
      break;
    case LUA_TBOOLEAN:
      text << lua_toboolean(L, index);
      break;
    case LUA_TNUMBER:
      text.AddNumber(lua_tonumber(L, index));
      break;
    case LUA_TSTRING:
      text << "\"" << lua_tostring(L, index) << "\"";
      break;
    case LUA_TTABLE:
      DumpTable(L, index, depth, context);
      break;
    default:  // light and full userdata, functions, threads
      break;
  }
}

// The call stack with the locals of every level, at most MAX_TRACE_LEVELS levels.
void AddStackTrace(CTraceText& text, lua_State* L, bool skipLevelZero) {
  lua_Debug ar;
  int printed = 0;
  for (int level = 0; lua_getstack(L, level, &ar) != 0 && !text.IsFull(); ++level) {
    if (level == 0 && skipLevelZero) continue;  // the error handler itself
    if (printed == CLuaState::MAX_TRACE_LEVELS) {
      text.Cut();
      break;
    }
    if (lua_getinfo(L, "Snl", &ar) == 0) continue;
    ++printed;
    text << (ar.what ? ar.what : "?") << " function " << (ar.name ? ar.name : "?") << ", line: " << ar.currentline
         << " in " << ar.short_src << "(defined: " << ar.linedefined << ")\n";
    for (int n = 1; lua_checkstack(L, 1) && !text.IsFull(); ++n) {
      const char* name = lua_getlocal(L, &ar, n);
      if (!name) break;
      // Lua 5.1 also lists the unnamed stack slots of a frame; they are no locals of the script.
      if (std::strcmp(name, "(*temporary)") != 0) {
        text << "\tlocal " << name << "(" << lua_typename(L, lua_type(L, -1)) << "):";
        stDumpContext context{};
        context.text = &text;
        DumpValueAt(L, -1, 1, &context);
        text << "\n";
      }
      lua_pop(L, 1);
    }
  }
}

}  // namespace

CLuaState::CLuaState() : m_pState(luaL_newstate()) {
  if (!m_pState) {
    LogPrint("Unable to create a lua state!\n");
    return;
  }
  lua_State* L = m_pState;
  lua_pushstring(L, REGISTRY_KEY);
  lua_pushlightuserdata(L, this);
  lua_settable(L, LUA_REGISTRYINDEX);

  // The library openers need a call frame of their own (io sets a function environment).
  static const luaL_Reg libraries[] = {
      {"", luaopen_base},
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_IOLIBNAME, luaopen_io},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math},
  };
  for (const luaL_Reg& library : libraries) {
    lua_pushcfunction(L, library.func);
    lua_pushstring(L, library.name);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      LogPrint("Unable to open the lua library %s: ", library.name[0] ? library.name : "base");
      PrintErrorObject(L, -1, "\n");
      lua_pop(L, 1);
    }
  }

  // Configuration scripts get the io library without io.popen: they may read and write
  // files, but never start commands.
  lua_getglobal(L, LUA_IOLIBNAME);
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_setfield(L, -2, "popen");
  }
  lua_settop(L, 0);
}

CLuaState::~CLuaState() {
  if (m_pState) lua_close(m_pState);
}

bool CLuaState::DoFile(const char* file) {
  if (!file) {
    LogPrint("Unable to run a lua file without a name!\n");
    return false;
  }
  lua_State* L = m_pState;
  if (!L) {
    LogPrint("Unable to run %s: no lua state!\n", file);
    return false;
  }
  lua_settop(L, 0);
  lua_pushcclosure(L, OnError, 0);
  const int handler = lua_gettop(L);
  if (luaL_loadfile(L, file) != 0) {
    if (lua_isstring(L, -1)) LogPrint("%s\n", lua_tostring(L, -1));
    return false;
  }
  const int status = lua_pcall(L, 0, 0, handler);
  if (status == 0) return true;
  // Memory errors and errors inside the handler itself never reach the handler.
  if (status != LUA_ERRRUN) PrintErrorObject(L, -1, "\n");
  return false;
}

bool CLuaState::ReadNumber(lua_State* L, int index, double* value) {
  if (!L || !lua_isnumber(L, index)) return false;
  const double number = lua_tonumber(L, index);
  if (!std::isfinite(number)) return false;
  *value = number;
  return true;
}

bool CLuaState::TruncateToInt32(double number, int32_t* value) {
  // Every int32 is exact in a double; the open bounds take truncation toward zero into account.
  if (!(number > -2147483649.0 && number < 2147483648.0)) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

double CLuaState::GetNumber(const char* name) {
  stGlobalRead read;
  if (!ReadGlobal(m_pState, name, &read) || !read.isNumber) return 0.0;
  if (!std::isfinite(read.number)) {
    LogPrint("Lua global %s is not a finite number!\n", name);
    return 0.0;
  }
  return read.number;
}

bool CLuaState::TryGetNumber(const char* name, double* value) {
  stGlobalRead read;
  if (!ReadGlobal(m_pState, name, &read) || !read.isNumber || !std::isfinite(read.number)) return false;
  *value = read.number;
  return true;
}

bool CLuaState::GetBool(const char* name) {
  stGlobalRead read;
  return ReadGlobal(m_pState, name, &read) && read.truth != 0;
}

int CLuaState::OnError(lua_State* L) {
  CTraceText text;
  AddErrorObject(text, L, -1, "\n\n");
  lua_pushstring(L, REGISTRY_KEY);
  lua_gettable(L, LUA_REGISTRYINDEX);
  CLuaState* self = static_cast<CLuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (self && self->m_pState) AddStackTrace(text, self->m_pState, true);
  text.Print();
  // The message stays on top as the handler's result: returning 1 from an empty frame would
  // hand back a stray value.
  return 1;
}

void CLuaState::PrintStackTrace(bool skipLevelZero) {
  if (!m_pState) return;
  CTraceText text;
  AddStackTrace(text, m_pState, skipLevelZero);
  text.Print();
}

void CLuaState::DumpValue(int index, int depth) {
  if (!m_pState) return;
  CTraceText text;
  stDumpContext context{};
  context.text = &text;
  DumpValueAt(m_pState, index, depth < 0 ? 0 : depth, &context);
  text.Print();
}
