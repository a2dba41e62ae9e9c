// Registration of accepted boxes on the demo plant's Torfresma line: the box record, the order
// item, the registered row, the label at the virtual network printer, the one answer per box,
// error labels through a private CUPS scheduler, and a session lost in the middle.
#include "qt_app.h"
#include "../../labels/cups_privado.h"
#include "db/connection.h"
#include "db/query.h"
#include "estacao_teste.h"
#include "label_printer_sim/label_printer.h"
#include "module/data_module.h"
#include "peripherals/codepage.h"
#include "porta_reservada.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace pa;
using namespace pa::production;
using pa::production::test::esperar;
using pa::production::test::JanelaTeste;
using pa::production::test::Estacao;
using pa::production::test::leitura;

namespace {

using namespace std::chrono_literals;
using pa::test::portaLivre;

const QString kOk = QStringLiteral("200: Transação OK");

class RegistroCaixa : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    qputenv("ClientName", "ESTACAO-DEMO");
    cups_ = new pa::test::CupsPrivado();
  }
  static void TearDownTestSuite() { delete cups_; }

  void SetUp() override {
    banco = std::make_unique<pa::test::TestDatabase>(true);
    porta = portaLivre();
    ASSERT_TRUE(pa::production::test::prepararLinhaDemo(*banco, porta, impressora, pasta));
    sql(QStringLiteral("select setval('tovra_pcp.sq_numero_caixa', 4710)"));
  }
  void TearDown() override {
    a.reset();
    module::liberarDataModule();
  }

  void sql(const QString& s) { banco->exec(s.toStdString()); }
  QVariant valor(const QString& s) {
    db::Query q(module::dataModule().Database1, s);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
  }
  Estacao& estacao() {
    if (!a) {
      a = std::make_unique<Estacao>();
      EXPECT_TRUE(a->inicia(banco->conninfo(), 3, porta, QStringLiteral("ESTACAO-DEMO")));
    }
    return *a;
  }
  QString caixa(int produto, int pre, const QString& pecas, const QString& peso) {
    return estacao().resposta(leitura(produto, 1000300000 + pre, pecas, peso));
  }
  QStringList etiquetas() const {
    QStringList l;
    for (const QByteArray& b : impressora.etiquetas()) l << QString::fromUtf8(b);
    return l;
  }

  static pa::test::CupsPrivado* cups_;
  std::unique_ptr<pa::test::TestDatabase> banco;
  quint16 porta = 0;
  equipment::ImpressoraVirtual impressora{{}};
  QTemporaryDir pasta;
  std::unique_ptr<Estacao> a;
};

pa::test::CupsPrivado* RegistroCaixa::cups_ = nullptr;

namespace {

// The last thing the worker said of the printer, if anything.
std::optional<SinalSaude> sinalDaImpressora(const JanelaTeste& janela) {
  std::optional<SinalSaude> ultimo;
  for (const auto& [equipamento, sinal] : janela.saude())
    if (equipamento == Equipamento::Impressora) ultimo = sinal;
  return ultimo;
}

}  // namespace

}  // namespace

