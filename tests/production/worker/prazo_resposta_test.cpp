// A box whose controller has given up on it, on the demo plant's Torfresma line: held inside its
// registration until its answer deadline has passed, it is neither registered nor answered.
#include "qt_app.h"
#include "db/query.h"
#include "estacao_teste.h"
#include "label_printer_sim/label_printer.h"
#include "labels/configuracao.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <thread>
#include <vector>
#include <chrono>
#include <memory>

using namespace pa;
using namespace pa::production;
using pa::production::test::esperar;
using pa::production::test::Estacao;
using pa::production::test::leitura;

namespace {

const QByteArray kOk = peripherals::paraCodigoSistema(QStringLiteral("200: Transação OK"));

class PrazoResposta : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ClientName", "ESTACAO-DEMO");
    banco = std::make_unique<pa::test::TestDatabase>(true);
    const quint16 porta = pa::test::portaLivre();
    ASSERT_TRUE(pa::production::test::prepararLinhaDemo(*banco, porta, impressora, pasta));
    estacao = std::make_unique<Estacao>();
    estacao->janela.ctx.link.answerDeadlineMs = 60000;
    estacao->janela.ctx.link.clock = [this] {
      return std::chrono::steady_clock::now() + std::chrono::milliseconds(adiantamentoMs.load());
    };
    ASSERT_TRUE(estacao->inicia(banco->conninfo(), 3, porta, QStringLiteral("ESTACAO-DEMO")));
  }
  void TearDown() override {
    estacao.reset();
    module::liberarDataModule();
  }

  qint64 contagem(const QString& sql) {
    db::Query q(module::dataModule().Database1, sql);
    q.open();
    return q.field(0).value().toLongLong();
  }
  void envia(const QString& texto) {
    estacao->controlador->write(peripherals::paraCodigoSistema(texto));
    estacao->controlador->flush();
  }

  std::atomic<qint64> adiantamentoMs{0};
  std::unique_ptr<pa::test::TestDatabase> banco;
  equipment::ImpressoraVirtual impressora{{}};
  QTemporaryDir pasta;
  std::unique_ptr<Estacao> estacao;
};

}  // namespace

TEST_F(PrazoResposta, CaixaQueVenceDentroDoRegistroNaoFicaRegistradaNemRespondida) {
  const QString primeira = leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"));
  const QString segunda = leitura(100102, 1000300002, QStringLiteral("07"), QStringLiteral("20800g"));
  // Another session holds the log table: the box stops at its registered row, inside the
  // registration's transaction.
  std::unique_ptr<PGconn, decltype(&PQfinish)> trava(PQconnectdb(banco->conninfo().c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(trava.get()), CONNECTION_OK);
  PQclear(PQexec(trava.get(), "begin; lock table tovra_pcp.producao_automatica in share mode"));
  envia(primeira);
  ASSERT_TRUE(esperar([&] {
    return contagem(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                                   " and datname = current_database()"
                                   " and query like 'insert into tovra_pcp.producao_automatica%'")) > 0;
  }, 10000));
  // The controller's time-out passes; it diverts that box and sends the next.
  adiantamentoMs += 120000;
  envia(segunda);
  PQclear(PQexec(trava.get(), "commit"));

  QByteArray respostas;
  ASSERT_TRUE(esperar([&] {
    respostas += estacao->controlador->readAll();
    return respostas.size() >= kOk.size();
  }, 20000));
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 5000));
  EXPECT_EQ(respostas, kOk);  // the second box's own answer
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), 1);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where id_pre_etiqueta = 1000300002"
                                    " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null")), 1);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where id_pre_etiqueta = 1000300001"
                                    " and mensagem_erro = 'Leitura expirada sem resposta' and id_lote_entrada is null"
                                    " and string_plc = '%1'").arg(primeira)), 1);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where id_pre_etiqueta = 1000300001")), 1);
  EXPECT_EQ(impressora.etiquetas().size(), 1u);
  EXPECT_FALSE(estacao->janela.erroThread);
}

