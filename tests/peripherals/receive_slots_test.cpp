#include "peripherals/receive_slots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace pa::peripherals;
using namespace std::chrono_literals;

namespace {

// Upper bound for a wait that must end; reaching it means a wake-up was lost.
constexpr auto kLimite = 10s;

class ReceiveSlotsTest : public ::testing::Test {
 protected:
  // Starts a waiter on `slot` that takes (and clears) the first non-empty text.
  std::future<bool> esperarTexto(Slot slot, QString& tomado) {
    return std::async(std::launch::async, [this, slot, &tomado] {
      return recebidos.waitFor(slot, [this] { return parar.load(); }, [&tomado](QString& texto) {
        if (texto.isEmpty()) return false;
        tomado = texto;
        texto.clear();
        return true;
      });
    });
  }

  // Ends a waiter that is still blocked so the test can fail instead of hanging.
  void liberar() {
    parar = true;
    recebidos.wakeAll();
  }

  // Waits (bounded) for `f`; on time-out releases every waiter and reports the lost wake-up.
  template <typename T>
  bool termina(std::future<T>& f, std::chrono::seconds limite = kLimite) {
    if (f.wait_for(limite) == std::future_status::ready) return true;
    liberar();
    return false;
  }

  ReceiveSlots recebidos;
  std::atomic<bool> parar{false};
};

TEST_F(ReceiveSlotsTest, SlotsAreIndependentAndReplacedWhole) {
  recebidos.store(Slot::ComPortLeitor, QStringLiteral("leitor"));
  recebidos.store(Slot::ComPortBalanca, QStringLiteral("primeiro"));
  recebidos.store(Slot::ComPortBalanca, QStringLiteral("segundo"));
  EXPECT_EQ(recebidos.value(Slot::ComPortLeitor), QStringLiteral("leitor"));
  EXPECT_EQ(recebidos.value(Slot::ComPortBalanca), QStringLiteral("segundo"));
  EXPECT_TRUE(recebidos.value(Slot::ClientBalanca).isEmpty());
  recebidos.clear(Slot::ComPortLeitor);
  EXPECT_TRUE(recebidos.value(Slot::ComPortLeitor).isEmpty());
  EXPECT_EQ(recebidos.value(Slot::ComPortBalanca), QStringLiteral("segundo"));
}

TEST_F(ReceiveSlotsTest, TextAlreadyThereIsTakenWithoutBlocking) {
  recebidos.store(Slot::ClientBalanca, QStringLiteral("pronto"));
  QString tomado;
  auto f = esperarTexto(Slot::ClientBalanca, tomado);
  EXPECT_TRUE(termina(f));
  EXPECT_TRUE(f.get());
  EXPECT_EQ(tomado, QStringLiteral("pronto"));
  EXPECT_TRUE(recebidos.value(Slot::ClientBalanca).isEmpty()) << "check() cleared the slot through the reference";
}

TEST_F(ReceiveSlotsTest, WaiterWakesOnStoreToItsSlotOnly) {
  QString tomado;
  auto f = esperarTexto(Slot::ComPortBalanca, tomado);
  recebidos.store(Slot::ClientBalanca, QStringLiteral("outro slot"));
  recebidos.store(Slot::ComPortBalanca, QStringLiteral("000001234000000012300101%12345g"));
  EXPECT_TRUE(termina(f));
  EXPECT_TRUE(f.get());
  EXPECT_EQ(tomado, QStringLiteral("000001234000000012300101%12345g"));
  EXPECT_EQ(recebidos.value(Slot::ClientBalanca), QStringLiteral("outro slot"));
}

TEST_F(ReceiveSlotsTest, StopRequestEndsTheWaitWithFalse) {
  QString tomado;
  auto f = esperarTexto(Slot::ComPortLeitor, tomado);
  liberar();
  EXPECT_TRUE(termina(f));
  EXPECT_FALSE(f.get());
  EXPECT_TRUE(tomado.isEmpty());
}

TEST_F(ReceiveSlotsTest, StopSetRightAfterTheWaitStartsIsNeverLost) {
  for (int i = 0; i < 500; ++i) {
    parar = false;
    QString tomado;
    auto f = esperarTexto(Slot::ComPortBalanca, tomado);
    liberar();  // races with the waiter's first look at the flag
    // A lost wake-up leaves the waiter blocked for good: there is no later notification.
    ASSERT_TRUE(termina(f)) << "round " << i;
    EXPECT_FALSE(f.get());
  }
}

// Two threads hand a token back and forth through two recebidos; every hand-over must wake the
// other side, so a single lost wake-up stalls the exchange.
TEST_F(ReceiveSlotsTest, PingPongLosesNoWakeUp) {
  constexpr int kRodadas = 2000;
  auto eco = std::async(std::launch::async, [this] {
    for (int i = 0; i < kRodadas; ++i) {
      QString recebido;
      const bool ok = recebidos.waitFor(Slot::ComPortBalanca, [this] { return parar.load(); }, [&](QString& t) {
        if (t.isEmpty()) return false;
        recebido = t;
        t.clear();
        return true;
      });
      if (!ok) return i;
      recebidos.store(Slot::ClientBalanca, recebido);
    }
    return kRodadas;
  });
  auto principal = std::async(std::launch::async, [this] {
    for (int i = 0; i < kRodadas; ++i) {
      const QString enviado = QString::number(i);
      recebidos.store(Slot::ComPortBalanca, enviado);
      QString volta;
      const bool ok = recebidos.waitFor(Slot::ClientBalanca, [this] { return parar.load(); }, [&](QString& t) {
        if (t.isEmpty()) return false;
        volta = t;
        t.clear();
        return true;
      });
      if (!ok || volta != enviado) return i;
    }
    return kRodadas;
  });
  EXPECT_TRUE(termina(principal, kLimite * 3));
  EXPECT_EQ(principal.get(), kRodadas);
  liberar();
  EXPECT_EQ(eco.get(), kRodadas);
}

// The Torfresma wait takes an error word once by clearing it from inside check(); the wait
// then goes on until a reading arrives.
TEST_F(ReceiveSlotsTest, CheckMayRewriteTheSlotAndKeepWaiting) {
  int errosTomados = 0;
  std::promise<void> erroTomado;
  recebidos.store(Slot::ComPortBalanca, QStringLiteral("ERRO3"));
  auto f = std::async(std::launch::async, [&] {
    QString leitura;
    recebidos.waitFor(Slot::ComPortBalanca, [this] { return parar.load(); }, [&](QString& t) {
      if (t.contains(QLatin1String("ERRO"))) {
        if (++errosTomados == 1) erroTomado.set_value();
        t.clear();
        return false;
      }
      if (t.isEmpty()) return false;
      leitura = t;
      return true;
    });
    return leitura;
  });
  auto tomado = erroTomado.get_future();
  if (!termina(tomado)) FAIL() << "the error word was never looked at";
  EXPECT_TRUE(recebidos.value(Slot::ComPortBalanca).isEmpty());
  recebidos.store(Slot::ComPortBalanca, QStringLiteral("000001234000000012300101%12345g"));
  EXPECT_TRUE(termina(f));
  EXPECT_EQ(f.get(), QStringLiteral("000001234000000012300101%12345g"));
  EXPECT_EQ(errosTomados, 1);
}

}  // namespace