TEST_F(RegistroCaixa, LinhaTorfresmaDePontaAPonta) {
  // Accepted: 20.8 kg gross in a 0.8 kg box; the label's gross weight is what the scale read.
  EXPECT_EQ(caixa(100102, 1, QStringLiteral("07"), QStringLiteral("20800g")), kOk);
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 5000));
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("Caixa: 00004711"))) << etiquetas()[0].toStdString();
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("Peso líquido: 20,000 kg   Tara: 0,800 kg^FS"))) << etiquetas()[0].toStdString();
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("Peso bruto: 20,800 kg^FS"))) << etiquetas()[0].toStdString();

  db::Query q(module::dataModule().Database1, QStringLiteral(
      "select l.*, l.data_etiqueta between localtimestamp - interval '1 minute' and localtimestamp recente,"
      "       l.data_producao = current_date hoje from tovra_pcp.lote_entrada l"));
  q.open();
  ASSERT_FALSE(q.eof());
  const auto f = [&](const char* c) { return q.value(QString::fromLatin1(c)); };
  struct Coluna {
    const char* nome;
    QVariant esperado;
  };
  const QList<Coluna> colunas = {
      {"numero_caixa", QStringLiteral("00004711")}, {"sequencial_produto", 102.0}, {"peso", 20.0},
      {"tipo_movimento", f("tipo_movimento").isNull() ? QVariant() : f("tipo_movimento")},
      {"quantidade", 7.0}, {"tipo_embalagem", QStringLiteral("1")}, {"tara_total", 0.8}, {"estorno", 0.0},
      {"segunda_via", 0.0}, {"reprocessamento", 0.0}, {"reimpressao", 0.0}, {"producao", 1.0}, {"liberado", 0.0},
      {"codigo_almoxarifado", 10.0}, {"tara_caixa", 0.8}, {"usuario_criacao", QStringLiteral("erp_operador")},
      {"id_idioma", 1.0}, {"nome_terminal", QStringLiteral("ESTACAO-DEMO")}, {"id_tabela_pcp", 1003.0},
      {"id_item_tabela_pcp", 10031.0}, {"id_linha_producao", 3.0}, {"codigo_sif", 1234.0},
      {"utiliza_processo_producao", 0.0}, {"peso_recipiente", 0.0}, {"qtde_vara", 0.0}, {"tara_total_vara", 0.0},
      {"origem", QStringLiteral("P")}, {"recente", true}, {"hoje", true}};
  for (const Coluna& c : colunas) {
    const QVariant v = f(c.nome);
    if (c.esperado.typeId() == QMetaType::Bool) {
      EXPECT_TRUE(v.toBool()) << c.nome;
    } else if (c.esperado.typeId() == QMetaType::Double) {
      EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble()) << c.nome;
    } else if (c.esperado.isValid()) {
      EXPECT_EQ(v.toString(), c.esperado.toString()) << c.nome;
    }
  }
  EXPECT_TRUE(f("peso_padrao_real").isNull());
  EXPECT_DOUBLE_EQ(f("id_processo").toDouble(), 1.0);
  EXPECT_TRUE(f("id_ordem_venda").isNull());
  EXPECT_FALSE(f("data_validade").isNull());
  const QVariant id = f("id_lote_entrada");
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Gerado Lote Entrada'"
                                 " and id_pre_etiqueta = 1000300001 and id_lote_entrada = %1").arg(id.toString())).toLongLong(), 1);

  // The same pre-label again (weighed anew): already used, and nothing printed for it.
  EXPECT_EQ(caixa(100102, 1, QStringLiteral("07"), QStringLiteral("20801g")), QStringLiteral("400: ") + erros::ERROR_0005);
  // Rejected on its pieces: the line asks for error labels, which go through the spooler.
  const bool comCups = cups_->erro().isEmpty();
  if (comCups) {
    QString saida;
    ASSERT_TRUE(cups_->criarFila(QStringLiteral("ETIQUETAS"), impressora.porta(), true, &saida)) << saida.toStdString();
  }
  EXPECT_EQ(caixa(100102, 3, QStringLiteral("00"), QStringLiteral("20800g")), QStringLiteral("400: ") + erros::ERROR_0011);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")).toLongLong(), 1);
  const QString idErro = valor(QStringLiteral("select max(id_producao_automatica) from tovra_pcp.producao_automatica")).toString();
  if (comCups) {
    ASSERT_TRUE(impressora.aguardarEtiquetas(2, 20000));
    EXPECT_TRUE(etiquetas()[1].contains(idErro)) << etiquetas()[1].toStdString();
    cups_->removerFila(QStringLiteral("ETIQUETAS"));
  }
  EXPECT_FALSE(estacao().janela.erroThread);
}

