// The end of a box on the demo plant's Torfresma line: a box the database holds is a box that got
// its label and whose controller heard "200"; what a stored box still owes (after a COMMIT whose
// reply was lost, an answer that came too late) is completed when its pre-label is read again.
#include "qt_app.h"
#include "db/query.h"
#include "estacao_teste.h"
#include "label_printer_sim/label_printer.h"
#include "labels/configuracao.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "proxy_pg.h"
#include "test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace pa;
using namespace pa::production;
using pa::production::test::esperar;
using pa::production::test::Estacao;
using pa::production::test::leitura;

namespace {

const QString kOk = QStringLiteral("200: Transação OK");

class ConclusaoCaixa : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ClientName", "ESTACAO-DEMO");
    banco = std::make_unique<pa::test::TestDatabase>(true);
    porta = pa::test::portaLivre();
    ASSERT_TRUE(pa::production::test::prepararLinhaDemo(*banco, porta, impressora, pasta));
    banco->exec("select setval('tovra_pcp.sq_numero_caixa', 4710)");
  }
  void TearDown() override {
    estacao.reset();
    module::liberarDataModule();
  }

  // A station on the line, its session through `conninfo` (the database's own when empty).
  Estacao& inicia(const std::string& conninfo = {}) {
    estacao = std::make_unique<Estacao>();
    estacao->janela.ctx.link.answerDeadlineMs = 60000;
    estacao->janela.ctx.link.clock = [this] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(adiantamentoMs.load()); };
    EXPECT_TRUE(estacao->inicia(conninfo.empty() ? banco->conninfo() : conninfo, 3, porta, QStringLiteral("ESTACAO-DEMO")));
    return *estacao;
  }
  qint64 contagem(const QString& sql) {
    db::Query q(module::dataModule().Database1, sql);
    q.open();
    return q.field(0).value().toLongLong();
  }
  // What the box of the pre-label still owes: "etiqueta_devida/resposta_devida", or "" without a record.
  QString devido(qint64 pre) {
    db::Query q(module::dataModule().Database1,
                QStringLiteral("select etiqueta_devida || '/' || resposta_devida from tovra_pcp.conclusao_caixa"
                               " where id_pre_etiqueta = %1").arg(pre));
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
  }
  // Sends a reading and lets its controller give up once the printer took the reading's label
  // (the label's pause still running); returns what the controller got by the end of the box.
  QByteArray respostaComPrazoVencidoNaEtiqueta(Estacao& e, const QString& texto) {
    const int antes = e.janela.atualizacoes;
    const std::size_t etiquetas = impressora.etiquetas().size();
    e.controlador->write(peripherals::paraCodigoSistema(texto));
    e.controlador->flush();
    // The label is awaited while the link reads on its own thread.
    if (!esperar([&] { return impressora.etiquetas().size() > etiquetas; }, 20000)) return "sem etiqueta";
    adiantamentoMs += 120000;
    QByteArray recebido;
    if (!esperar([&] {
          recebido += e.controlador->readAll();
          return e.janela.atualizacoes > antes;
        }, 20000))
      return "sem resultado";
    return recebido;
  }
  int caixasNasEtiquetas(const QString& numero) const {
    int n = 0;
    for (const QByteArray& e : impressora.etiquetas()) n += e.contains(("Caixa: " + numero).toUtf8());
    return n;
  }

  std::unique_ptr<pa::test::TestDatabase> banco;
  equipment::ImpressoraVirtual impressora{{}};
  QTemporaryDir pasta;
  quint16 porta = 0;
  std::atomic<qint64> adiantamentoMs{0};
  std::unique_ptr<Estacao> estacao;
};

}  // namespace

