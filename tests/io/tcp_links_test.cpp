// The TCP links against real loopback peers: framing across reads, answers per connection,
// a full queue that slows the peer down instead of dropping, and drops reported in order.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "io/io_thread.h"
#include "io/tcp_client_link.h"
#include "io/tcp_server_link.h"
#include "qt_app.h"

using namespace pa::io;

namespace {

// Upper bound for a wait, in milliseconds; the waits return as soon as their condition holds, so a
// passing run does not spend it.
constexpr int kLimiteMs = 10000;

LinkSettings ajustes(int quietMs, qsizetype maxMessageSize, std::size_t queueCapacity) {
  LinkSettings s;
  s.quietMs = quietMs;
  s.maxMessageSize = maxMessageSize;
  s.queueCapacity = queueCapacity;
  return s;
}

// Returns 0 while there is no ';', otherwise the message length with the ';' included: "b1;b2"
// gives 3 and leaves "b2" for later bytes.
qsizetype fimPontoEVirgula(QByteArrayView b) {
  const qsizetype i = b.indexOf(';');
  return i < 0 ? 0 : i + 1;
}

// The reading worker's side: takes what the link hands over on its own thread, and answers
// each message on its connection when asked to.
class Consumidor {
 public:
  // The thread starts in the constructor's body, when the members it uses are already initialised.
  // The link is held by reference and must outlive this object.
  explicit Consumidor(ConveyorLink& link, bool responde = false) : link_(link) {
    thread_ = std::thread([this, responde] {
      while (auto r = link_.next([this] { return parar_.load(); })) {
        // The answer is handed to the link before the message is recorded, so a message seen in
        // quantos() has already been answered. It is also done outside the lock, which guards
        // nothing but the list.
        if (responde && r->kind == Received::Kind::Message) link_.answer(r->connection, "ok:" + r->bytes);
        std::lock_guard lock(mutex_);
        recebidos_.push_back(*r);
      }
    });
  }
  // The order matters: the flag is set first, wake() then makes a blocked next() look at it, and
  // join() ends the use of the link and the list before they can go away. Without the wake, the
  // join could wait forever on an idle link.
  ~Consumidor() {
    parar_ = true;
    link_.wake();
    thread_.join();
  }
  // Returns a copy taken under the lock, so a test can index it while the worker goes on
  // appending.
  std::vector<Received> recebidos() const {
    std::lock_guard lock(mutex_);
    return recebidos_;
  }
  std::size_t quantos() const { return recebidos().size(); }

 private:
  ConveyorLink& link_;
  std::atomic<bool> parar_{false};
  mutable std::mutex mutex_;
  std::vector<Received> recebidos_;
  std::thread thread_;
};

// Waits without the caller's event loop. The system completes the handshake for a listening port,
// so this can return before the link has accepted the client. The check is an EXPECT because
// ASSERT macros cannot be used in a function that returns a value.
std::unique_ptr<QTcpSocket> conectar(quint16 porta) {
  auto s = std::make_unique<QTcpSocket>();
  s->connectToHost(QStringLiteral("127.0.0.1"), porta);
  EXPECT_TRUE(s->waitForConnected(kLimiteMs));
  return s;
}

void enviar(QTcpSocket& s, const QByteArray& bytes) {
  s.write(bytes);
  // Writes what the socket takes right now without needing an event loop; anything left over goes
  // out when events are next processed.
  s.flush();
}

// Gives each test an open server link on the main thread, which therefore does its work while the
// test runs events, as in qWaitFor.
class TcpServerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pa::test::qtApp();
    link = std::make_unique<TcpServerLink>(fimPontoEVirgula, configuracao, ConveyorLink::Observer{});
    QString erro;
    // Port 0 lets the system choose a free one; tests read it back with port().
    ASSERT_TRUE(link->open(0, &erro)) << erro.toStdString();
  }
  LinkSettings configuracao = ajustes(200, 32, 1024);
  std::unique_ptr<TcpServerLink> link;
};

}  // namespace

TEST_F(TcpServerLinkTest, SplitAndJoinedMessagesAreFramedPerConnectionAndAnsweredOnTheirOwn) {
  Consumidor consumidor(*link, true);
  auto a = conectar(link->port());
  auto b = conectar(link->port());
  QByteArray respostasA, respostasB;
  // Replies are appended because two answers may arrive in one read or in several.
  QObject::connect(a.get(), &QTcpSocket::readyRead, [&] { respostasA += a->readAll(); });
  QObject::connect(b.get(), &QTcpSocket::readyRead, [&] { respostasB += b->readAll(); });
  // Interleaved halves from two controllers must not mix; joined messages come apart.
  enviar(*a, "a1-first");
  enviar(*b, "b1;b2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return consumidor.quantos() == 1; }, kLimiteMs));  // b has been read
  enviar(*a, "-half;a2;");
  enviar(*b, ";");
  // The second halves complete "a1-first-half;" and "b2;", and "a2;" arrives whole: three more
  // after "b1;".
  ASSERT_TRUE(QTest::qWaitFor([&] { return consumidor.quantos() == 4; }, kLimiteMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return respostasA == "ok:a1-first-half;ok:a2;" && respostasB == "ok:b1;ok:b2;"; },
                              kLimiteMs))
      << respostasA.toStdString() << " | " << respostasB.toStdString();
}

