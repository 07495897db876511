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
  // Standard output and error go to the descriptor (which stays the caller's) instead.
  CChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                int outputFd);
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  bool Started() const { return m_Pid > 0; }
  // Whether it has ended (without waiting).
  bool HasEnded();
  void Signal(int signal) const;
  // Waits up to timeoutMs for the end; true with the exit code when it ended normally.
  bool Wait(int timeoutMs, int* exitCode);
  std::string Output() const;
  // Waits up to timeoutMs for a line of the output containing the text; that line, or "".
  std::string WaitForLine(const std::string& text, int timeoutMs) const;

 private:
  void Start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
             const std::string& outputFile, int outputFd);

  pid_t m_Pid = -1;
  bool m_Ended = false;
  int m_Status = 0;
  std::string m_OutputFile;
};
