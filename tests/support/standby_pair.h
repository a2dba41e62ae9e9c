#pragma once

#include <string>

namespace pa::test {

// A primary and its synchronous streaming standby of our own, made by scripts/pg in a cluster
// folder of the build (never the shared cluster other suites use: this one gets killed), with one
// demo ERP database. The constructor starts both afresh; the destructor stops whatever still runs.
// One at a time per build folder: a second one waits in its constructor until the first is gone.
class StandbyPair {
public:
  StandbyPair();  // throws std::runtime_error with scripts/pg's output when a step fails
  ~StandbyPair();
  StandbyPair(const StandbyPair&) = delete;
  StandbyPair& operator=(const StandbyPair&) = delete;

  // Both servers, the writable one chosen at connection: what a plant's module is given.
  std::string multiHostConninfo() const;  // user=erp_operador
  std::string primaryAdmin() const;       // superuser on the primary, the pair's database
  std::string standbyAdmin() const;       // superuser on the standby, the pair's database
  const std::string& database() const { return database_; }
  const std::string& standbyPort() const { return standbyPort_; }
  int primaryPort() const { return std::stoi(primaryPort_); }

  void killPrimary();     // an immediate stop: no checkpoint, sessions cut as by a crash
  void promoteStandby();  // returns once the standby accepts writes

private:
  void start();
  std::string run(const std::string& arguments) const;  // scripts/pg's output; throws on failure

  int lock_ = -1;  // held for the pair's life
  std::string database_ = "pa_par";
  std::string primaryPort_;
  std::string standbyPort_;
};

}  // namespace pa::test