TEST_F(RegistroCaixa, PesoPadraoEEmbalagemPlastica) {
  // The plastic-packaged item prints with a layout that shows the request's own gross weight.
  sql(QStringLiteral(
      "insert into tovra_ven.layout_exp(id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta) values"
      " (99, 'Peso bruto do pedido', 1, 1,"
      "  'select replace(to_char(cast(:PESO_BRUTO as numeric), ''FM99990.000''), ''.'', '','') as \"PESO_BRUTO\"',"
      "  '^XA^CI28^FDPESO_BRUTO <<PESO_BRUTO>>^FS^XZ');"
      "insert into tovra_pcp.item_tabela_pcp(id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,"
      "  prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, tipo_unidade_medida, id_processo,"
      "  qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, id_idioma, imprime_validade,"
      "  id_layout_exp) values"
      " (10033, 1003, 103, 'A', 3, 20000, 0, 10, 'P', null, 1, 40, 0, 0, 1, 1, 1),"
      " (10034, 1003, 104, 'A', 4, 20000, 0, 10, 'P', 1, 1, 40, 5, 35, 1, 1, 99);"
));
  // Standard weight 20 kg, band 19.8 to 20.3 net: recorded at 20 with the weighed 20.1 beside it;
  // the item has no process.
  EXPECT_EQ(caixa(100103, 5, QStringLiteral("07"), QStringLiteral("20900g")), kOk);
  db::Query q(module::dataModule().Database1, QStringLiteral(
      "select peso, peso_padrao_real, id_processo, tara_caixa from tovra_pcp.lote_entrada order by id_lote_entrada"));
  q.open();
  EXPECT_DOUBLE_EQ(q.field(QStringLiteral("peso")).asFloat(), 20.0);
  EXPECT_DOUBLE_EQ(q.field(QStringLiteral("peso_padrao_real")).asFloat(), 20.1);
  EXPECT_TRUE(q.field(QStringLiteral("id_processo")).isNull());
  // Its label's gross weight is the weighed one: 20.1 net and its 0.8 box.
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 5000));
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("Peso líquido: 20,000 kg   Tara: 0,800 kg^FS"))) << etiquetas()[0].toStdString();
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("Peso bruto: 20,900 kg^FS"))) << etiquetas()[0].toStdString();

  // Plastic packaging: the label's gross weight is the net weight plus the box.
  EXPECT_EQ(caixa(200104, 7, QStringLiteral("06"), QStringLiteral("12800g")), kOk);
  q.close();
  q.open();
  q.next();
  ASSERT_FALSE(q.eof());
  const double liquido = q.field(QStringLiteral("peso")).asFloat();
  const double caixaKg = q.field(QStringLiteral("tara_caixa")).asFloat();
  EXPECT_GT(caixaKg, 0.0);
  ASSERT_TRUE(impressora.aguardarEtiquetas(2, 5000));
  const QString bruto = QString::number(liquido + caixaKg, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
  EXPECT_TRUE(etiquetas()[1].contains(QStringLiteral("^FDPESO_BRUTO ") + bruto + QStringLiteral("^FS"))) << etiquetas()[1].toStdString();
}

TEST_F(RegistroCaixa, EtiquetaDeErroDeUmaPreEtiquetaQueNaoExisteMostraOCodigoLido) {
  // The plant never made this pre-label: its row names none, its error label shows what was read.
  EXPECT_EQ(caixa(100102, 99999, QStringLiteral("07"), QStringLiteral("20800g")), QStringLiteral("400: ") + erros::ERROR_0004);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica"
                                 " where mensagem_erro = '%1' and id_pre_etiqueta is null").arg(erros::ERROR_0004)).toLongLong(), 1);
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 5000));
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("CAIXA REJEITADA"))) << etiquetas()[0].toStdString();
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("^FDPré-etiqueta: 1000399999^FS"))) << etiquetas()[0].toStdString();
}

