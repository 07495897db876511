/*
 * Runs a program with fork and execv and follows it by polling. HasEnded collects the exit status
 * with waitpid and sets m_Ended; from then on no signal is sent, because the system may give the
 * pid to another process.
 */
#include "tests/server/host/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>


CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workDir, const std::string& outputFile)
    : m_OutputFile(outputFile) {
  Start(program, args, workDir, outputFile, -1);
}

// No file name is kept here, so Output and WaitForLine find no text.
CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workDir, int outputFd) {
  Start(program, args, workDir, "", outputFd);
}

void CChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workDir, const std::string& outputFile, int outputFd) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, which must not change from here on.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  m_Pid = fork();
  if (m_Pid == 0) {
    // Opened before chdir, so a relative output path counts from the caller's directory.
    const int out = outputFd >= 0 ? outputFd : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(workDir.c_str()) != 0) _exit(126);
    dup2(out, 1);
    dup2(out, 2);
    // Descriptors 1 and 2 must stay open.
    if (out > 2) close(out);
    execv(program.c_str(), argv.data());
    // _exit leaves buffers copied from the parent unflushed.
    _exit(127);
  }
}

bool CChildProcess::HasEnded() {
  if (m_Pid <= 0 || m_Ended) return true;
  if (waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid) m_Ended = true;
  return m_Ended;
}

CChildProcess::~CChildProcess() {
  if (m_Pid > 0 && !m_Ended) {
    kill(m_Pid, SIGKILL);
    // Collects the killed child, so no zombie stays.
    waitpid(m_Pid, nullptr, 0);
  }
}

void CChildProcess::Signal(int signal) const {
  if (m_Pid > 0 && !m_Ended) kill(m_Pid, signal);
}

bool CChildProcess::Wait(int timeoutMs, int* exitCode) {
  if (m_Pid <= 0) return false;
  for (int waited = 0; !HasEnded() && waited <= timeoutMs; waited += 10) usleep(10000);
  // An end by signal gives false and leaves exitCode alone.
  if (!m_Ended || !WIFEXITED(m_Status)) return false;
  if (exitCode != nullptr) *exitCode = WEXITSTATUS(m_Status);
  return true;
}

std::string CChildProcess::Output() const {
  std::ifstream in(m_OutputFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string CChildProcess::WaitForLine(const std::string& text, int timeoutMs) const {
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    std::istringstream lines(Output());
    std::string line;
    while (std::getline(lines, line))
      if (line.find(text) != std::string::npos) return line;
    usleep(10000);
  }
  return "";
}
