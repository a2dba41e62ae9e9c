#pragma once

#include "test_database.h"
#include "ui/window/tf_producao_automatizada.h"
#include "vigia_modal.h"

#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pa::production::window::test {

// The demo plant's Torfresma line (3) through the real window, offscreen, on the module's shared
// connection, with its controller on loopback. Nobody is at the screen: a modal window fails the
// test.
class LinhaDemoFixture : public ::testing::Test {
protected:
  static constexpr qint64 kLinha = 3;

  // The demo database as station ESTACAO-DEMO, a label folder, and a free port for the line
  // (`porta`, not yet written to the line: a suite's own set-up does that with its rows).
  void SetUp() override;
  void TearDown() override;

  // The window on line 3; `prazoRespostaMs` is the controller's answer deadline.
  void abreJanela(int prazoRespostaMs = 600000);
  void fechaJanela();
  // "Iniciar", and the controller connects to the line's port.
  void iniciaLinha();
  // One box of product 100102 (8 pieces, 20.8 kg) and all its controller heard, once the grid
  // refreshed after it. A box its controller gave up on is never answered: an answer is in time.
  QString caixa(const QString& preEtiqueta);

  std::unique_ptr<pa::test::TestDatabase> banco;
  QTemporaryDir pasta;
  quint16 porta = 0;
  std::unique_ptr<TF_ProducaoAutomatizada> janela;
  std::unique_ptr<QTcpSocket> controlador;
  pa::test::VigiaModal vigia{pa::test::falharNoModal};
};

}  // namespace pa::production::window::test
