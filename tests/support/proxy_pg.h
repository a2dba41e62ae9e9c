#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pa::test {

// A loopback TCP proxy in front of the test cluster that can lose the reply to a COMMIT: the
// server commits, and the client's session drops before it hears so, which is the "in doubt" case
// a network or a server crash leaves. Relays bytes unchanged; connections through it use neither
// TLS nor GSS encryption, so the statements can be seen.
class ProxyPg {
public:
  explicit ProxyPg(const std::string& conninfo);  // the cluster's connection string
  ~ProxyPg();
  ProxyPg(const ProxyPg&) = delete;
  ProxyPg& operator=(const ProxyPg&) = delete;

  // `conninfo` given to the constructor, through the proxy.
  const std::string& conninfo() const { return conninfo_; }
  // The next COMMIT any client sends reaches the server; once the server answers, the client's
  // connection is closed instead of getting the answer.
  void cortarProximoCommit() { armado_ = true; }
  bool cortou() const { return cortou_; }

private:
  void aceitar();
  void repassar(int cliente);
  int conectarServidor() const;

  std::string host_, porta_;
  std::string conninfo_;
  int escuta_ = -1;
  int acorda_[2] = {-1, -1};  // closed by the destructor: every thread wakes and ends
  std::atomic<bool> armado_{false};
  std::atomic<bool> cortou_{false};
  std::mutex threadsLock_;
  std::vector<std::thread> threads_;
  std::thread aceita_;
};

}  // namespace pa::test
