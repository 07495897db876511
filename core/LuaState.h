#pragma once
#include <cstddef>
#include <cstdint>

#include <lua.hpp>

// One Lua state for configuration scripts: opens the base, table, io, string and math
// libraries, runs a script with an error handler that prints the error and a stack trace with
// the locals of every level, and reads global numbers and booleans.
//
// Values read from a script are untrusted: the getters never raise a Lua error into the
// caller, and numbers that are not finite never come out as numbers.
class CLuaState {
 public:
  // Registry key under which the state keeps its wrapper's address for the error handler.
  static constexpr const char* REGISTRY_KEY = "CLuaState_loc";
  // Tables nested deeper than this are not expanded by DumpValue.
  static constexpr int MAX_DUMP_NESTING = 8;
  // Values one DumpValue call prints at most; the rest of a table is cut off as "...".
  static constexpr int MAX_DUMP_VALUES = 1000;
  // An error's message and trace are written in one piece of at most this many bytes, with
  // at most this many levels; a cut text ends with a line "...".
  static constexpr size_t MAX_TRACE_BYTES = 64 * 1024;
  static constexpr int MAX_TRACE_LEVELS = 20;

  CLuaState();
  ~CLuaState();
  // The Lua registry holds this object's address, so it can be neither copied nor moved.
  CLuaState(const CLuaState&) = delete;
  CLuaState& operator=(const CLuaState&) = delete;

  // Null only when the state could not be created.
  lua_State* GetState() const { return m_pState; }

  // Runs a script file; true when it loaded and ran without error. Errors are printed.
  bool DoFile(const char* file);

  // Global number: 0 when missing, not convertible to a number, or not finite.
  double GetNumber(const char* name);
  // Global truth value: false for a missing global, nil or false; true for anything else.
  bool GetBool(const char* name);
  // Global number with a failure result: false (value untouched) when the global is missing,
  // not convertible to a number, or not finite.
  bool TryGetNumber(const char* name, double* value);

  // Helpers for readers that walk tables with the Lua API directly.
  // The value at index as a finite number (numbers and numeric strings); false otherwise.
  static bool ReadNumber(lua_State* L, int index, double* value);
  // A finite number truncated toward zero; false when it does not fit a signed 32-bit integer.
  static bool TruncateToInt32(double number, int32_t* value);

  // Error handler of DoFile: prints the message, an empty line and the stack trace.
  static int OnError(lua_State* L);
  // Prints the call stack with the locals of every level (bounded as above); leaves the Lua
  // stack as it was.
  void PrintStackTrace(bool skipLevelZero);
  // Prints one Lua value at the given indentation depth. Tables already being printed (cycles)
  // and tables nested too deep print as "{...}"; the text is bounded as a trace is.
  void DumpValue(int index, int depth);

 private:
  lua_State* m_pState;
};