TEST_F(ConclusaoCaixa, CaixaComCommitEmDuvidaGanhaEtiquetaERespostaQuandoLidaDeNovo) {
  pa::test::ProxyPg proxy(banco->conninfo());
  Estacao& e = inicia(proxy.conninfo());
  proxy.cortarProximoCommit();
  // The box commits, and its session drops before it hears so: the run ends through its fault
  // path, with no label printed.
  const QString primeira = leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"));
  e.resposta(primeira);
  ASSERT_TRUE(esperar([&] { return e.janela.fim.load(); }, 20000));
  ASSERT_TRUE(proxy.cortou());
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), 1);
  EXPECT_EQ(devido(1000300001), QStringLiteral("1/1"));
  EXPECT_TRUE(impressora.etiquetas().empty());

  // The line runs again and the controller feeds the diverted box: its label, its "200", no
  // second box.
  Estacao& outra = inicia();
  EXPECT_EQ(outra.resposta(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20810g"))), kOk);
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 10000));
  EXPECT_EQ(caixasNasEtiquetas(QStringLiteral("00004711")), 1);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), 1);
  EXPECT_EQ(devido(1000300001), QStringLiteral("0/0"));
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Etiqueta Reimpressa'")), 1);

  // Nothing owed any more: the pre-label is used.
  EXPECT_EQ(outra.resposta(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20820g"))),
            QStringLiteral("400: ") + erros::ERROR_0005);
}

TEST_F(ConclusaoCaixa, EtiquetaReimpressaEmOutraEstacaoFicaNaLinhaDessaEstacao) {
  pa::test::ProxyPg proxy(banco->conninfo());
  Estacao& e = inicia(proxy.conninfo());
  proxy.cortarProximoCommit();
  e.resposta(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g")));
  ASSERT_TRUE(esperar([&] { return e.janela.fim.load(); }, 20000));
  ASSERT_EQ(devido(1000300001), QStringLiteral("1/1"));

  // The diverted box comes back at the station of another line, which prints its label: the row
  // is that station's, in its own grid.
  const quint16 outraPorta = pa::test::portaLivre();
  banco->exec(QStringLiteral("update tovra_pcp.linha_producao set fornecedor_esteira_automat = 'Torfresma',"
                             " port_automatizacao = %1 where id_linha_producao = 2").arg(outraPorta).toStdString());
  estacao = std::make_unique<Estacao>();
  estacao->janela.ctx.link.answerDeadlineMs = 60000;
  ASSERT_TRUE(estacao->inicia(banco->conninfo(), 2, outraPorta, QStringLiteral("ESTACAO-DEMO")));
  EXPECT_EQ(estacao->resposta(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20810g"))), kOk);
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 10000));
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Etiqueta Reimpressa'"
                                    " and id_linha_producao = 2 and id_pre_etiqueta = 1000300001")), 1);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada where id_linha_producao = 3")), 1);
}

TEST_F(ConclusaoCaixa, CaixaEtiquetadaCujaRespostaChegouTardeEhRespondidaDeNovoSemSegundaEtiqueta) {
  // The printer takes the label, then the pause runs past the controller's time-out.
  labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 1500;
  Estacao& e = inicia();
  EXPECT_EQ(respostaComPrazoVencidoNaEtiqueta(e, leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"))),
            QByteArray());
  EXPECT_EQ(devido(1000300001), QStringLiteral("0/1"));

  // The controller sends the same reading again: it is that box; told "200" and the record
  // settled, with no second label and no second box.
  labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 0;
  EXPECT_EQ(e.resposta(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"))), kOk);
  EXPECT_EQ(impressora.etiquetas().size(), 1u);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), 1);
  EXPECT_EQ(devido(1000300001), QStringLiteral("0/0"));
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Resposta Reenviada'"
                                    " and id_pre_etiqueta = 1000300001 and id_lote_entrada is not null")), 1);
  EXPECT_EQ(e.resposta(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20820g"))),
            QStringLiteral("400: ") + erros::ERROR_0005);
}

