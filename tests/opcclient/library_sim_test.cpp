// libopcclient.so, loaded the way the module loads it (dlopen, symbols by name), against the PLC
// simulator: a node-opcua server, an implementation of the protocol independent of ours.

#include "opcclient/opcclient.h"
#include "plc_sim_process.h"
#include "scripted_opc_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Library {
  void* handle = nullptr;
  OpcConnectFn connect = nullptr;
  OpcAddGroupFn addGroup = nullptr;
  OpcNumberOfItemsFn numberOfItems = nullptr;
  OpcGetItemNameFn itemName = nullptr;
  OpcAddItemFn addItem = nullptr;
  OpcReadItemFn readItem = nullptr;
  OpcConvertFileTimeFn convertFileTime = nullptr;
  OpcWriteItemFn writeItem = nullptr;
  OpcRemoveItemFn removeItem = nullptr;
  OpcRemoveGroupFn removeGroup = nullptr;
  OpcDisconnectFn disconnect = nullptr;
  OpcLastErrorFn lastError = nullptr;

  template <typename F>
  void resolve(F& into, const char* name) {
    into = reinterpret_cast<F>(::dlsym(handle, name));
    if (!into) ADD_FAILURE() << "entry point " << name << " missing";
  }

  Library() {
    handle = ::dlopen(OPCCLIENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      ADD_FAILURE() << ::dlerror();
      return;
    }
    resolve(connect, OPC_ENTRY_CONNECT);
    resolve(addGroup, OPC_ENTRY_ADD_GROUP);
    resolve(numberOfItems, OPC_ENTRY_NUMBER_OF_ITEMS);
    resolve(itemName, OPC_ENTRY_GET_ITEM_NAME);
    resolve(addItem, OPC_ENTRY_ADD_ITEM);
    resolve(readItem, OPC_ENTRY_READ_ITEM);
    resolve(convertFileTime, OPC_ENTRY_CONVERT_FILE_TIME);
    resolve(writeItem, OPC_ENTRY_WRITE_ITEM);
    resolve(removeItem, OPC_ENTRY_REMOVE_ITEM);
    resolve(removeGroup, OPC_ENTRY_REMOVE_GROUP);
    resolve(disconnect, OPC_ENTRY_DISCONNECT);
    resolve(lastError, OPC_ENTRY_LAST_ERROR);
  }
  ~Library() {
    if (handle) ::dlclose(handle);
  }

  std::string error() const {
    char buf[512];
    lastError(buf, sizeof buf);
    return buf;
  }
};

Library& lib() {
  static Library l;
  return l;
}

// A variant holding text, as the module builds it for a write.
struct TextVariant {
  OpcVariant v{};
  explicit TextVariant(const std::string& ascii) {
    std::u16string units(ascii.begin(), ascii.end());
    v.vt = OPC_VT_BSTR;
    v.u.bstrVal = OpcSysAllocStringLen(reinterpret_cast<const uint16_t*>(units.data()),
                                       static_cast<uint32_t>(units.size()));
  }
  ~TextVariant() { OpcVariantClear(&v); }
};

struct Read {
  int32_t result = 0;
  OpcVariant value{};
  uint64_t fileTime = 0;
  int32_t quality = -1;
  ~Read() { OpcVariantClear(&value); }
};

struct Line {
  int32_t connection = -1;
  int32_t group = -1;
  int32_t dsr = -1;
  int32_t dtr = -1;
  int32_t data[32] = {};
};

class LibrarySimTest : public ::testing::Test {
 protected:
  // Calls take milliseconds, but a loaded machine may keep the node server busy for seconds.
  void SetUp() override { ::setenv("OPCCLIENT_TIMEOUT_MS", "10000", 1); }

  void startSim(std::vector<std::string> args = {"--generate", "3", "--delay", "50"}) {
    sim_ = std::make_unique<opctest::PlcSimProcess>(args);
    // The server's first session costs it the most; it is not what these tests measure.
    const int32_t warmUp = lib().connect("", sim_->url().c_str(), -1);
    ASSERT_GT(warmUp, 0) << lib().error();
    lib().disconnect(warmUp);
  }

