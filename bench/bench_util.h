#pragma once
// What the benchmark programs share: the database client, the module process's counters read from
// /proc, percentiles, and the loopback socket that plays a controller.

#include <QByteArray>
#include <chrono>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

namespace pa::bench {

using Clock = std::chrono::steady_clock;

struct PgFinish {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgFinish>;

PgConn connectDb(const std::string& conninfo);
// The first column of the first row; "" when there is no row. Throws on an error.
std::string scalar(PGconn* c, const char* sql);
// The same with $1..$n bound as text.
std::string scalar(PGconn* c, const char* sql, const std::vector<std::string>& params);
// A statement whose rows nobody reads (begin, commit, a lock). Throws on an error.
void exec(PGconn* c, const char* sql);

double percentile(std::vector<double> v, double p);
double ms(Clock::duration d);

// Of a running process, from /proc: utime + stime in seconds, resident set in kB, open
// descriptors and threads. Throws when the process is gone.
double cpuSeconds(long pid);
long rssKb(long pid);
int openDescriptors(long pid);
int threads(long pid);

class Socket {
public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

  void send(const QByteArray& bytes);
  // Reads until `size` bytes came or `timeoutMs` passed with nothing; what came. Throws when the
  // peer closed the connection.
  QByteArray receive(qsizetype size, int timeoutMs);
  // Whether a byte is waiting to be read (a peer that answered what it should not have).
  bool readable();

private:
  int fd_;
};

// The module opens its port when the line starts; knocks on 127.0.0.1:port until it answers or
// `timeoutS` is up.
std::unique_ptr<Socket> connectLine(int port, int timeoutS);

}  // namespace pa::bench
