#pragma once

#include "db/connection.h"
#include "janela_teste.h"
#include "production/worker/tthread_leitura.h"

#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pa::test {
class TestDatabase;
}
namespace pa::equipment {
class ImpressoraVirtual;
}

namespace pa::production::test {

// The demo plant on `banco`, run by the module's shared session: its Torfresma line (3) listens on
// `porta` and the station's printer is `impressora` (started here), a virtual network printer on
// loopback; label files go to `pasta`, with no pause between labels.
[[nodiscard]] ::testing::AssertionResult prepararLinhaDemo(pa::test::TestDatabase& banco, quint16 porta,
                                                           equipment::ImpressoraVirtual& impressora, const QTemporaryDir& pasta);

// Product code (9 digits), pre-label (10), "R10", pieces (2), "%", weight text.
QString leitura(int produto, qint64 preEtiqueta, const QString& pecas, const QString& peso);

// One Torfresma station: its own session, window, worker and a controller on loopback.
struct Estacao {
  db::Connection conexao;
  JanelaTeste janela;
  std::unique_ptr<TThreadLeitura> worker;
  std::unique_ptr<QTcpSocket> controlador;
  quint16 porta = 0;

  ~Estacao();

  // Runs line `linha` (with the named station's peripheral parameters when `estacao` is given)
  // and connects the controller. A set-up that fails fails the test through the result.
  [[nodiscard]] ::testing::AssertionResult inicia(const std::string& conninfo, qint64 linha, quint16 porta,
                                                  const QString& estacao = {});

  // Sends one reading and returns everything the controller got until the worker asked for the
  // grid refresh (the box's last act), or "sem resultado".
  QString resposta(const QString& texto);

  // Sends one reading and waits for its answer: the box's error text from the log, or empty when
  // it was registered. A registered box whose label failed (9992) counts as registered here.
  QString erro(const QString& texto);
};

}  // namespace pa::production::test