  Line openLine() {
    Line line;
    line.connection = lib().connect("", sim_->url().c_str(), -1);
    EXPECT_GT(line.connection, 0) << lib().error();
    int32_t rate = 0;
    float deadband = 0;
    line.group = lib().addGroup(line.connection, "", &rate, &deadband);
    EXPECT_GT(line.group, 0) << lib().error();
    line.dsr = lib().addItem(line.connection, line.group, "ns=2;s=Line1.DSR");
    line.dtr = lib().addItem(line.connection, line.group, "ns=2;s=Line1.DTR");
    EXPECT_GT(line.dsr, 0) << lib().error();
    EXPECT_GT(line.dtr, 0) << lib().error();
    for (int i = 0; i < 32; ++i) {
      line.data[i] = lib().addItem(line.connection, line.group, ("ns=2;s=Line1.Data[" + std::to_string(i) + "]").c_str());
      EXPECT_GT(line.data[i], 0) << lib().error();
    }
    return line;
  }

  void read(const Line& line, int32_t item, Read& r) {
    r.result = lib().readItem(line.connection, line.group, item, &r.value, &r.fileTime, &r.quality);
  }

  // Polls the cached flag the way the module's DTR wait does, with a bounded wait.
  bool waitForFlag(const Line& line, int32_t item, int16_t wanted, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      Read r;
      read(line, item, r);
      if (r.result == 0 && r.value.vt == OPC_VT_I2 && r.value.u.iVal == wanted) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::string readCharacters(const Line& line) {
    std::string text;
    for (int i = 0; i < 32; ++i) {
      Read r;
      read(line, line.data[i], r);
      EXPECT_EQ(r.result, 0) << lib().error();
      EXPECT_EQ(r.quality, OPC_QUALITY_GOOD);
      if (r.value.vt == OPC_VT_UI1) text += static_cast<char>(r.value.u.bVal);
      else EXPECT_EQ(r.value.vt, OPC_VT_EMPTY) << "tag " << i;
    }
    return text;
  }

  int32_t write(const Line& line, int32_t item, const std::string& text) {
    TextVariant v(text);
    return lib().writeItem(line.connection, line.group, item, &v.v, 0);
  }

  std::unique_ptr<opctest::PlcSimProcess> sim_;
};

TEST_F(LibrarySimTest, BrowsesTheLineTagsAndRegistersOnlyTagsTheServerHas) {
  startSim();
  const int32_t c = lib().connect("", sim_->url().c_str(), -1);
  ASSERT_GT(c, 0) << lib().error();

  const int32_t n = lib().numberOfItems(c);
  ASSERT_EQ(n, 34) << lib().error();
  std::vector<std::string> names;
  for (int32_t i = 0; i < n; ++i) {
    char buf[100];
    ASSERT_EQ(lib().itemName(c, i, buf, sizeof buf), 0) << lib().error();
    names.push_back(buf);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "ns=2;s=Line1.DSR"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "ns=2;s=Line1.DTR"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "ns=2;s=Line1.Data[31]"), names.end());

  // A short buffer gets the name cut and terminated; an index out of range gets "" and -1.
  char small[8] = "xxxxxxx";
  ASSERT_EQ(lib().itemName(c, 0, small, 5), 0);
  EXPECT_EQ(std::string(small), names[0].substr(0, 4));
  char none[8] = "xxxxxxx";
  EXPECT_EQ(lib().itemName(c, n, none, sizeof none), -1);
  EXPECT_STREQ(none, "");

  int32_t rate = 0;
  float deadband = 0;
  const int32_t g = lib().addGroup(c, "", &rate, &deadband);
  ASSERT_GT(g, 0) << lib().error();
  EXPECT_GT(rate, 0);  // what the server granted
  EXPECT_EQ(lib().addItem(c, g, "ns=2;s=Line1.Nothing"), -1);
  EXPECT_NE(lib().error().find("Line1.Nothing"), std::string::npos);
  EXPECT_EQ(lib().addItem(c, g, "not a node id"), -1);
  EXPECT_EQ(lib().addItem(c, g + 7, "ns=2;s=Line1.DSR"), -1);  // unknown group
  const int32_t dsr = lib().addItem(c, g, "ns=2;s=Line1.DSR");
  ASSERT_GT(dsr, 0);