TEST_F(RegistroCaixa, EtiquetaQueNaoImprimeSaiQuandoAPreEtiquetaVoltaAoLeitor) {
  // The printer refuses: the box stays registered, once, and its 9992 row carries it.
  const quint16 portaImpressora = impressora.porta();
  impressora.parar();
  // Off, its port stays the printer's: another test's listener must not answer in its place.
  auto reserva = std::make_unique<PortaReservada>(portaImpressora);
  ASSERT_TRUE(reserva->presa());
  // Each reading weighed anew: a reading identical to the previous one is not a new box.
  const auto pre = [](const char* peso) { return leitura(100102, 1000300001, QStringLiteral("07"), QString::fromLatin1(peso)); };
  EXPECT_EQ(estacao().resposta(pre("20800g")), QStringLiteral("400: ") + erros::ERROR_9992);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")).toLongLong(), 1);
  const QString id = valor(QStringLiteral("select id_lote_entrada from tovra_pcp.lote_entrada")).toString();
  const QString semEtiqueta = QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = '%1'"
                                             " and id_lote_entrada = %2").arg(erros::ERROR_9992, id);
  EXPECT_EQ(valor(semEtiqueta).toLongLong(), 1);
  EXPECT_FALSE(estacao().janela.erroThread);
  // Beside the status the printer is red, saying what the operator was told.
  EXPECT_TRUE(estacao().janela.esperarPostagem([&] { return sinalDaImpressora(estacao().janela).has_value(); }, 5000ms));
  const std::optional<SinalSaude> recusou = sinalDaImpressora(estacao().janela);
  ASSERT_TRUE(recusou);
  EXPECT_EQ(recusou->tipo, SinalSaude::Tipo::Falhou);
  EXPECT_TRUE(recusou->motivo.startsWith(QStringLiteral("Problemas ao")) && recusou->motivo.contains(QString::number(portaImpressora)))
      << recusou->motivo.toStdString();

  // Read again while the printer still refuses: still no label, the same box, asked again later.
  EXPECT_EQ(estacao().resposta(pre("20801g")), QStringLiteral("400: ") + erros::ERROR_9992);
  EXPECT_EQ(valor(semEtiqueta).toLongLong(), 2);

  // The printer is back, and the line was restarted meanwhile: the box gets its own label.
  equipment::OpcoesImpressora opcoes;
  opcoes.porta = portaImpressora;
  equipment::ImpressoraVirtual devolta(opcoes);
  QString erro;
  ASSERT_TRUE(devolta.iniciar(&erro)) << erro.toStdString();
  reserva.reset();
  a.reset();
  EXPECT_EQ(estacao().resposta(pre("20802g")), kOk);
  ASSERT_TRUE(devolta.aguardarEtiquetas(1, 5000));
  EXPECT_TRUE(estacao().janela.esperarPostagem(
      [&] { return sinalDaImpressora(estacao().janela) && sinalDaImpressora(estacao().janela)->tipo == SinalSaude::Tipo::Respondeu; },
      5000ms));
  const QString etiqueta = QString::fromUtf8(devolta.etiquetas()[0]);
  EXPECT_TRUE(etiqueta.contains(QStringLiteral("Caixa: 00004711"))) << etiqueta.toStdString();
  EXPECT_TRUE(etiqueta.contains(QStringLiteral("Peso líquido: 20,000 kg"))) << etiqueta.toStdString();
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")).toLongLong(), 1);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Etiqueta Reimpressa'"
                                 " and id_lote_entrada = %1 and id_pre_etiqueta = 1000300001 and id_linha_producao = 3"
                                 " and id_tabela_pcp = 1003 and string_plc = '%2'").arg(id, pre("20802g"))).toLongLong(), 1);

  // Labelled now: the pre-label is used, and only its error label follows.
  EXPECT_EQ(estacao().resposta(pre("20803g")), QStringLiteral("400: ") + erros::ERROR_0005);
  ASSERT_TRUE(devolta.aguardarEtiquetas(2, 5000));
  EXPECT_TRUE(QString::fromUtf8(devolta.etiquetas()[1]).contains(QStringLiteral("CAIXA REJEITADA")));
}

TEST_F(RegistroCaixa, CaixaSemEtiquetaPostaDeNovoComOMesmoPesoGanhaAEtiqueta) {
  // The controller diverts the box with 9992; the operator puts it back as it was, with nothing
  // in between, and the scale gives the same grams: the same reading is the box fed again, not
  // a controller sending again an answer it lost.
  const quint16 portaImpressora = impressora.porta();
  impressora.parar();
  // Off, its port stays the printer's: another test's listener must not answer in its place.
  auto reserva = std::make_unique<PortaReservada>(portaImpressora);
  ASSERT_TRUE(reserva->presa());
  const QString texto = leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"));
  EXPECT_EQ(estacao().resposta(texto), QStringLiteral("400: ") + erros::ERROR_9992);
  equipment::OpcoesImpressora opcoes;
  opcoes.porta = portaImpressora;
  equipment::ImpressoraVirtual devolta(opcoes);
  ASSERT_TRUE(devolta.iniciar(nullptr));
  reserva.reset();
  EXPECT_EQ(estacao().resposta(texto), kOk);
  ASSERT_TRUE(devolta.aguardarEtiquetas(1, 5000));
  EXPECT_TRUE(QString::fromUtf8(devolta.etiquetas()[0]).contains(QStringLiteral("Caixa: 00004711")));
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")).toLongLong(), 1);

  // Labelled now: the same reading once more is a resend, and gets the answer it had.
  QTcpSocket& c = *estacao().controlador;
  c.write(peripherals::paraCodigoSistema(texto));
  c.flush();
  QByteArray reenvio;
  EXPECT_TRUE(esperar([&] {
    reenvio += c.readAll();
    return reenvio.size() >= peripherals::paraCodigoSistema(kOk).size();
  }, 20000));
  EXPECT_EQ(peripherals::deCodigoSistema(reenvio), kOk);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Etiqueta Reimpressa'"))
                .toLongLong(), 1);
}