TEST_F(PrazoResposta, CaixaSegurandoNoBancoOuEhRegistradaERespondidaOuNaoFicaRegistrada) {
  // The controller gives up after 1.2 s; every label is followed by its 800 ms pause; another
  // program holds the box table for a while as each box is registered.
  labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 800;
  const quint16 porta = pa::test::portaLivre();
  banco->exec(QStringLiteral("update tovra_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 3").arg(porta).toStdString());
  estacao = std::make_unique<Estacao>();
  estacao->janela.ctx.link.answerDeadlineMs = 1200;
  ASSERT_TRUE(estacao->inicia(banco->conninfo(), 3, porta, QStringLiteral("ESTACAO-DEMO")));
  std::unique_ptr<PGconn, decltype(&PQfinish)> outro(PQconnectdb(banco->conninfo().c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(outro.get()), CONNECTION_OK);

  const std::vector<int> travasMs = {0, 100, 300, 450, 600, 800, 1100};
  int registradas = 0;
  for (std::size_t i = 0; i < travasMs.size(); ++i) {
    const qint64 pre = 1000300001 + qint64(i);
    SCOPED_TRACE(travasMs[i]);
    PQclear(PQexec(outro.get(), "begin; lock table tovra_pcp.lote_entrada in exclusive mode"));
    const int antes = estacao->janela.atualizacoes;
    envia(leitura(100102, pre, QStringLiteral("07"), QStringLiteral("20800g")));
    std::thread solta([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(travasMs[i]));
      PQclear(PQexec(outro.get(), "commit"));
    });
    QByteArray recebido;
    const bool fim = esperar([&] {
      recebido += estacao->controlador->readAll();
      return estacao->janela.atualizacoes > antes;
    }, 30000);
    solta.join();
    ASSERT_TRUE(fim);
    esperar([&] { recebido += estacao->controlador->readAll(); return false; }, 100);
    const qint64 caixas = contagem(QStringLiteral("select count(*) from tovra_pcp.conclusao_caixa c join tovra_pcp.lote_entrada l"
                                                  " using (id_lote_entrada) where c.id_pre_etiqueta = %1").arg(pre));
    const qint64 devendoResposta = contagem(QStringLiteral("select count(*) from tovra_pcp.conclusao_caixa where id_pre_etiqueta = %1"
                                                           " and resposta_devida = 1").arg(pre));
    // Told "200" only for a box that is stored and owes nothing; a stored box that was not told
    // says it still owes the answer, to be completed when the box comes back; nothing else is said.
    if (recebido == kOk) {
      EXPECT_EQ(caixas, 1);
      EXPECT_EQ(devendoResposta, 0);
    } else {
      EXPECT_TRUE(recebido.isEmpty()) << recebido.toStdString();
      EXPECT_EQ(caixas, devendoResposta);
    }
    registradas += int(caixas);
    // Held past what is left for its label: never committed, whatever the machine's load.
    if (travasMs[i] + 800 > 1200) {
      EXPECT_EQ(caixas, 0);
    }
  }
  EXPECT_GT(registradas, 0);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), registradas);
}

TEST_F(PrazoResposta, TravaDeOutroProgramaNaoTiraAsRespostasDoPasso) {
  // Valid boxes and unknown pre-labels, mixed; another program holds the box table while the
  // first is registered. The controller gives up on each box in turn and sends the next.
  const auto valida = [](qint64 n) { return leitura(100102, 1000300000 + n, QStringLiteral("07"), QStringLiteral("20800g")); };
  const auto desconhecida = [](qint64 n) { return leitura(100102, 1000399900 + n, QStringLiteral("07"), QStringLiteral("20800g")); };
  const QString r0004 = QStringLiteral("400: ") + erros::ERROR_0004;
  std::unique_ptr<PGconn, decltype(&PQfinish)> trava(PQconnectdb(banco->conninfo().c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(trava.get()), CONNECTION_OK);
  PQclear(PQexec(trava.get(), "begin; lock table tovra_pcp.lote_entrada in exclusive mode"));
  envia(valida(1));
  ASSERT_TRUE(esperar([&] {
    return contagem(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                                   " and datname = current_database()")) > 0;
  }, 10000));
  const QStringList durante = {desconhecida(1), valida(2), desconhecida(2)};
  for (const QString& l : durante) envia(l);
  // Off the wire, while the first box still waits on the lock.
  ASSERT_TRUE(esperar([&] { return estacao->worker->MensagensNaFila() == std::size_t(durante.size()); }, 10000));
  PQclear(PQexec(trava.get(), "commit"));

  // The one answer is that of the reading its controller still waits for.
  ASSERT_TRUE(esperar([&] {
    return contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where string_plc = '%1'").arg(desconhecida(2))) == 1;
  }, 20000));
  QByteArray respostas;
  esperar([&] { respostas += estacao->controlador->readAll(); return false; }, 300);
  EXPECT_EQ(peripherals::deCodigoSistema(respostas), r0004);
  // In step afterwards, each box with its own answer; the box given up on is a new box when fed again.
  EXPECT_EQ(estacao->resposta(valida(3)), QStringLiteral("200: Transação OK"));
  EXPECT_EQ(estacao->resposta(desconhecida(3)), r0004);
  EXPECT_EQ(estacao->resposta(valida(1)), QStringLiteral("200: Transação OK"));

  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), 2);
  for (const QString& l : {valida(1), desconhecida(1), valida(2)})
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where string_plc = '%1'"
                                      " and mensagem_erro like 'Leitura expirada sem resposta%' and id_lote_entrada is null").arg(l)), 1)
        << l.toStdString();
  EXPECT_FALSE(estacao->janela.erroThread);
}
