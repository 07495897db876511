/*
 * Runs small Lua scripts through the wrapper and checks what it returns, what it prints and what
 * it leaves on the Lua stack. A script is written to a temporary directory and run with DoFile
 * while a log capture collects the output. The global readers or the raw lua_State then show what
 * the script left behind. One wrapper lives for a whole test, so globals and stack contents carry
 * over from one run to the next within it. Expected texts are compared down to tabs and newlines,
 * which fixes the format of error messages, stack traces and value dumps.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/LuaState.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"

namespace {

// Scripts are written to a fresh temporary directory that is the working directory during the
// test, so messages carry the short relative file names the game uses.
class LuaStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/luastate-XXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer itself, so the string must be writable and is
    // copied to m_Dir only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Dir = pattern;
    // Taken before the change of directory, because TearDown has to return here.
    m_OldDir = std::filesystem::current_path();
    ASSERT_TRUE(ChangeDirectory(m_Dir.c_str()));
  }
  void TearDown() override {
    // Leave the directory before it is removed. The error_code overload below reports a failure
    // there without throwing, so cleanup cannot abort the test run.
    ChangeDirectory(m_OldDir.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
  }

  void WriteScript(const char* name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }

  // Runs a script and returns everything printed.
  std::string Run(const char* name, const std::string& text, bool expectSuccess) {
    // The stream is closed when WriteScript returns, so the text is on disk before DoFile opens
    // the file. The capture starts after that and holds the output of this run alone.
    WriteScript(name, text);
    CLogCapture capture;
    EXPECT_EQ(m_Lua.DoFile(name), expectSuccess) << name;
    return capture.Text();
  }

  // Prints the value a Lua expression yields.
  std::string Dump(const char* expression, int depth) {
    lua_State* L = m_Lua.GetState();
    // An empty stack makes the check below exact: one value goes in, and DumpValue must leave that
    // one value and nothing more.
    lua_settop(L, 0);
    const std::string chunk = std::string("return ") + expression;
    EXPECT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << expression;
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << expression;
    CLogCapture capture;
    m_Lua.DumpValue(-1, depth);
    EXPECT_EQ(lua_gettop(L), 1) << expression;
    return capture.Text();
  }

  std::string m_Dir;
  std::string m_OldDir;
  CLuaState m_Lua;
};

TEST_F(LuaStateTest, RegistryPointsBackAtTheWrapper) {
  lua_State* L = m_Lua.GetState();
  ASSERT_NE(L, nullptr);
  // C functions called from Lua receive only the lua_State, and this registry entry leads them
  // back to the wrapper. The entry holds the object's address, so it would go stale if the wrapper
  // were moved.
  lua_getfield(L, LUA_REGISTRYINDEX, "CLuaState_loc");
  EXPECT_EQ(lua_touserdata(L, -1), &m_Lua);
  lua_pop(L, 1);
}

TEST_F(LuaStateTest, OpensTheConfigurationLibraries) {
  // The checks run inside Lua. A failed assert would make DoFile return false and print a message,
  // so success together with empty output means that they held. Library tables that must be absent
  // are tested as nil globals.
  const std::string out = Run("libs.lua",
                              "assert(type(print) == 'function' and type(pairs) == 'function')\n"
                              "assert(type(table.insert) == 'function')\n"
                              "assert(type(io.open) == 'function' and io.popen == nil)\n"
                              "assert(type(string.format) == 'function')\n"
                              "assert(type(math.floor) == 'function')\n"
                              "assert(os == nil and debug == nil and package == nil)\n",
                              true);
  EXPECT_EQ(out, "");
}

TEST_F(LuaStateTest, GlobalReadersGiveClearResults) {
  Run("globals.lua",
      "n_int = 42\n"
      "n_neg = -7.5\n"
      "n_str = '12'\n"
      "n_hex = '0x10'\n"
      "n_word = 'twelve'\n"
      "n_table = {}\n"
      "n_nan = 0/0\n"
      "n_inf = 1/0\n"
      "n_ninf = -math.huge\n"
      "n_strnan = 'nan'\n"
      "n_strinf = '1e999'\n"
      "n_huge = 1e300\n"
      "b_true = true\n"
      "b_false = false\n"
      "b_zero = 0\n"
      "b_empty = ''\n"
      "b_func = print\n",
      true);
  // One row drives three readers. Numeric strings convert, so '0x10' reads as 16, while NaN and
  // the infinities are refused even when they come from a string such as '1e999'. Truth follows
  // Lua and not C: only false and nil are false, so 0 and the empty string are true.
  struct stCase {
    const char* name;
    bool isNumber;  // TryGetNumber succeeds
    double number;  // GetNumber
    bool truth;     // GetBool
  };
  const stCase cases[] = {
      {"n_int", true, 42, true},       {"n_neg", true, -7.5, true},     {"n_str", true, 12, true},
      {"n_hex", true, 16, true},       {"n_word", false, 0, true},      {"n_table", false, 0, true},
      {"n_nan", false, 0, true},       {"n_inf", false, 0, true},       {"n_ninf", false, 0, true},
      {"n_strnan", false, 0, true},    {"n_strinf", false, 0, true},    {"n_huge", true, 1e300, true},
      {"b_true", false, 0, true},      {"b_false", false, 0, false},    {"b_zero", true, 0, true},
      {"b_empty", false, 0, true},     {"b_func", false, 0, true},      {"missing", false, 0, false},
  };
  lua_State* L = m_Lua.GetState();
  lua_settop(L, 0);
  // The 99 is a marker: the top must stay at 1 after the readers, and the marker itself must be
  // unchanged at the end.
  lua_pushinteger(L, 99);  // the readers leave the stack as they found it
  for (const stCase& c : cases) {
    CLogCapture capture;
    EXPECT_EQ(m_Lua.GetNumber(c.name), c.number) << c.name;
    EXPECT_EQ(m_Lua.GetBool(c.name), c.truth) << c.name;
    // A refused read must not touch the output, so -1 has to survive when TryGetNumber returns
    // false.
    double value = -1;
    EXPECT_EQ(m_Lua.TryGetNumber(c.name, &value), c.isNumber) << c.name;
    EXPECT_EQ(value, c.isNumber ? c.number : -1) << c.name;
    EXPECT_EQ(lua_gettop(L), 1) << c.name;
  }
  EXPECT_EQ(lua_tointeger(L, 1), 99);
}

TEST_F(LuaStateTest, GetNumberReportsNonFiniteValues) {
  Run("nan.lua", "bad = 0/0\nword = 'x'\n", true);
  CLogCapture capture;
  EXPECT_EQ(m_Lua.GetNumber("bad"), 0.0);
  EXPECT_EQ(capture.Text(), "Lua global bad is not a finite number!\n");
  capture.Clear();
  EXPECT_EQ(m_Lua.GetNumber("word"), 0.0);
  EXPECT_EQ(m_Lua.GetNumber("missing"), 0.0);
  EXPECT_EQ(capture.Text(), "");  // missing and wrong types are silent
}

TEST_F(LuaStateTest, ReadersSurviveAnErrorInAGlobalsMetamethod) {
  // The metamethod runs only for names missing from the globals table, so "present" reads normally
  // and "absent" raises an error. Level 0 in the error call keeps a file and line prefix out of
  // the message. The readers run outside any script here, so an error that escaped them would
  // reach Lua's panic handler and end the process.
  Run("meta.lua",
      "present = 5\n"
      "setmetatable(_G, { __index = function(t, k) error('no global ' .. k, 0) end })\n",
      true);
  lua_State* L = m_Lua.GetState();
  const int top = lua_gettop(L);
  CLogCapture capture;
  EXPECT_EQ(m_Lua.GetNumber("present"), 5.0);
  EXPECT_EQ(m_Lua.GetNumber("absent"), 0.0);
  EXPECT_FALSE(m_Lua.GetBool("absent"));
  double value = 3;
  EXPECT_FALSE(m_Lua.TryGetNumber("absent", &value));
  EXPECT_EQ(value, 3);
  // Three reads of the absent name give three reports, one from each kind of reader.
  EXPECT_EQ(capture.Count("Unable to read lua global absent: no global absent\n"), 3u);
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaStateTest, LoadFailuresPrintTheLoaderMessage) {
  {
    CLogCapture capture;
    EXPECT_FALSE(m_Lua.DoFile("nofile.lua"));
    EXPECT_EQ(capture.Text(), "cannot open nofile.lua: No such file or directory\n");
  }
  // The whole file is compiled before any of it runs, so the valid first line has no effect when
  // the second one fails to parse.
  const std::string out = Run("syntax.lua", "x = 1\ny = = 2\n", false);
  EXPECT_EQ(out, "syntax.lua:2: unexpected symbol near '='\n");
  EXPECT_EQ(m_Lua.GetNumber("x"), 0.0);  // nothing of a script that does not load runs
  {
    CLogCapture capture;
    EXPECT_FALSE(m_Lua.DoFile(nullptr));  // Lua would read standard input
    EXPECT_EQ(capture.Text(), "Unable to run a lua file without a name!\n");
  }
}

TEST_F(LuaStateTest, RuntimeErrorPrintsMessageAndTraceWithLocals) {
  const std::string out = Run("trace.lua",
                              "local greeting = 'hi'\n"
                              "function broken(a)\n"
                              "  local t = nil\n"
                              "  return t.x\n"
                              "end\n"
                              "broken(5)\n",
                              false);
  EXPECT_EQ(out,
            "trace.lua:4: attempt to index local 't' (a nil value)\n"
            "\n"
            "Lua function broken, line: 4 in trace.lua(defined: 2)\n"
            "\tlocal a(number):\t5\n"
            "\tlocal t(nil):\tNil\n"
            "main function ?, line: 6 in trace.lua(defined: 0)\n"
            "\tlocal greeting(string):\t\"hi\"\n");
}

TEST_F(LuaStateTest, ErrorFunctionAddsItsOwnLevel) {
  const std::string out = Run("raise.lua",
                              "function fail(flag)\n"
                              "  error('boom')\n"
                              "end\n"
                              "fail(true)\n",
                              false);
  // Here error is itself a C function on the call stack, so it takes a level of its own. Lua has
  // no source lines for C functions, which is why both numbers are -1. The boolean local prints as
  // 1.
  EXPECT_EQ(out,
            "raise.lua:2: boom\n"
            "\n"
            "C function error, line: -1 in [C](defined: -1)\n"
            "Lua function fail, line: 2 in raise.lua(defined: 1)\n"
            "\tlocal flag(boolean):\t1\n"
            "main function ?, line: 4 in raise.lua(defined: 0)\n");
}

TEST_F(LuaStateTest, NonStringErrorsAndUnnamedFunctions) {
  // Only the start of the output is compared, since the trace follows it. Strings and numbers can
  // serve as the message text; for other values the handler names the type instead.
  struct stCase {
    const char* script;
    const char* firstLine;
  };
  const stCase cases[] = {
      {"error({})\n", "(error object is a table value)\n\n"},
      {"error(nil)\n", "(error object is a nil value)\n\n"},
      {"error(true)\n", "(error object is a boolean value)\n\n"},
      {"error(42, 0)\n", "42\n\n"},
  };
  for (const stCase& c : cases) {
    const std::string out = Run("odd.lua", c.script, false);
    EXPECT_EQ(out.substr(0, std::strlen(c.firstLine)), c.firstLine) << c.script;
    EXPECT_NE(out.find("main function ?, line: 1 in odd.lua(defined: 0)\n"), std::string::npos) << out;
  }

  const std::string out = Run("anon.lua", "local f = {}\n(function(x) error('anon') end)(1)\n", false);
  EXPECT_NE(out.find("Lua function ?, line: 2 in anon.lua(defined: 2)\n\tlocal x(number):\t1\n"), std::string::npos)
      << out;
}

TEST_F(LuaStateTest, CyclicLocalsAreCutOff) {
  // The table is opened once, and the reference back to it prints as {...} instead of being
  // followed.
  const std::string out = Run("cycle.lua", "local t = {}\nt.self = t\nerror('stop')\n", false);
  EXPECT_NE(out.find("\tlocal t(table):\t\n\t{\n\t\t\"self\"(table):\t\t\t{...}\n\t}\n"), std::string::npos) << out;
}

TEST_F(LuaStateTest, GlobalsSetBeforeAnErrorStayAndTheNextRunStartsClean) {
  Run("partial.lua", "before = 1\nerror('half way')\nafter = 2\n", false);
  // Assignments made before the error are kept, as a run is not rolled back. The line after the
  // error never ran, so "after" is nil and reads as 0.
  EXPECT_EQ(m_Lua.GetNumber("before"), 1.0);
  EXPECT_EQ(m_Lua.GetNumber("after"), 0.0);
  EXPECT_EQ(Run("next.lua", "after = 3\n", true), "");
  EXPECT_EQ(m_Lua.GetNumber("after"), 3.0);
  EXPECT_EQ(lua_gettop(m_Lua.GetState()), 1);  // only the handler of the last run
}

TEST_F(LuaStateTest, RunawayRecursionFailsCleanly) {
  // The addition after the call prevents a tail call, so the levels pile up until Lua's own limit
  // stops them.
  std::string out = Run("deep.lua", "local function r(n) return 1 + r(n + 1) end\nr(1)\n", false);
  EXPECT_NE(out.find("stack overflow"), std::string::npos);
  EXPECT_NE(out.find("Lua function r, line: 1 in deep.lua(defined: 1)\n"), std::string::npos);

  // This recursion passes through string.gsub, so it nests C calls and meets a different limit
  // from the Lua one above.
  out = Run("cdeep.lua", "local function f() string.gsub('a', 'a', f) end\nf()\n", false);
  EXPECT_NE(out.find("C stack overflow"), std::string::npos) << out.substr(0, 200);
  // The same state must still run scripts after both overflows.
  EXPECT_EQ(Run("after.lua", "ok = true\n", true), "");
  EXPECT_TRUE(m_Lua.GetBool("ok"));
}

TEST_F(LuaStateTest, ATraceIsCappedAndWrittenInOnePiece) {
  // A large local on every level of a deep recursion: unbounded, the trace is 150 MB.
  WriteScript("big.lua",
              "local t = {} for i = 1, 1000 do t[i] = i end\n"
              "local function r(n, x) local big = x return 1 + r(n + 1, x) end\n"
              "r(1, t)\n");
  std::vector<std::string> writes;
  SetLogSink([&writes](const std::string& text) { writes.push_back(text); });
  EXPECT_FALSE(m_Lua.DoFile("big.lua"));
  // The sink holds a reference to the local vector, so it is removed before the ASSERT below,
  // which can leave the function early.
  SetLogSink(nullptr);
  ASSERT_EQ(writes.size(), 1u);
  const std::string& out = writes[0];
  EXPECT_EQ(out.find("big.lua:2: stack overflow"), 0u) << out.substr(0, 200);
  // The cap covers the trace text, and the closing "\n...\n" adds 5 bytes beyond it.
  EXPECT_LE(out.size(), CLuaState::MAX_TRACE_BYTES + 5);
  EXPECT_EQ(out.substr(out.size() - 5), "\n...\n");

  // Many small levels: cut after the level limit, also with a final "...".
  writes.clear();
  WriteScript("levels.lua", "local function r(n) return 1 + r(n + 1) end\nr(1)\n");
  SetLogSink([&writes](const std::string& text) { writes.push_back(text); });
  EXPECT_FALSE(m_Lua.DoFile("levels.lua"));
  SetLogSink(nullptr);
  ASSERT_EQ(writes.size(), 1u);
  size_t levels = 0;
  // The leading space and trailing space limit the match to level headings such as "Lua function
  // r" and "main function ?"; a local of type function prints as "(function):" and is not counted.
  for (size_t at = writes[0].find(" function "); at != std::string::npos; at = writes[0].find(" function ", at + 1))
    ++levels;
  EXPECT_EQ(levels, static_cast<size_t>(CLuaState::MAX_TRACE_LEVELS));
  EXPECT_EQ(writes[0].substr(writes[0].size() - 5), "\n...\n");
  EXPECT_LT(writes[0].size(), 4096u);
}

TEST_F(LuaStateTest, StackTraceOutsideAnyCallPrintsNothing) {
  CLogCapture capture;
  // No function is running, so there is no level to walk, whichever value the flag has.
  m_Lua.PrintStackTrace(false);
  m_Lua.PrintStackTrace(true);
  EXPECT_EQ(capture.Text(), "");
}

TEST_F(LuaStateTest, DumpValueText) {
  struct stCase {
    const char* expression;
    int depth;
    const char* text;
  };
  // The depth sets the number of tabs before a value and before the braces of a table. A scalar
  // inside a table follows its key after one tab, while a nested table is dumped one level deeper:
  // in the nested case at depth 1, "a" is followed by one separating tab plus two for depth 2.
  // Functions print the indentation alone, and numbers keep 14 significant digits.
  const stCase cases[] = {
      {"nil", 0, "Nil"},
      {"true", 2, "\t\t1"},
      {"false", 0, "0"},
      {"3.5", 1, "\t3.5"},
      {"1/3", 0, "0.33333333333333"},
      {"1e300", 0, "1e+300"},
      {"math.huge", 0, "inf"},
      {"'hi'", 0, "\"hi\""},
      {"print", 3, "\t\t\t"},
      {"{[1] = 10}", 0, "\n{\n\t1(number):\t10\n}"},
      {"{}", 2, "\t\t\n\t\t{\n\t\t}"},
      {"{a = {b = true}}", 1, "\t\n\t{\n\t\t\"a\"(table):\t\t\t\n\t\t{\n\t\t\t\"b\"(boolean):\t1\n\t\t}\n\t}"},
      {"{f = print}", 0, "\n{\n\t\"f\"(function):\t\n}"},
      {"(function() local t = {} t.self = t return t end)()", 0, "\n{\n\t\"self\"(table):\t\t{...}\n}"},
  };
  for (const stCase& c : cases) EXPECT_EQ(Dump(c.expression, c.depth), c.text) << c.expression;
}

TEST_F(LuaStateTest, DumpValueOutputIsBounded) {
  // Builds a chain of 21 tables, deeper than the nesting limit. An opened table prints a brace and
  // a newline, while a cut one prints {...}, so the two can be counted apart.
  std::string out = Dump("(function() local t = {} local c = t for i = 1, 20 do c.n = {} c = c.n end return t end)()", 0);
  size_t opened = 0;
  for (size_t at = out.find("{\n"); at != std::string::npos; at = out.find("{\n", at + 1)) ++opened;
  EXPECT_EQ(opened, static_cast<size_t>(CLuaState::MAX_DUMP_NESTING));
  EXPECT_NE(out.find("{...}"), std::string::npos);

  // A hundred references to the enclosing table are each cut at once, so the output grows with the
  // entries and not with the nesting.
  out = Dump("(function() local t = {} for i = 1, 100 do t[i] = t end return t end)()", 0);
  size_t cut = 0;
  for (size_t at = out.find("{...}"); at != std::string::npos; at = out.find("{...}", at + 1)) ++cut;
  EXPECT_EQ(cut, 100u);

  // A flat table has no depth to limit, so the count of values stops this dump. The table is still
  // closed after the "..." line.
  out = Dump("(function() local t = {} for i = 1, 5000 do t[i] = i end return t end)()", 0);
  size_t values = 0;
  for (size_t at = out.find("(number)"); at != std::string::npos; at = out.find("(number)", at + 1)) ++values;
  EXPECT_LT(values, static_cast<size_t>(CLuaState::MAX_DUMP_VALUES));
  EXPECT_GT(values, 0u);
  EXPECT_NE(out.find("\t...\n}"), std::string::npos);
}

TEST_F(LuaStateTest, DumpValueTakesRelativeIndexes) {
  lua_State* L = m_Lua.GetState();
  lua_settop(L, 0);
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "v");
  lua_setfield(L, -2, "k");
  lua_pushnil(L);
  CLogCapture capture;
  // Walking a table pushes keys and values, which shifts what -2 refers to, so the index has to be
  // resolved before the walk. The nil on top makes a wrong slot visible.
  m_Lua.DumpValue(-2, 0);
  EXPECT_EQ(capture.Text(), "\n{\n\t\"k\"(string):\t\"v\"\n}");
  EXPECT_EQ(lua_gettop(L), 2);
}

TEST(LuaNumbers, ReadNumberAndTruncateToInt32) {
  CLuaState lua;
  lua_State* L = lua.GetState();
  struct stReadCase {
    const char* expression;
    bool ok;
    double value;
  };
  const stReadCase reads[] = {
      {"7", true, 7}, {"'7.5'", true, 7.5}, {"'x'", false, 0}, {"nil", false, 0},
      {"{}", false, 0}, {"0/0", false, 0}, {"-1/0", false, 0}, {"true", false, 0},
  };
  for (const stReadCase& c : reads) {
    const std::string chunk = std::string("return ") + c.expression;
    ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    // The value is preset so that a refused read can be seen to leave it alone.
    double value = -1;
    EXPECT_EQ(CLuaState::ReadNumber(L, -1, &value), c.ok) << c.expression;
    EXPECT_EQ(value, c.ok ? c.value : -1) << c.expression;
    lua_pop(L, 1);
  }

  struct stTruncCase {
    double number;
    bool ok;
    int32_t value;
  };
  // The fraction is dropped towards zero before the range counts: 2147483647.9 still fits as
  // INT32_MAX and -2147483648.9 as INT32_MIN, while one whole step further is refused. Converting
  // an out-of-range double or a NaN to an integer is undefined in C++, so these must be refused
  // before the cast.
  const stTruncCase truncs[] = {
      {0, true, 0},
      {7.9, true, 7},
      {-7.9, true, -7},
      {2147483647.0, true, INT32_MAX},
      {2147483647.9, true, INT32_MAX},
      {2147483648.0, false, 0},
      {-2147483648.0, true, INT32_MIN},
      {-2147483648.9, true, INT32_MIN},
      {-2147483649.0, false, 0},
      {1e300, false, 0},
      {NAN, false, 0},
      {INFINITY, false, 0},
  };
  for (const stTruncCase& c : truncs) {
    // The 5 must survive a refused conversion.
    int32_t value = 5;
    EXPECT_EQ(CLuaState::TruncateToInt32(c.number, &value), c.ok) << c.number;
    EXPECT_EQ(value, c.ok ? c.value : 5) << c.number;
  }
}

}  // namespace