TEST_F(RegistroCaixa, DuasEstacoesLendoACaixaSemEtiquetaImprimemUmaVez) {
  const quint16 portaImpressora = impressora.porta();
  impressora.parar();
  // Off, its port stays the printer's: another test's listener must not answer in its place.
  auto reserva = std::make_unique<PortaReservada>(portaImpressora);
  ASSERT_TRUE(reserva->presa());
  EXPECT_EQ(caixa(100102, 1, QStringLiteral("07"), QStringLiteral("20800g")), QStringLiteral("400: ") + erros::ERROR_9992);
  equipment::OpcoesImpressora opcoes;
  opcoes.porta = portaImpressora;
  equipment::ImpressoraVirtual devolta(opcoes);
  ASSERT_TRUE(devolta.iniciar(nullptr));
  reserva.reset();

  // A second station on the line, on a port of its own; both read the pre-label at once.
  const quint16 portaB = portaLivre();
  sql(QStringLiteral("update tovra_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 3").arg(portaB));
  Estacao eb;
  ASSERT_TRUE(eb.inicia(banco->conninfo(), 3, portaB, QStringLiteral("ESTACAO-DEMO")));
  Estacao& ea = estacao();
  const int antesA = ea.janela.atualizacoes, antesB = eb.janela.atualizacoes;
  for (Estacao* e : {&ea, &eb}) {
    e->controlador->write(peripherals::paraCodigoSistema(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20801g"))));
    e->controlador->flush();
  }
  // Each station's whole answer (bytes may arrive in pieces).
  const QStringList possiveis = {kOk, QStringLiteral("400: ") + erros::ERROR_0005, QStringLiteral("400: ") + erros::ERROR_9992};
  QByteArray respostaA, respostaB;
  QStringList respostas;
  ASSERT_TRUE(esperar([&] {
    respostaA += ea.controlador->readAll();
    respostaB += eb.controlador->readAll();
    respostas = {peripherals::deCodigoSistema(respostaA), peripherals::deCodigoSistema(respostaB)};
    return ea.janela.atualizacoes > antesA && eb.janela.atualizacoes > antesB && possiveis.contains(respostas[0]) &&
           possiveis.contains(respostas[1]);
  }, 20000)) << respostas.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(respostas.count(kOk), 1) << respostas.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(respostas.count(QStringLiteral("400: ") + erros::ERROR_0005), 1) << respostas.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where mensagem_erro = 'Etiqueta Reimpressa'")).toLongLong(), 1);
  ASSERT_TRUE(devolta.aguardarEtiquetas(2, 5000));  // the box's label and the refused reading's error label
  int caixas = 0;
  for (const QByteArray& etq : devolta.etiquetas()) caixas += etq.contains("Caixa: 00004711");
  EXPECT_EQ(caixas, 1);
}

TEST_F(RegistroCaixa, CaixaSemValidadeNaoImprimeDataFicticia) {
  sql(QStringLiteral("update tovra_ven.produto set dias_validade = null where codigo_produto = 100102"));
  EXPECT_EQ(caixa(100102, 1, QStringLiteral("07"), QStringLiteral("20800g")), kOk);
  EXPECT_TRUE(valor(QStringLiteral("select data_validade from tovra_pcp.lote_entrada")).isNull());
  ASSERT_TRUE(impressora.aguardarEtiquetas(1, 5000));
  EXPECT_TRUE(etiquetas()[0].contains(QStringLiteral("Validade: ^FS"))) << etiquetas()[0].toStdString();
}

TEST_F(RegistroCaixa, NumeroDeCaixaQueNaoSeFazNaoGravaNada) {
  // The company prints its factory code, but the line has none.
  sql(QStringLiteral("update tovra_pcp.parametro_numero_etiqueta set imprime_empresa = 1;"
                     "update tovra_pcp.linha_producao set codigo_fabrica = null where id_linha_producao = 3;"));
  EXPECT_EQ(caixa(100102, 1, QStringLiteral("07"), QStringLiteral("20800g")), QStringLiteral("400: ") + erros::ERROR_9992);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")).toLongLong(), 0);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where id_lote_entrada is not null")).toLongLong(), 0);
  for (const QString& etq : etiquetas()) EXPECT_FALSE(etq.contains(QStringLiteral("Caixa:"))) << etq.toStdString();
  // No box label was made: that is no failure of the printer, which took the box's error label.
  ASSERT_TRUE(estacao().janela.esperarPostagem([&] { return sinalDaImpressora(estacao().janela).has_value(); }, 5000ms));
  EXPECT_EQ(sinalDaImpressora(estacao().janela)->tipo, SinalSaude::Tipo::Respondeu);
}

