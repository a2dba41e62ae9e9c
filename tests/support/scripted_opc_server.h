#pragma once

// A PLC tag server that misbehaves on purpose, for what the simulator cannot do: it speaks just
// enough OPC UA binary (Hello, OpenSecureChannel, CreateSession, ActivateSession, CloseSession)
// on 127.0.0.1, answers each step after a delay, or floods the client with pieces of answers
// under request ids it never got. One client connection at a time; a stop (the destructor)
// ends every wait of its thread at once.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace opctest {

class ScriptedOpcServer {
 public:
  struct Script {
    std::chrono::milliseconds stepDelay{0};  // before each answer
    bool holdAnswers = false;                 // no answer at all until release()
    // Instead of answering OpenSecureChannel: this many intermediate chunks of `floodChunkBytes`
    // each, every one under a new request id, and no answer.
    std::size_t floodChunks = 0;
    std::size_t floodChunkBytes = 32 * 1024;
  };

  explicit ScriptedOpcServer(Script script);
  ~ScriptedOpcServer();
  ScriptedOpcServer(const ScriptedOpcServer&) = delete;
  ScriptedOpcServer& operator=(const ScriptedOpcServer&) = delete;

  std::string url() const;
  // Lets a server that holds its answers give them, from now on.
  void release();
  // Waits (bounded) until the client closed its connection; true when it did.
  bool waitForClientGone(std::chrono::milliseconds timeout);
  // Waits (bounded) until a session was activated; true when one was.
  bool waitForSession(std::chrono::milliseconds timeout);
  // How many flood chunks went out before the client stopped reading or closed.
  std::size_t floodChunksSent() const;

 private:
  void run();
  bool serve(int fd);
  bool pause();  // the delay before an answer; false when stopped meanwhile

  const Script script_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int releasePipe_[2] = {-1, -1};  // readable once released
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool clientGone_ = false;
  bool sessionActive_ = false;
  std::size_t floodSent_ = 0;
};

}  // namespace opctest
