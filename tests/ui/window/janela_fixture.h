#pragma once

#include "module/settings.h"
#include "ui/window/tf_producao_automatizada.h"
#include "test_database.h"

#include <QString>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace pa::production::window::test {

// A fresh database with two lines of the operator (a Torfresma line on a free loopback port and a
// serial station line), today's automatic-production rows of both, and the real window shown
// offscreen on the module's shared connection.
class JanelaFixture : public ::testing::Test {
protected:
  static constexpr qint64 kLinhaTorfresma = 10;
  static constexpr qint64 kLinhaSerial = 20;

  void SetUp() override;
  void TearDown() override;

  template <typename W>
  W* componente(const char* nome) const {
    W* w = janela->findChild<W*>(QString::fromLatin1(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }

  void selecionaLinha(qint64 id);  // as the operator picks it in the list
  void atualizaGrade();            // the refresh button
  void abreJanela();               // a new window on the fixture's data, in `idioma`
  void teclaF10();
  // Starts the Torfresma line and connects a controller to the port the worker opened.
  std::unique_ptr<QTcpSocket> iniciaEConecta();
  // The bound is a safety net for a loaded machine (a PLC simulator on Node.js answers in seconds
  // there); the wait ends as soon as the condition holds.
  static bool esperar(const std::function<bool()>& condicao, int ms = 60000);

  // A suite's own rows and settings, before the window opens on them.
  virtual void antesDaJanela() {}

  std::unique_ptr<pa::test::TestDatabase> banco;
  module::ConfiguracaoModulo configuracao;  // the module's settings; the login is the fixture's
  int idioma = 1;                           // the host's language number when the window opens
  std::unique_ptr<TF_ProducaoAutomatizada> janela;
};

}  // namespace pa::production::window::test