TEST_F(RegistroCaixa, SessaoPerdidaNoMeioDoRegistroNaoDeixaMeiaCaixaNemDuplicata) {
  Estacao& e = estacao();
  // Another session holds the log table: the registration stops at its last statement.
  std::unique_ptr<PGconn, decltype(&PQfinish)> trava(PQconnectdb(banco->conninfo().c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(trava.get()), CONNECTION_OK);
  PQclear(PQexec(trava.get(), "begin; lock table tovra_pcp.producao_automatica in share mode"));
  e.controlador->write(peripherals::paraCodigoSistema(leitura(100102, 1000300001, QStringLiteral("07"), QStringLiteral("20800g"))));
  e.controlador->flush();
  QString pid;
  ASSERT_TRUE(esperar([&] {
    // This test's own database only: suites running beside it block on the same table.
    pid = valor(QStringLiteral("select pid from pg_stat_activity where wait_event_type = 'Lock'"
                               " and datname = current_database()"
                               " and query like 'insert into tovra_pcp.producao_automatica%'")).toString();
    return !pid.isEmpty();
  }, 10000));
  sql(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
  PQclear(PQexec(trava.get(), "rollback"));
  ASSERT_TRUE(esperar([&] { return e.janela.fim.load(); }, 10000));
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")).toLongLong(), 0);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where id_lote_entrada is not null")).toLongLong(), 0);
  EXPECT_TRUE(impressora.etiquetas().empty());

  // A new session reads the same pre-label: registered once, then refused.
  a.reset();
  EXPECT_EQ(caixa(100102, 1, QStringLiteral("07"), QStringLiteral("20800g")), kOk);
  EXPECT_EQ(caixa(100102, 1, QStringLiteral("07"), QStringLiteral("20801g")), QStringLiteral("400: ") + erros::ERROR_0005);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada")).toLongLong(), 1);
}

TEST_F(RegistroCaixa, LinhasDeReprocessoEReclassificacaoBuscamAOrdemEOLayoutDeReprocesso) {
  // The Alcatra item names a reprocess layout (the record layout, whose weight line reads "Peso: ").
  sql(QStringLiteral("update tovra_pcp.item_tabela_pcp set id_layout_exp_reprocesso = 2 where id_item_tabela_pcp = 10031"));
  struct Caso {
    const char* processo;
    int informarLayoutReprocesso;
    bool layoutReprocesso;
  };
  const Caso casos[] = {{"RP", 1, true}, {"RP", 0, false}, {"RC", 1, false}};
  int pre = 0;
  for (const Caso& c : casos) {
    sql(QStringLiteral("update tovra_pcp.linha_producao set tipo_processo = '%1' where id_linha_producao = 3;"
                       "update tovra_pcp.parametros set informar_layout_reprocesso = %2;")
            .arg(QString::fromLatin1(c.processo))
            .arg(c.informarLayoutReprocesso));
    EXPECT_EQ(caixa(100102, ++pre, QStringLiteral("07"), QStringLiteral("20800g")), kOk) << c.processo;
    ASSERT_TRUE(impressora.aguardarEtiquetas(pre, 5000)) << c.processo;
    const QString etiqueta = etiquetas().back();
    EXPECT_EQ(etiqueta.contains(QStringLiteral("^FDPeso: ")), c.layoutReprocesso) << c.processo << etiqueta.toStdString();
    EXPECT_EQ(etiqueta.contains(QStringLiteral("Peso líquido: ")), !c.layoutReprocesso) << c.processo << etiqueta.toStdString();
  }
  // The boxes carry their order and the origin of their product.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada where id_tabela_pcp = 1003 and origem = 'P'")).toLongLong(), 3);
}
