#pragma once

// Start-up and error reporting of the socket library.
class INetSocketLib {
 public:
  virtual ~INetSocketLib() = default;
  virtual bool Startup() = 0;
  virtual void ReportError() = 0;
};

class CNetSocketLib : public INetSocketLib {
 public:
  // Prepares the process for sockets (SIGPIPE ignored); true on success.
  bool Startup() override;
  // Prints the last socket error: "Socket library not initialized!\n" when sockets were used
  // before Startup, else "Socket error, code: %d\n".
  void ReportError() override;
};
