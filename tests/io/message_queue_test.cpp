/*
 * Checks the bounded queue that passes received messages and link losses from a link to a worker.
 * push() reports a refusal by returning false, and take() blocks until there is an entry or its
 * stop function returns true, in which case the result is empty. A producer that was refused
 * learns through the onSpace callback that it may try again.
 */
#include "io/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace pa::io;
using namespace std::chrono_literals;

namespace {

Received mensagem(const char* bytes) {
  Received r;
  r.bytes = bytes;
  return r;
}

Received queda() {
  Received r;
  r.kind = Received::Kind::LinkLost;
  r.reason = QStringLiteral("caiu");
  return r;
}

}  // namespace

TEST(MessageQueue, KeepsOrderRefusesPastCapacityAndSaysWhenThereIsRoomAgain) {
  MessageQueue fila(2);
  std::atomic<int> avisos{0};
  fila.onSpace([&] { ++avisos; });
  const auto nunca = [] { return false; };
  EXPECT_TRUE(fila.push(mensagem("a")));
  EXPECT_TRUE(fila.push(mensagem("b")));
  EXPECT_FALSE(fila.push(mensagem("c")));
  EXPECT_TRUE(fila.push(queda()));  // the end of a link is never refused
  EXPECT_EQ(fila.take(nunca)->bytes, "a");
  EXPECT_EQ(avisos, 1);
  // "b" and the loss are still queued, yet "c" fits in a capacity of 2: the loss takes no
  // message's place.
  EXPECT_TRUE(fila.push(mensagem("c")));
  EXPECT_EQ(fila.take(nunca)->bytes, "b");
  EXPECT_EQ(fila.take(nunca)->kind, Received::Kind::LinkLost);
  EXPECT_EQ(fila.take(nunca)->bytes, "c");
  EXPECT_EQ(avisos, 1);  // only a take from a queue that had refused calls back
}

TEST(MessageQueue, TakeBlocksUntilAPushOrAStop) {
  MessageQueue fila(4);
  std::atomic<bool> parar{false};
  auto tomado = std::async(std::launch::async, [&] { return fila.take([&] { return parar.load(); }); });
  EXPECT_EQ(tomado.wait_for(50ms), std::future_status::timeout);
  fila.push(mensagem("box"));
  ASSERT_EQ(tomado.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(tomado.get()->bytes, "box");

  auto parado = std::async(std::launch::async, [&] { return fila.take([&] { return parar.load(); }); });
  EXPECT_EQ(parado.wait_for(50ms), std::future_status::timeout);
  // The flag must be set before wake(), because the woken take() decides by calling the stop
  // function again.
  parar = true;
  fila.wake();
  ASSERT_EQ(parado.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(parado.get());
}

// Entries come before the stop function, so one that returns true turns take() into a poll that
// never blocks.
TEST(MessageQueue, AMessageAlreadyThereIsTakenEvenAfterAStop) {
  MessageQueue fila(4);
  fila.push(mensagem("late"));
  const auto r = fila.take([] { return true; });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->bytes, "late");
  EXPECT_FALSE(fila.take([] { return true; }));
}
