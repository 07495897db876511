#pragma once
// A program run by a test: its working directory, its arguments, its standard output and
// error in a file. Killed (SIGKILL) if still running when the object goes.
#include <sys/types.h>

#include <string>
#include <vector>

class CChildProcess {
 public:
  CChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                const std::string& outputFile);
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  bool Started() const { return m_Pid > 0; }
  void Signal(int signal) const;
  // Waits up to timeoutMs for the end; true with the exit code when it ended normally.
  bool Wait(int timeoutMs, int* exitCode);
  std::string Output() const;
  // Waits up to timeoutMs for a line of the output containing the text; that line, or "".
  std::string WaitForLine(const std::string& text, int timeoutMs) const;

 private:
  pid_t m_Pid = -1;
  bool m_Ended = false;
  std::string m_OutputFile;
};