TEST_F(TcpServerLinkTest, AFullQueuePausesThePeerAndLosesNothing) {
  configuracao.queueCapacity = 2;
  // SetUp has already opened a link with the default capacity, so the smaller one needs a new
  // link, opened on a new port.
  link = std::make_unique<TcpServerLink>(fimPontoEVirgula, configuracao, ConveyorLink::Observer{});
  ASSERT_TRUE(link->open(0, nullptr));
  auto c = conectar(link->port());
  QByteArray tudo;
  for (int i = 0; i < 200; ++i) tudo += QByteArray::number(i) + ';';
  enviar(*c, tudo);
  // No worker yet: the queue fills and the link holds the rest back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return link->waiting() == 2; }, kLimiteMs));
  // From here each take can make room, and the link has to resume reading by itself for all 200 to
  // arrive. The loop below then checks that the pause changed neither content nor order.
  Consumidor consumidor(*link);
  ASSERT_TRUE(QTest::qWaitFor([&] { return consumidor.quantos() == 200; }, kLimiteMs)) << consumidor.quantos();
  const auto r = consumidor.recebidos();
  for (int i = 0; i < 200; ++i) EXPECT_EQ(r[i].bytes, QByteArray::number(i) + ';') << i;
}

TEST_F(TcpServerLinkTest, PartialAndOversizedMessagesStillArriveOnce) {
  std::atomic<int> descartesEncerrados{0};
  // The end of a discard produces no message, so the test recognises it by the beginning of the
  // link's log text.
  link = std::make_unique<TcpServerLink>(fimPontoEVirgula, configuracao, ConveyorLink::Observer{[&](const QString& m) {
    if (m.startsWith(QStringLiteral("Fim do descarte"))) ++descartesEncerrados;
  }, {}});
  ASSERT_TRUE(link->open(0, nullptr));
  Consumidor consumidor(*link);
  auto c = conectar(link->port());
  enviar(*c, QByteArray(1 << 20, '9'));  // a megabyte without an end: cut once
  ASSERT_TRUE(QTest::qWaitFor([&] { return consumidor.quantos() == 1; }, kLimiteMs));
  // Sending the tail earlier would let the discard swallow it. Of the 1048576 bytes only the first
  // 32 come through, as the cut message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return descartesEncerrados == 1; }, kLimiteMs));  // the quiet time ended it
  enviar(*c, "tail-without-end");
  ASSERT_TRUE(QTest::qWaitFor([&] { return consumidor.quantos() == 2; }, kLimiteMs));
  enviar(*c, "left-when-closing");
  c->disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return consumidor.quantos() == 3; }, kLimiteMs));
  const auto r = consumidor.recebidos();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].truncated);
  EXPECT_EQ(r[0].bytes, QByteArray(32, '9'));
  EXPECT_EQ(r[1].bytes, "tail-without-end");
  EXPECT_EQ(r[2].bytes, "left-when-closing");
  for (const auto& x : r) EXPECT_EQ(x.kind, Received::Kind::Message);  // a client leaving is no drop
  // Only what the protocol's rule ended is a whole message; the rest was taken at a silence.
  EXPECT_FALSE(r[0].atSilence);
  // The flag marks a message taken without its ';', after the 200 ms of quiet or when the client
  // left. The cut message above was ended by its size, so it does not carry it.
  EXPECT_TRUE(r[1].atSilence);
  EXPECT_TRUE(r[2].atSilence);
}