  OpcVariant v{};
  uint64_t ft = 0;
  int32_t q = 0;
  ASSERT_EQ(lib().readItem(c, g, dsr, &v, &ft, &q), 0) << lib().error();
  EXPECT_EQ(v.vt, OPC_VT_I2);
  EXPECT_EQ(v.u.iVal, 0);
  EXPECT_EQ(q, OPC_QUALITY_GOOD);
  EXPECT_GT(ft, 0u);
  double date = 0;
  ASSERT_EQ(lib().convertFileTime(&ft, &date), 0);
  EXPECT_GT(date, 46000.0);  // some day after 2025

  EXPECT_EQ(lib().removeItem(c, g, dsr), 0) << lib().error();
  EXPECT_EQ(lib().readItem(c, g, dsr, &v, &ft, &q), -1);  // the handle is gone
  EXPECT_EQ(lib().removeGroup(c, g), 0) << lib().error();
  EXPECT_EQ(lib().disconnect(c), 0);
  EXPECT_EQ(lib().numberOfItems(c), -1);  // so is the connection
  EXPECT_EQ(lib().disconnect(c), -1);
}

TEST_F(LibrarySimTest, PlaysTheHandshakeWithThePlcInOrder) {
  startSim({"--generate", "2", "--products", "1234", "--prelabels", "101,102", "--delay", "50"});
  const Line line = openLine();

  std::string previous;
  for (int box = 0; box < 2; ++box) {
    const std::size_t from = sim_->lines().size();
    ASSERT_EQ(write(line, line.dsr, "1"), 0) << lib().error();
    ASSERT_TRUE(waitForFlag(line, line.dtr, 1, 15s)) << "DTR never rose";
    const std::string reading = readCharacters(line);
    const std::string expected = std::string("000001234") + (box == 0 ? "0000000101" : "0000000102") + "00101%12345g";
    EXPECT_EQ(reading, expected);
    EXPECT_NE(reading, previous);
    previous = reading;
    ASSERT_EQ(write(line, line.dsr, "0"), 0) << lib().error();
    ASSERT_EQ(write(line, line.dtr, "0"), 0) << lib().error();
    // The written value is what the next read sees, before any report from the server.
    Read r;
    read(line, line.dtr, r);
    EXPECT_EQ(r.value.u.iVal, 0);
    ASSERT_TRUE(sim_->waitForLine("TAKEN " + std::to_string(box + 1), 15s, from));

    // The simulator saw the steps in the handshake's order.
    std::vector<std::string> steps;
    for (const auto& l : sim_->lines()) steps.push_back(l);
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(from));
    const std::vector<std::string> want{"DSR=1", "DATA " + expected, "DTR=1", "DSR=0", "DTR=0",
                                        "TAKEN " + std::to_string(box + 1)};
    // Only the handshake steps: the OPC UA package may print warnings of its own in between.
    std::vector<std::string> got;
    for (const auto& s : steps)
      for (const char* passo : {"DSR=", "DTR=", "DATA ", "TAKEN "})
        if (s.rfind(passo, 0) == 0) got.push_back(s);
    EXPECT_EQ(got, want);
  }

  // A value that does not fit the tag's type is refused before it reaches the server.
  EXPECT_EQ(write(line, line.dsr, "abc"), -1);
  EXPECT_EQ(write(line, line.dsr, "70000"), -1);
  EXPECT_EQ(lib().disconnect(line.connection), 0);
}

TEST_F(LibrarySimTest, ShortReadingLeavesTheLaterTagsEmpty) {
  char path[] = "/tmp/plc-readings-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string content = "# a comment\n001\n";
  ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fd);
  startSim({"--file", path, "--delay", "20"});
  const Line line = openLine();
  ASSERT_EQ(write(line, line.dsr, "1"), 0);
  ASSERT_TRUE(waitForFlag(line, line.dtr, 1, 15s));
  EXPECT_EQ(readCharacters(line), "001");
  lib().disconnect(line.connection);
  ::unlink(path);
}

