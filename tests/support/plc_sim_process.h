#pragma once

// The PLC simulator (node equipment/plc_sim/plc_sim.js) as a child process: its stdout lines
// are collected by a reader thread, and a test waits for a line with a bounded wait.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace opctest {

class PlcSimProcess {
 public:
  // Starts `node plc_sim.js --port 0 <args>` and waits for its URL line. Throws on failure.
  explicit PlcSimProcess(const std::vector<std::string>& args,
                         std::chrono::milliseconds startTimeout = std::chrono::seconds(60));
  ~PlcSimProcess();
  PlcSimProcess(const PlcSimProcess&) = delete;
  PlcSimProcess& operator=(const PlcSimProcess&) = delete;

  const std::string& url() const { return url_; }
  int port() const { return port_; }

  // The first line, from line number `from` on, that starts with `prefix`; nothing after the
  // time-out or once the process ended without printing it.
  std::optional<std::string> waitForLine(const std::string& prefix, std::chrono::milliseconds timeout,
                                         std::size_t from = 0);
  std::vector<std::string> lines() const;
  void signal(int sig);
  // Kills the process and waits for it.
  void kill();

 private:
  void readLoop(int fd);

  int pid_ = -1;
  // The simulator's stdin: it ends when this closes, so a test process that dies (a sanitizer's
  // stop) takes it along instead of leaving it holding the test runner's output.
  int lifeline_ = -1;
  std::string pki_;
  std::string url_;
  int port_ = 0;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

// The path of node, or empty.
std::string nodeExecutable();

}  // namespace opctest