TEST(TcpServerLinkOnItsThreadTest, AMessageIsSupersededOnlyByANewerOneOnItsOwnConnection) {
  pa::test::qtApp();
  // Read on a thread of its own, while this thread, the window's, runs no event loop at all.
  IoThread io;
  auto* link = io.adopt(new TcpServerLink(fimPontoEVirgula, ajustes(200, 32, 1024), ConveyorLink::Observer{}));
  // The link lives on io's thread, so it is opened there and call() brings the result back; 0
  // stands for a failed open.
  const quint16 porta = io.call([&] { return link->open(0, nullptr) ? link->port() : quint16(0); });
  ASSERT_NE(porta, 0);
  {
    QTcpSocket a, b;
    for (QTcpSocket* s : {&a, &b}) {
      s->connectToHost(QStringLiteral("127.0.0.1"), porta);
      ASSERT_TRUE(s->waitForConnected(kLimiteMs));
    }
    // Blocks this thread until a message arrives, since its stop function never returns true.
    const auto proxima = [&] { return link->next([] { return false; }); };
    enviar(a, "a1;");
    const auto a1 = proxima();
    ASSERT_TRUE(a1);
    enviar(b, "b1;");
    const auto b1 = proxima();
    ASSERT_TRUE(b1);
    EXPECT_FALSE(a1->place.superseded());  // another connection's message is not newer than it
    enviar(a, "a2;");
    const auto a2 = proxima();
    ASSERT_TRUE(a2);
    // The copy taken earlier sees the change: a1 was current until a2 arrived on the same
    // connection, while b1 stays current because b sent nothing more.
    EXPECT_TRUE(a1->place.superseded());
    EXPECT_FALSE(a2->place.superseded());
    EXPECT_FALSE(b1->place.superseded());
    // Answered from this thread, written on the link's.
    link->answer(a2->connection, "ok");
    // With no event loop on this thread, the blocking wait is what makes the client socket read.
    ASSERT_TRUE(a.waitForReadyRead(kLimiteMs));
    EXPECT_EQ(a.readAll(), "ok");
  }
  // The link is destroyed on the thread it works on, after the inner block has closed both clients
  // and while io is still running.
  io.call([link] { delete link; });
}

TEST_F(TcpServerLinkTest, CloseFromAnotherThreadDropsClientsAndStopsListening) {
  auto c = conectar(link->port());
  // The client may be connected before the link has accepted it; waiting for the count makes sure
  // there is a client to drop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return link->clientCount() == 1; }, kLimiteMs));
  // join() blocks the main thread, where this link lives, so close() must return without waiting
  // for that thread to process events.
  std::thread([&] { link->close(); }).join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c->state() == QAbstractSocket::UnconnectedState; }, kLimiteMs));
  EXPECT_FALSE(link->isListening());
}

TEST(TcpClientLinkTest, ADropReachesTheWorkerAfterTheMessagesBeforeItAndTheObserverAtOnce) {
  pa::test::qtApp();
  QTcpServer controlador;
  ASSERT_TRUE(controlador.listen(QHostAddress::LocalHost, 0));
  QStringList quedas;
  TcpClientLink link(fimPontoEVirgula, ajustes(200, 64, 16),
                     ConveyorLink::Observer{{}, [&](const QString& m) { quedas << m; }});
  link.open(QStringLiteral("127.0.0.1"), controlador.serverPort());
  ASSERT_TRUE(link.waitConnected(kLimiteMs));
  ASSERT_TRUE(controlador.waitForNewConnection(kLimiteMs));
  // The server object owns this socket, so the test does not delete it.
  QTcpSocket* s = controlador.nextPendingConnection();
  Consumidor consumidor(link);
  enviar(*s, "m1;m2;partial");
  s->disconnectFromHost();
  // Four entries: the two whole messages, the unfinished "partial" that the disconnection
  // released, and the loss last.
  ASSERT_TRUE(QTest::qWaitFor([&] { return consumidor.quantos() == 4; }, kLimiteMs));
  const auto r = consumidor.recebidos();
  EXPECT_EQ(r[0].bytes, "m1;");
  EXPECT_EQ(r[2].bytes, "partial");
  EXPECT_EQ(r[3].kind, Received::Kind::LinkLost);
  EXPECT_EQ(quedas.size(), 1);
}

TEST(TcpClientLinkTest, ARefusedConnectionIsADropAndACloseIsNot) {
  pa::test::qtApp();
  quint16 fechada;
  {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    // Once this server is destroyed nothing listens on its port, so connecting to it is refused.
    fechada = s.serverPort();
  }
  TcpClientLink link(fimPontoEVirgula, LinkSettings{}, ConveyorLink::Observer{});
  link.open(QStringLiteral("127.0.0.1"), fechada);
  EXPECT_FALSE(link.waitConnected(2000));
  std::optional<Received> r;
  // The stop function is already true, so each next() is a poll; qWaitFor repeats it, running
  // events in between, until the loss is queued.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (r = link.next([] { return true; })).has_value(); }, kLimiteMs));
  EXPECT_EQ(r->kind, Received::Kind::LinkLost);

  QTcpServer controlador;
  ASSERT_TRUE(controlador.listen(QHostAddress::LocalHost, 0));
  // The same link is opened again after the failed attempt, this time towards a live server.
  link.open(QStringLiteral("127.0.0.1"), controlador.serverPort());
  ASSERT_TRUE(link.waitConnected(kLimiteMs));
  link.close();
  // The close runs here at once; whatever it caused is already posted.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  // An empty result means that the link's own close() queued no loss for the worker, unlike the
  // refusal above.
  EXPECT_FALSE(link.next([] { return true; }));
}