TEST_F(LibrarySimTest, ServerThatDiesMakesEveryLaterCallFailWithoutHanging) {
  startSim();
  const Line line = openLine();
  Read before;
  read(line, line.dtr, before);
  ASSERT_EQ(before.result, 0);

  sim_->signal(SIGKILL);
  const auto start = Clock::now();
  // The closed socket tells at once (no time-out needed), and from then on every call fails at
  // once.
  int32_t result = 0;
  while (result == 0 && Clock::now() - start < 10s) {
    result = write(line, line.dsr, "1");
    if (result == 0) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(result, -1);
  EXPECT_LT(Clock::now() - start, 3s);
  Read after;
  read(line, line.dtr, after);
  EXPECT_EQ(after.result, -1);
  EXPECT_EQ(after.value.vt, OPC_VT_EMPTY);
  EXPECT_EQ(after.quality, OPC_QUALITY_BAD);
  EXPECT_EQ(lib().addItem(line.connection, line.group, "ns=2;s=Line1.DSR"), -1);
  // The teardown still frees everything.
  EXPECT_EQ(lib().removeItem(line.connection, line.group, line.dsr), -1);
  EXPECT_EQ(lib().removeGroup(line.connection, line.group), -1);
  EXPECT_EQ(lib().disconnect(line.connection), 0);
}

TEST_F(LibrarySimTest, FrozenServerTimesOutInsteadOfHanging) {
  // The connection keeps the suite's generous time-out (10 s): a loaded machine must not fail
  // the set-up, and the point here is that the calls end, not how soon.
  startSim();
  const Line line = openLine();
  sim_->signal(SIGSTOP);
  // Reads answer from the cache only while the subscription is heard from (keep-alives about
  // every half second); then they go to the server and time out.
  const auto start = Clock::now();
  int32_t result = 0;
  while (result == 0 && Clock::now() - start < 30s) {
    Read r;
    read(line, line.dtr, r);
    result = r.result;
    if (result == 0) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(result, -1);
  EXPECT_LT(Clock::now() - start, 20s);
  EXPECT_NE(lib().error().find("in time"), std::string::npos) << lib().error();
  // Once a call timed out, the connection is known dead: the next calls fail at once.
  const auto writeStart = Clock::now();
  EXPECT_EQ(write(line, line.dsr, "1"), -1);
  EXPECT_LT(Clock::now() - writeStart, 500ms);
  const auto disconnectStart = Clock::now();
  EXPECT_EQ(lib().disconnect(line.connection), 0);
  EXPECT_LT(Clock::now() - disconnectStart, 2s);
  sim_->signal(SIGCONT);
}

TEST_F(LibrarySimTest, ChannelIsRenewedWhileTheLineIdles) {
  // The server's tokens last 4 s (it refuses an expired one); the line only reads its cache for
  // 6 s, then runs a box: the client must have renewed the channel on its own.
  startSim({"--generate", "1", "--delay", "5", "--token-lifetime", "4000"});
  const Line line = openLine();
  const auto start = Clock::now();
  int failures = 0;
  while (Clock::now() - start < 6s) {
    Read r;
    read(line, line.dtr, r);
    if (r.result != 0 || r.quality != OPC_QUALITY_GOOD) ++failures;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(failures, 0) << lib().error();
  int tokens = 0;
  for (const auto& l : sim_->lines())
    if (l.rfind("CHANNEL ", 0) == 0) ++tokens;
  EXPECT_GE(tokens, 2) << "the channel was never renewed";
  ASSERT_EQ(write(line, line.dsr, "1"), 0) << lib().error();
  EXPECT_TRUE(waitForFlag(line, line.dtr, 1, 15s));
  EXPECT_EQ(readCharacters(line).size(), 31u);
  EXPECT_EQ(lib().disconnect(line.connection), 0);
}

TEST_F(LibrarySimTest, TwoThreadsShareOneConnection) {
  startSim({"--generate", "1", "--passes", "0", "--delay", "5"});
  const Line line = openLine();
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> failures{0};
  std::thread reader([&] {
    while (!stop) {
      Read r;
      read(line, line.dtr, r);
      if (r.result != 0) ++failures;
      ++reads;
    }
  });
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(write(line, line.dsr, "1"), 0) << lib().error();
    ASSERT_TRUE(waitForFlag(line, line.dtr, 1, 15s));
    ASSERT_EQ(write(line, line.dsr, "0"), 0);
    ASSERT_EQ(write(line, line.dtr, "0"), 0);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(lib().disconnect(line.connection), 0);
}

TEST(LibraryConnect, FailsQuicklyWhereNoServerAnswers) {
  ::setenv("OPCCLIENT_TIMEOUT_MS", "1000", 1);
  // A port nothing listens on: refused at once.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string closedUrl = "opc.tcp://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  const auto start = Clock::now();
  EXPECT_EQ(lib().connect("", closedUrl.c_str(), -1), -1);
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_NE(lib().error().find("127.0.0.1"), std::string::npos) << lib().error();

  // A port that accepts but never answers Hello: one time-out, no hang.
  ASSERT_EQ(::listen(probe, 1), 0);
  const auto silentStart = Clock::now();
  EXPECT_EQ(lib().connect("", closedUrl.c_str(), -1), -1);
  EXPECT_LT(Clock::now() - silentStart, 3s);
  ::close(probe);

  for (const char* bad : {"", "127.0.0.1:4840", "http://127.0.0.1:4840", "opc.tcp://:4840", "opc.tcp://host:99999",
                          "opc.tcp://[::1"}) {
    EXPECT_EQ(lib().connect("", bad, -1), -1) << bad;
  }
  EXPECT_EQ(lib().connect("", nullptr, -1), -1);
  // Calls on handles that were never given out fail without harm.
  OpcVariant v{};
  uint64_t ft = 1;
  int32_t q = 1;
  EXPECT_EQ(lib().readItem(12345, 1, 1, &v, &ft, &q), -1);
  EXPECT_EQ(q, OPC_QUALITY_BAD);
  EXPECT_EQ(lib().readItem(12345, 1, 1, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(lib().writeItem(12345, 1, 1, nullptr, 0), -1);
  EXPECT_EQ(lib().addGroup(12345, "", nullptr, nullptr), -1);
  EXPECT_EQ(lib().convertFileTime(nullptr, nullptr), -1);
}

// A server that floods pieces of answers under request ids it never got: the client stops at its
// caps, the connect fails with that reason (well before its time-out), and the connection is
// dropped instead of memory growing for as long as the server keeps sending.
TEST(LibraryHostileServer, FloodOfAnswerPiecesFailsTheCallAndDropsTheConnection) {
  ::setenv("OPCCLIENT_TIMEOUT_MS", "10000", 1);
  opctest::ScriptedOpcServer::Script script;
  script.floodChunks = 2048;  // 64 MB if nothing stops it
  opctest::ScriptedOpcServer server(script);
  EXPECT_EQ(lib().connect("", server.url().c_str(), -1), -1);
  EXPECT_NE(lib().error().find("answers in pieces"), std::string::npos) << lib().error();
  ASSERT_TRUE(server.waitForClientGone(30s));
  EXPECT_LT(server.floodChunksSent(), script.floodChunks);
}

// Every step of the handshake answers within the call time-out, but together they take longer:
// the connect as a whole gives up at its time-out, with that reason.
TEST(LibraryHostileServer, SlowHandshakeIsBoundAsAWhole) {
  const auto timeout = 3000ms;
  const auto stepDelay = 1200ms;  // Hello, channel and session together: past the time-out
  ::setenv("OPCCLIENT_TIMEOUT_MS", std::to_string(timeout.count()).c_str(), 1);
  opctest::ScriptedOpcServer::Script script;
  script.stepDelay = stepDelay;
  opctest::ScriptedOpcServer server(script);
  const auto start = Clock::now();
  const int32_t c = lib().connect("", server.url().c_str(), -1);
  const auto elapsed = Clock::now() - start;
  if (c > 0) lib().disconnect(c);
  EXPECT_EQ(c, -1);
  EXPECT_NE(lib().error().find("in time"), std::string::npos) << lib().error();
  EXPECT_FALSE(server.waitForSession(0ms));
  // Generous for a loaded machine; each step waiting its own time-out would take 4 steps' delay.
  EXPECT_LT(elapsed, timeout + 2 * stepDelay);
  ASSERT_TRUE(server.waitForClientGone(30s));
}

// The same server answering at once: the scripted handshake is a real one.
TEST(LibraryHostileServer, PromptHandshakeConnects) {
  ::setenv("OPCCLIENT_TIMEOUT_MS", "10000", 1);
  opctest::ScriptedOpcServer server({});
  const int32_t c = lib().connect("", server.url().c_str(), -1);
  ASSERT_GT(c, 0) << lib().error();
  EXPECT_TRUE(server.waitForSession(30s));
  EXPECT_EQ(lib().disconnect(c), 0);
  EXPECT_TRUE(server.waitForClientGone(30s));
}

}  // namespace