TEST_F(ConclusaoCaixa, LeituraRecusadaRepetidaEhJulgadaDeNovo) {
  // The pre-label's sample is owed: refused. Collected, the same reading sent again goes through.
  banco->exec("update tovra_pcp.pre_etiqueta set amostra = 'S', data_coleta_amostra = null where id_pre_etiqueta = 1000300001");
  Estacao& e = inicia();
  const QString texto = leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"));
  EXPECT_EQ(e.resposta(texto), QStringLiteral("400: ") + erros::ERROR_0018);
  banco->exec("update tovra_pcp.pre_etiqueta set data_coleta_amostra = localtimestamp where id_pre_etiqueta = 1000300001");
  EXPECT_EQ(e.resposta(texto), kOk);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), 1);
  // Registered: the same reading again is its controller that lost the answer. The source
  // answers it by itself, with no box cycle behind it.
  e.controlador->write(peripherals::paraCodigoSistema(texto));
  e.controlador->flush();
  QByteArray reenvio;
  EXPECT_TRUE(esperar([&] {
    reenvio += e.controlador->readAll();
    return reenvio.size() >= peripherals::paraCodigoSistema(kOk).size();
  }, 20000));
  EXPECT_EQ(peripherals::deCodigoSistema(reenvio), kOk);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")), 1);
  EXPECT_EQ(impressora.etiquetas().size(), 2u);  // the refusal's error label and the box's label
}

TEST_F(ConclusaoCaixa, RecusaCujaRespostaNaoSaiuFicaNoLogComoSemResposta) {
  // The error label's pause carries the refused box past its controller's time-out.
  labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 1500;
  Estacao& e = inicia();
  EXPECT_EQ(respostaComPrazoVencidoNaEtiqueta(e, leitura(100102, 1000399999, QStringLiteral("07"), QStringLiteral("20800g"))),
            QByteArray());
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = '%1'")
                         .arg(QStringLiteral("Leitura expirada sem resposta - ") + erros::ERROR_0004)),
            1);
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica")), 1);
}

TEST_F(ConclusaoCaixa, CaixaCujoCommitTerminaDepoisDoPrazoNaoImprimeEDeveAEtiqueta) {
  // The box's COMMIT is held (as a synchronous standby can hold it) until its controller gave up.
  banco->exec("create function tovra_pcp.segura_commit() returns trigger language plpgsql as"
              " $$ begin perform pg_advisory_xact_lock(424242); return null; end $$;"
              "create constraint trigger segura_commit after insert on tovra_pcp.conclusao_caixa"
              " deferrable initially deferred for each row execute function tovra_pcp.segura_commit()");
  std::unique_ptr<PGconn, decltype(&PQfinish)> outro(PQconnectdb(banco->conninfo().c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(outro.get()), CONNECTION_OK);
  PQclear(PQexec(outro.get(), "select pg_advisory_lock(424242)"));
  Estacao& e = inicia();
  const int antes = e.janela.atualizacoes;
  e.controlador->write(peripherals::paraCodigoSistema(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"))));
  e.controlador->flush();
  ASSERT_TRUE(esperar([&] {
    return contagem(QStringLiteral("select count(*) from pg_stat_activity where wait_event = 'advisory'"
                                   " and datname = current_database() and query = 'COMMIT'")) > 0;
  }, 20000));
  adiantamentoMs += 120000;
  PQclear(PQexec(outro.get(), "select pg_advisory_unlock(424242)"));
  QByteArray recebido;
  ASSERT_TRUE(esperar([&] {
    recebido += e.controlador->readAll();
    return e.janela.atualizacoes > antes;
  }, 20000));
  EXPECT_TRUE(recebido.isEmpty()) << recebido.toStdString();
  EXPECT_TRUE(impressora.etiquetas().empty());
  EXPECT_EQ(devido(1000300001), QStringLiteral("1/1"));
  EXPECT_EQ(contagem(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Leitura expirada sem resposta'"
                                    " and id_lote_entrada is not null")), 1);

  // Fed again, it gets its label and its answer.
  EXPECT_EQ(e.resposta(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20810g"))), kOk);
  EXPECT_EQ(caixasNasEtiquetas(QStringLiteral("00004711")), 1);
  EXPECT_EQ(devido(1000300001), QStringLiteral("0/0"));
}
