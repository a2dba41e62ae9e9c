/*
 * Shared helpers that run a whole production station for the tests: a demo line with a virtual
 * label printer, the worker, and a TCP client playing the controller. prepararLinhaDemo() points
 * the database and the label settings at the test's ports and folder, and has to run before
 * Estacao::inicia() reads the line from that database. After that, resposta() or erro() sends one
 * reading and waits for its outcome, the first returning the raw answer and the second the error
 * text.
 */
#include "estacao_teste.h"

#include "db/query.h"
#include "db/registro.h"
#include "label_printer_sim/label_printer.h"
#include "labels/configuracao.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"

#include <QHostAddress>

#include "test_database.h"

namespace pa::production::test {

QString leitura(int produto, qint64 preEtiqueta, const QString& pecas, const QString& peso) {
  // With product 1234, label 1000000001, pieces "02" and weight "12345g" this gives
  // "0000012341000000001R1002%12345g". The first "%" of "%%4" stays as a literal. The last two
  // texts go in with one call, so a "%" inside one is not taken for a place marker.
  return QStringLiteral("%1%2R10%3%%4").arg(produto, 9, 10, QLatin1Char('0')).arg(preEtiqueta).arg(pecas, peso);
}

::testing::AssertionResult prepararLinhaDemo(pa::test::TestDatabase& banco, quint16 porta, equipment::ImpressoraVirtual& impressora,
                                             const QTemporaryDir& pasta) {
  QString erro;
  // The printer starts first because the port it got is written into the database below.
  if (!impressora.iniciar(&erro)) return ::testing::AssertionFailure() << "the printer did not start: " << erro.toStdString();
  if (!pasta.isValid()) return ::testing::AssertionFailure() << "no temporary folder";
  banco.exec(QStringLiteral("update tovra_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 3;"
                            "update tovra_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%2';")
                 .arg(porta)
                 .arg(impressora.porta())
                 .toStdString());
  module::ConfiguracaoModulo c;
  c.login.conninfo = QString::fromStdString(banco.conninfo());
  module::criarDataModule(c);
  // These settings are shared by the whole process and stay changed after this call.
  labels::configuracaoEtiquetas().pastaEtiquetas = pasta.filePath(QStringLiteral("etiquetas"));
  labels::configuracaoEtiquetas().tempoLimiteImpressoraMs = 2000;
  labels::configuracaoEtiquetas().pausaEntreEtiquetasMs = 0;
  return ::testing::AssertionSuccess();
}

Estacao::~Estacao() {
  // The worker is null if inicia() failed early. Otherwise it is told to disconnect before it is
  // destroyed.
  if (worker) {
    worker->DesconectarThread();
    worker.reset();
  }
}

::testing::AssertionResult Estacao::inicia(const std::string& conninfo, qint64 linha, quint16 p,
                                           const QString& estacao) {
  porta = p;
  conexao.setLoginSettings({QString::fromStdString(conninfo), {}, {}});
  conexao.open();
  db::Query q(conexao, QStringLiteral("select * from tovra_pcp.linha_producao where id_linha_producao = :id"));
  q.setParam(QStringLiteral("id"), QVariant(qlonglong(linha)));
  q.open();
  if (q.eof()) return ::testing::AssertionFailure() << "no line " << linha;
  janela.ctx.linha = db::Registro::daLinhaAtual(q);
  // Without a station name the context keeps the parameters and name it already had.
  if (!estacao.isEmpty()) {
    db::Query e(conexao, QStringLiteral("select * from tovra_pcp.parametro_balanca where estacao = :estacao"));
    e.setParam(QStringLiteral("estacao"), estacao);
    e.open();
    janela.ctx.parametrosProducao = db::Registro::daLinhaAtual(e);
    janela.ctx.nomeEstacao = estacao;
  }
  worker = janela.criarWorker(conexao);
  if (!worker) return ::testing::AssertionFailure() << "the worker was not created: " << janela.avisos.join(' ').toStdString();
  worker->Start();
  // The client connects only after Start(), since it is the worker that opens the port.
  controlador = std::make_unique<QTcpSocket>();
  controlador->connectToHost(QHostAddress::LocalHost, porta);
  if (!controlador->waitForConnected(10000))
    return ::testing::AssertionFailure() << "the controller could not connect to port " << porta;
  return ::testing::AssertionSuccess();
}

QString Estacao::resposta(const QString& texto) {
  if (!controlador) return QStringLiteral("sem estação");
  // The counter is taken before the reading is sent, so a quick result is not missed, and leftover
  // bytes are dropped so they don't mix with this answer.
  const int antes = janela.atualizacoes;
  controlador->readAll();
  controlador->write(peripherals::paraCodigoSistema(texto));
  controlador->flush();
  QByteArray recebido;
  // The end is told by the window's update or the worker's finish, not by bytes, so an empty
  // answer is a result too.
  const bool fim = esperar([&] {
    recebido += controlador->readAll();
    return janela.atualizacoes > antes || janela.fim;
  }, 20000);
  esperar([&] {
    recebido += controlador->readAll();
    return false;
  }, 100);  // nothing more may follow
  if (!fim) return QStringLiteral("sem resultado");
  return peripherals::deCodigoSistema(recebido);
}

QString Estacao::erro(const QString& texto) {
  if (!controlador) return QStringLiteral("sem estação");
  controlador->readAll();
  controlador->write(peripherals::paraCodigoSistema(texto));
  controlador->flush();
  QByteArray recebido;
  // Unlike resposta(), this returns at the first bytes, since only the start of the answer
  // matters.
  if (!esperar([&] {
        recebido += controlador->readAll();
        return !recebido.isEmpty();
      }, 20000))
    return QStringLiteral("sem resultado");
  if (recebido.startsWith("200")) return {};
  // An answer other than 200 is looked up in the newest row, which holds the full error text.
  db::Query q(conexao, QStringLiteral("select mensagem_erro, id_lote_entrada from tovra_pcp.producao_automatica"
                                      " order by id_producao_automatica desc limit 1"));
  q.open();
  const QString e = q.field(QStringLiteral("mensagem_erro")).asString();
  // ERROR_9992 on a row that did get an entry lot counts as success, so it gives an empty text
  // like a 200.
  if (e == erros::ERROR_9992 && !q.field(QStringLiteral("id_lote_entrada")).isNull()) return {};
  return e;
}

}  // namespace pa::production::test
