/*
 * Starts the simulator under node with pipes on its stdin and stdout, and turns its output into
 * lines that tests can wait for. The constructor returns only after the LISTENING line has given
 * the port. The reader thread appends to lines_ and waiters search it, both under mutex_, with
 * changed_ signalling each new line and the end of output. kill() stops the child before it joins
 * the reader, which runs until the pipe closes.
 */
#include "plc_sim_process.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

extern char** environ;

namespace opctest {

std::string nodeExecutable() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const auto end = dirs.find(':', start);
    // An empty PATH entry means the current directory: "/usr/bin::/bin" gives "/usr/bin", "." and
    // "/bin".
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (const char* name : {"node", "nodejs"}) {
      const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

PlcSimProcess::PlcSimProcess(const std::vector<std::string>& args, std::chrono::milliseconds startTimeout) {
  const std::string node = nodeExecutable();
  if (node.empty()) throw std::runtime_error("node is not installed (scripts/setup installs it)");
  const std::filesystem::path dir = PLC_SIM_DIR;
  if (!std::filesystem::exists(dir / "node_modules" / "node-opcua"))
    throw std::runtime_error("the simulator's packages are missing: run scripts/setup (npm ci in " + dir.string() + ")");

  char pki[] = "/tmp/plc-sim-test-XXXXXX";
  if (!::mkdtemp(pki)) throw std::runtime_error("mkdtemp failed");
  pki_ = pki;

  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> argv{node, (dir / "plc_sim.js").string(), "--port", "0", "--pki", pki_, "--exit-on-eof", "1"};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, so argv must not change once they are taken.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies, so the child keeps just these two ends. It does not
  // inherit in[1], which is why closing lifeline_ here ends its stdin.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  const int rc = ::posix_spawn(&pid_, node.c_str(), &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(in[0]);
  lifeline_ = in[1];
  if (rc != 0) {
    ::close(out[0]);
    ::close(std::exchange(lifeline_, -1));
    throw std::runtime_error(std::string("cannot start node: ") + std::strerror(rc));
  }
  // The reader can see end of file only because this process has closed its own out[1] above.
  reader_ = std::thread([this, fd = out[0]] { readLoop(fd); });

  const auto listening = waitForLine("LISTENING ", startTimeout);
  if (!listening) {
    // The destructor does not run when a constructor throws, and destroying a still joinable
    // reader_ would terminate the test program.
    kill();
    throw std::runtime_error("the simulator did not start");
  }
  // The prefix is 10 characters long, so "LISTENING 4840" leaves "4840".
  port_ = std::stoi(listening->substr(10));
  url_ = "opc.tcp://127.0.0.1:" + std::to_string(port_);
}

PlcSimProcess::~PlcSimProcess() {
  kill();
  std::error_code ignored;
  if (!pki_.empty()) std::filesystem::remove_all(pki_, ignored);
}

void PlcSimProcess::readLoop(int fd) {
  std::string pending;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t eol;
    // A read may stop in mid-line: "A\nB" stores "A" and keeps "B" in pending until its newline
    // arrives.
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::lock_guard lock(mutex_);
      lines_.push_back(pending.substr(0, eol));
      pending.erase(0, eol + 1);
      changed_.notify_all();
    }
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

std::optional<std::string> PlcSimProcess::waitForLine(const std::string& prefix, std::chrono::milliseconds timeout,
                                                      std::size_t from) {
  std::unique_lock lock(mutex_);
  std::optional<std::string> found;
  // The condition is tested before the first wait, so lines already collected count. They are
  // searched before ended_ is looked at, so a line printed just before the exit is still found.
  changed_.wait_for(lock, timeout, [&] {
    for (std::size_t i = from; i < lines_.size(); ++i) {
      if (lines_[i].rfind(prefix, 0) == 0) {
        found = lines_[i];
        return true;
      }
    }
    return ended_;
  });
  return found;
}

std::vector<std::string> PlcSimProcess::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void PlcSimProcess::signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}

void PlcSimProcess::kill() {
  if (pid_ > 0) {
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
    // With pid_ reset, a second call, such as the destructor's, signals nothing, and signal()
    // cannot hit a process that was later given the same id.
    pid_ = -1;
  }
  if (lifeline_ >= 0) ::close(std::exchange(lifeline_, -1));
  if (reader_.joinable()) reader_.join();
}

}  // namespace opctest
