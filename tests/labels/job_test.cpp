// The label job against a real ERP database (the demo plant), on a session of its own that is not
// the module's shared one (which these tests never create). What it prints is kept by a recording
// output; the port paths themselves go to real label files, loopback sockets and a private CUPS
// scheduler.
#include "cups_privado.h"
#include "db/query.h"
#include "label_printer_sim/label_printer.h"
#include "labels/arquivo_etiqueta.h"
#include "labels/configuracao.h"
#include "labels/erros.h"
#include "labels/gera_etiqueta.h"
#include "labels/numero_caixa.h"
#include "labels/parametros_etiqueta.h"
#include "labels/saida_gravada.h"
#include "module/data_module.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pa::labels {
namespace {

using equipment::ComportamentoImpressora;
using equipment::ImpressoraVirtual;

constexpr int kLimiteMs = 20000;

class JobTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    qputenv("ClientName", "ESTACAO-DEMO");
    db_ = new test::TestDatabase(true);
    cups_ = new test::CupsPrivado();
    // Layouts of these tests (the demo plant has 1: template, 2: record layout, 3: error label).
    db_->exec(R"SQL(
      INSERT INTO tovra_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta) VALUES
        (10, 'Caixa', 1, 1, 'select cast(:NUMERO_CAIXA as varchar) as "NUMERO_CAIXA"', '^XA<<NUMERO_CAIXA>>^XZ'),
        (11, 'Linhas', 1, 1, 'select g as "N" from generate_series(1, cast(:QUANTIDADE as int)) g', '^XA<<N>>^XZ'),
        (12, 'Desconhecido', 1, 1, 'select 1 as "N" where :FOO = 1', '^XA<<N>>^XZ'),
        (13, 'Sem SQL', 1, 1, '  ', '^XA^XZ'),
        (14, 'Sem ZPL', 1, 1, 'select 1 as "N"', NULL),
        (15, 'Unicode', 1, 0, 'select ''4F006C00E100'' as "NOME", cast(:NUMERO_CAIXA as varchar) as "CAIXA"', NULL),
        (16, 'Inativo', 0, 0, 'select 1 as "N"', NULL),
        (17, 'Declara 1252', 1, 1, 'select cast(:NUMERO_CAIXA as varchar) as "NUMERO_CAIXA"', '^XA^CI27^FD<<NUMERO_CAIXA>>^FS^XZ'),
        (18, 'Declara UTF-8', 1, 0, 'select cast(:NUMERO_CAIXA as varchar) as "CAIXA"', NULL);
      INSERT INTO tovra_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES
        (151, 15, 1, 0), (152, 15, 2, 0), (161, 16, 1, 0), (181, 18, 1, 0);
      INSERT INTO tovra_ven.layout_exp_campo
        (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, tamanho, conteudo, elimina_espaco_vazio) VALUES
        (1511, 151, 1, 'C', NULL, '^XA^FD', 0), (1512, 151, 2, 'U', NULL, 'NOME', 0),
        (1521, 152, 1, 'V', NULL, 'CAIXA', 0), (1522, 152, 2, 'C', NULL, '^XZ', 0),
        (1611, 161, 1, 'C', NULL, 'x', 0),
        (1811, 181, 1, 'C', NULL, '^XA^CI28^FD', 0), (1812, 181, 2, 'V', NULL, 'CAIXA', 0), (1813, 181, 3, 'C', NULL, '^FS^XZ', 0);
    )SQL");
  }
  static void TearDownTestSuite() {
    delete cups_;
    delete db_;
  }

  void SetUp() override {
    module::ConfiguracaoModulo c;
    c.login.conninfo = QString::fromStdString(db_->conninfo());
    // A session set up as the module's, handed to the jobs as the worker hands them its own.
    sessao_ = std::make_unique<module::TDataModule_Library>(c);
    ASSERT_FALSE(module::dataModuleExiste());
    ASSERT_TRUE(pasta_.isValid());
    configuracaoEtiquetas().pastaEtiquetas = pasta_.filePath(QStringLiteral("etiquetas"));
    configuracaoEtiquetas().tempoLimiteImpressoraMs = 2000;
    configuracaoEtiquetas().pausaEntreEtiquetasMs = 800;
    QString erro;
    ASSERT_TRUE(impressora_.iniciar(&erro)) << erro.toStdString();
    db_->exec("UPDATE tovra_pcp.parametro_balanca SET resolucao_impressora_zebra = '1';"
              "UPDATE tovra_pcp.parametro_numero_etiqueta SET formato_numero_caixa = '00000000', imprime_empresa = 0;"
              "SELECT setval('tovra_pcp.sq_numero_caixa', 4710);");
  }
  void TearDown() override { sessao_.reset(); }

  db::Connection& conexao() { return sessao_->Database1; }

  QString porta() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(impressora_.porta()); }

  TEtiqueta pedido(double layout) const {
    TEtiqueta e;
    e.qtdEtiquetas = 1;
    e.idLayoutImpressao = layout;
    e.portaImpressora = porta();
    e.codigoProduto = QStringLiteral("100101");
    e.sequencialProduto = 101;
    e.pesoLiquido = 12.5;
    e.pesoBruto = 13.3;
    e.qtdPC = 1;
    e.dataProducao = DataHora::de(QDate(2026, 3, 5), 10, 30, 0);
    e.dataImpressa = DataHora::deData(QDate(2026, 3, 5));
    e.dataValidade = QVariant::fromValue(DataHora::deData(QDate(2026, 4, 4)));
    e.idLinhaProducao = 3;
    e.numeroCaixa = QStringLiteral("0001234");
    return e;
  }

  // Runs a job to its end; its labels are kept in `gravadas_`.
  std::unique_ptr<TGeraEtiquetaTesteira> rodar(const TEtiqueta& e) { return rodar(e, gravadas_.fabrica()); }
  // The same through the real outputs.
  std::unique_ptr<TGeraEtiquetaTesteira> rodarNaPorta(const TEtiqueta& e) { return rodar(e, abrirSaida); }
  std::unique_ptr<TGeraEtiquetaTesteira> rodar(const TEtiqueta& e, const FabricaSaida& fabrica) {
    auto job = TGeraEtiquetaTesteira::CriarEtq(conexao(), e, mensagens_, fabrica);
    EXPECT_TRUE(job->aguardarTermino(std::chrono::milliseconds(kLimiteMs)));
    EXPECT_TRUE(job->FprocessoTerminado());
    return job;
  }

  QStringList etiquetas() const {
    QStringList l;
    for (const QByteArray& b : gravadas_.etiquetas()) l << QString::fromUtf8(b);
    return l;
  }

  QString valor(const std::string& sql) {
    db::Query q(conexao(), QString::fromStdString(sql));
    q.open();
    return q.field(0).asString();
  }

  static test::TestDatabase* db_;
  static test::CupsPrivado* cups_;
  std::unique_ptr<module::TDataModule_Library> sessao_;
  QTemporaryDir pasta_;
  SaidaGravada gravadas_;
  ImpressoraVirtual impressora_{{}};  // the CUPS queues' device
  std::shared_ptr<MensagensRegistradas> mensagens_ = std::make_shared<MensagensRegistradas>();
};

test::TestDatabase* JobTest::db_ = nullptr;
test::CupsPrivado* JobTest::cups_ = nullptr;

TEST_F(JobTest, TemplateLayoutPrintsAtTheStationsResolution) {
  db_->exec("UPDATE tovra_ven.layout_exp SET data_utilizacao = NULL WHERE id_layout_exp = 1");
  auto job = rodar(pedido(1));
  EXPECT_TRUE(job->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(gravadas_.etiquetas().size(), 1u);
  const QString zpl = etiquetas().first();
  EXPECT_TRUE(zpl.startsWith(QLatin1String("^XA\n^CI28\n^PW812^LL609\n^FO30,20"))) << zpl.toStdString();
  EXPECT_TRUE(zpl.contains(QStringLiteral("Peso líquido: 12,500 kg"))) << zpl.toStdString();
  EXPECT_TRUE(zpl.contains(QLatin1String("Caixa: 0001234")));
  EXPECT_TRUE(zpl.contains(QStringLiteral("Frigorífico Demonstração Ltda - SIF 1234")));
  EXPECT_TRUE(zpl.endsWith(QLatin1String("^XZ\r\n")));
  EXPECT_FALSE(valor("select data_utilizacao from tovra_ven.layout_exp where id_layout_exp = 1").isEmpty());

  // 300 and 600 dpi; a station without a code prints 203 dpi.
  for (const auto& [codigo, inicio] : {std::pair{"'2'", "^FO45,30"}, std::pair{"'3'", "^FO90,60"}, std::pair{"NULL", "^FO30,20"}}) {
    db_->exec(std::string("UPDATE tovra_pcp.parametro_balanca SET resolucao_impressora_zebra = ") + codigo);
    const std::size_t antes = gravadas_.etiquetas().size();
    rodar(pedido(1));
    ASSERT_EQ(gravadas_.etiquetas().size(), antes + 1);
    EXPECT_TRUE(etiquetas().last().contains(QLatin1String(inicio))) << codigo;
  }
  EXPECT_TRUE(mensagens_->textos().isEmpty()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();

  // An unknown code renders nothing: the label was not printed, and the operator hears of it.
  db_->exec("UPDATE tovra_pcp.parametro_balanca SET resolucao_impressora_zebra = '4'");
  const std::size_t antes = gravadas_.etiquetas().size();
  job = rodar(pedido(1));
  EXPECT_FALSE(job->todasImpressas());
  EXPECT_EQ(gravadas_.etiquetas().size(), antes);
  ASSERT_EQ(mensagens_->textos().size(), 1);
  EXPECT_TRUE(mensagens_->textos()[0].startsWith(QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (1) ! Parametros: ")));
}

TEST_F(JobTest, NoValidityDatePrintsNoDate) {
  TEtiqueta e = pedido(1);
  e.dataValidade = {};
  EXPECT_TRUE(rodar(e)->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(gravadas_.etiquetas().size(), 1u);
  EXPECT_TRUE(etiquetas().first().contains(QLatin1String("Validade: ^FS"))) << etiquetas().first().toStdString();

  // A record layout's data query gets it unbound as well (null), never as day 0.
  const auto params = parametrosLayoutRegistro(conexao(), e, QStringLiteral("select :DATA_VALIDADE"));
  ASSERT_EQ(params.size(), 1u);
  EXPECT_TRUE(params[0].second.isNull()) << valorComoTexto(params[0].second).toStdString();
}

TEST_F(JobTest, TemplateRowsParametersAndChecks) {
  TEtiqueta e = pedido(11);
  e.qtdPC = 3;  // three data rows: three labels
  EXPECT_TRUE(rodar(e)->todasImpressas());
  ASSERT_EQ(gravadas_.etiquetas().size(), 3u);
  EXPECT_EQ(etiquetas(), (QStringList{QStringLiteral("^XA1^XZ\r\n"), QStringLiteral("^XA2^XZ\r\n"), QStringLiteral("^XA3^XZ\r\n")}));

  e.qtdPC = 0;  // no row: nothing printed, and the job says so
  EXPECT_FALSE(rodar(e)->todasImpressas());
  EXPECT_EQ(mensagens_->textos(),
            QStringList{QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (11) ! Parametros: QUANTIDADE = 0\rTotal parametros: 1")});
  mensagens_->limpar();

  const struct { double layout; const char* mensagem; } casos[] = {
      {12, "Parâmetro (FOO) informado no SQL do Layout de Etiqueta (12) não previsto na Rotina de Impressão"},
      {13, "O campo Comando SQL do Layout Etiqueta (13) está vazio. Por favor verifique."},
      {14, "O campo Código ZPL 203 dpi do Layout Etiqueta (14) está vazio. Por favor verifique."},
  };
  for (const auto& c : casos) {
    EXPECT_FALSE(rodar(pedido(c.layout))->todasImpressas());
    EXPECT_EQ(mensagens_->textos(), QStringList{QString::fromUtf8(c.mensagem)});
    ASSERT_EQ(mensagens_->mensagens().size(), 1u);
    EXPECT_EQ(mensagens_->mensagens()[0].tamanhoFonte, 20);
    mensagens_->limpar();
  }
  EXPECT_EQ(gravadas_.etiquetas().size(), 3u);

  // A layout the database does not have: one message, no further copies.
  e = pedido(99);
  e.qtdEtiquetas = 3;
  auto semLayout = rodar(e);
  EXPECT_FALSE(semLayout->todasImpressas());
  EXPECT_EQ(mensagens_->textos(), QStringList{QStringLiteral("Verifique a existência do Layout Informado(99)!")});
  // A label that could not be made is not the printer's failure.
  EXPECT_TRUE(semLayout->falhaImpressora().isEmpty()) << semLayout->falhaImpressora().toStdString();
}

TEST_F(JobTest, CopiesDrawFreshBoxNumbersUnlessExempt) {
  TEtiqueta e = pedido(10);
  e.qtdEtiquetas = 3;
  auto job = rodar(e);
  EXPECT_TRUE(job->todasImpressas());
  EXPECT_EQ(etiquetas(), (QStringList{QStringLiteral("^XA0001234^XZ\r\n"), QStringLiteral("^XA00004711^XZ\r\n"),
                                      QStringLiteral("^XA00004712^XZ\r\n")}));
  EXPECT_EQ(job->etiquetaFinal().numeroCaixa, QStringLiteral("00004712"));
  EXPECT_EQ(job->etiquetaFinal().iteracaoEtiquetas, 3);

  e.numeroCaixa = QStringLiteral("isento");
  EXPECT_TRUE(rodar(e)->todasImpressas());
  e.numeroCaixa.clear();  // an empty number is drawn for the first copy too; 0 copies means 1
  e.qtdEtiquetas = 0;
  EXPECT_TRUE(rodar(e)->todasImpressas());
  const QStringList l = etiquetas();
  ASSERT_EQ(l.size(), 7);
  EXPECT_EQ(l.mid(3, 3), QStringList(3, QStringLiteral("^XAisento^XZ\r\n")));
  EXPECT_EQ(l[6], QStringLiteral("^XA00004713^XZ\r\n"));
}

TEST_F(JobTest, BoxNumberMasksAndFailures) {
  TEtiqueta e = pedido(10);
  db_->exec("UPDATE tovra_pcp.parametro_numero_etiqueta SET formato_numero_caixa = '#####0', imprime_empresa = 1;"
            "UPDATE tovra_pcp.linha_producao SET codigo_fabrica = 7 WHERE id_linha_producao = 3");
  EXPECT_EQ(gerarNumeroCaixa(conexao(), e), QStringLiteral("4711007"));
  EXPECT_EQ(e.codigoFabricaCodBar, QStringLiteral("7"));

  // A mask without digits, or a factory code that is no number, makes no number: it is never empty.
  db_->exec("UPDATE tovra_pcp.parametro_numero_etiqueta SET formato_numero_caixa = 'CX', imprime_empresa = 0");
  EXPECT_THROW(gerarNumeroCaixa(conexao(), e), ErroEtiqueta);
  EXPECT_EQ(GeraNumeroCaixa(conexao(), e), QString());
  // In the job, that copy is not printed, with the reason shown.
  e.numeroCaixa.clear();
  EXPECT_FALSE(rodar(e)->todasImpressas());
  EXPECT_TRUE(gravadas_.etiquetas().empty());
  ASSERT_EQ(mensagens_->textos().size(), 1);
  EXPECT_TRUE(mensagens_->textos()[0].startsWith(QStringLiteral("Não foi possível gerar o número da caixa: ")));
  db_->exec("UPDATE tovra_pcp.linha_producao SET codigo_fabrica = 1 WHERE id_linha_producao = 3");
}

TEST_F(JobTest, ACharacterSetThatContradictsTheBytesIsReported) {
  configuracaoEtiquetas().pausaEntreEtiquetasMs = 0;
  // The demo's layouts declare what they go out in, at every resolution.
  for (const char* codigo : {"'3'", "'2'", "'1'"}) {
    db_->exec(std::string("UPDATE tovra_pcp.parametro_balanca SET resolucao_impressora_zebra = ") + codigo);
    for (double layout : {1.0, 2.0, 3.0}) EXPECT_EQ(rodar(pedido(layout))->avisosLayout(), QStringList()) << codigo << " " << layout;
  }
  mensagens_->limpar();

  // A template declaring Windows-1252 goes out in UTF-8; a record layout declaring UTF-8 goes out
  // in Windows-1252. Both still print, and each job says so once.
  TEtiqueta e = pedido(17);
  e.qtdEtiquetas = 2;
  auto job = rodar(e);
  EXPECT_TRUE(job->todasImpressas());
  EXPECT_EQ(job->avisosLayout(), QStringList{QStringLiteral("Layout Etiqueta (17) declara ^CI27, mas é enviado à impressora em UTF-8: "
                                                            "os acentos sairão trocados. Declare ^CI28.")});
  job = rodarNaPorta(pedido(18));
  EXPECT_TRUE(job->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(job->avisosLayout(), QStringList{QStringLiteral("Layout Etiqueta (18) declara ^CI28, mas é enviado à impressora em Windows-1252: "
                                                            "os acentos sairão trocados. Declare ^CI27.")});
  EXPECT_TRUE(mensagens_->textos().isEmpty()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
}

TEST_F(JobTest, RecordLayoutToAFilePortAndItsFailures) {
  const QString arquivoPorta = pasta_.filePath(QStringLiteral("porta.prn"));
  TEtiqueta e = pedido(2);
  e.portaImpressora = QStringLiteral("  ") + arquivoPorta + QStringLiteral(" ");
  EXPECT_TRUE(rodarNaPorta(e)->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  QFile f(arquivoPorta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Every record one line; at a port the lines arrive joined, in Windows-1252, with one CR LF.
  // The layout declares the code page its bytes are in (^CI27), so "Produção" prints as written.
  EXPECT_EQ(f.readAll(), QByteArray("^XA^CI27^PW812^LL609^FO30,30^A0N,40,40^FDPicanha bovina resfriada^FS^FO30,90^A0N,30,30^FD 100101^FS"
                                    "^FO30,130^A0N,30,30^FDPeso: 12,500 kg^FS^FO30,170^A0N,30,30^FDProdu\xe7\xe3o: 05/03/2026^FS"
                                    "^FO30,210^A0N,30,30^FDCaixa: 0001234^FS^FO30,260^BY2^BCN,100,Y,N,N^FD1001010001234^FS^XZ\r\n"));
  // The label file does not stay behind.
  EXPECT_TRUE(QDir(configuracaoEtiquetas().pastaEtiquetas).entryList(QDir::Files).isEmpty());

  // No data row: the parameters are listed, nothing is sent.
  f.close();
  QFile::remove(arquivoPorta);
  e.codigoProduto = QStringLiteral("999");
  EXPECT_FALSE(rodarNaPorta(e)->todasImpressas());
  EXPECT_FALSE(QFile::exists(arquivoPorta));
  EXPECT_EQ(mensagens_->textos(),
            QStringList{QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (2) ! Parametros: PESO_LIQUIDO = 12,5\r"
                                       "DATA_PRODUCAO = 05/03/2026 10:30:00\rNUMERO_CAIXA = 0001234\rCODIGO_PRODUTO = 999\rTotal parametros: 4")});
  mensagens_->limpar();

  // Inactive layout: its message, then the print error with "Operation aborted".
  EXPECT_FALSE(rodarNaPorta(pedido(16))->todasImpressas());
  EXPECT_EQ(mensagens_->textos(), (QStringList{QStringLiteral("O Layout Informado(16) encontra-se inativo! Por favor, verifique!"),
                                               QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r16 - Inativo!\r\rOperation aborted")}));
  ASSERT_EQ(mensagens_->mensagens().size(), 2u);
  EXPECT_EQ(mensagens_->mensagens()[1].tamanhoFonte, 9);
  mensagens_->limpar();

  // A port that cannot be opened.
  e = pedido(2);
  e.portaImpressora = QStringLiteral("etiquetas.prn");
  EXPECT_FALSE(rodarNaPorta(e)->todasImpressas());
  EXPECT_EQ(mensagens_->textos(), QStringList{QStringLiteral("Problemas ao abrir a porta etiquetas.prn da impressora !")});
}

TEST_F(JobTest, UnicodeRecordLayoutIsOneUnbrokenText) {
  EXPECT_TRUE(rodar(pedido(15))->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(etiquetas(), QStringList{QStringLiteral("^XA^FDOlá0001234^XZ\r\n")});
}

TEST_F(JobTest, PortFailuresShowTheirMessageWithoutThePause) {
  // Were the pause taken after a failed copy, these two copies would take two minutes.
  configuracaoEtiquetas().pausaEntreEtiquetasMs = 60000;
  quint16 fechada = 0;
  {
    ImpressoraVirtual p({});
    ASSERT_TRUE(p.iniciar(nullptr));
    fechada = p.porta();
  }
  TEtiqueta e = pedido(10);
  e.qtdEtiquetas = 2;
  e.portaImpressora = QStringLiteral("tcp://127.0.0.1:%1").arg(fechada);
  auto job = rodarNaPorta(e);
  EXPECT_FALSE(job->todasImpressas());
  EXPECT_EQ(job->copiasImpressas(), 0);
  EXPECT_EQ(mensagens_->textos(), QStringList(2, QStringLiteral("Problemas ao abrir conexão com a porta ") + e.portaImpressora +
                                                     QStringLiteral(" da impressora !")));
  // The printer refused: the job says so, in the operator's words.
  EXPECT_EQ(job->falhaImpressora(), mensagens_->textos().value(0));

  // A printer that takes the connection and never reads: the copy fails at the time-out.
  mensagens_->limpar();
  ImpressoraVirtual muda({0, {}, ComportamentoImpressora::NuncaLe});
  ASSERT_TRUE(muda.iniciar(nullptr));
  e.qtdEtiquetas = 1;
  e.portaImpressora = QStringLiteral("tcp://127.0.0.1:%1").arg(muda.porta());
  configuracaoEtiquetas().tempoLimiteImpressoraMs = 300;
  auto semLeitura = rodarNaPorta(e);
  EXPECT_FALSE(semLeitura->todasImpressas());
  EXPECT_EQ(mensagens_->textos().size(), 1);
  EXPECT_FALSE(semLeitura->falhaImpressora().isEmpty());
}

TEST_F(JobTest, TwoPortJobsNeverInterleave) {
  TEtiqueta a = pedido(10);
  a.qtdEtiquetas = 2;
  a.numeroCaixa = QStringLiteral("isento");
  TEtiqueta b = a;
  b.numeroCaixa = QStringLiteral("ISENTO");
  auto primeiro = TGeraEtiquetaTesteira::CriarEtq(conexao(), a, mensagens_, gravadas_.fabrica());
  auto segundo = TGeraEtiquetaTesteira::CriarEtq(conexao(), b, mensagens_, gravadas_.fabrica());
  ASSERT_TRUE(primeiro->aguardarTermino(std::chrono::milliseconds(kLimiteMs)));
  ASSERT_TRUE(segundo->aguardarTermino(std::chrono::milliseconds(kLimiteMs)));
  EXPECT_TRUE(primeiro->todasImpressas());
  EXPECT_TRUE(segundo->todasImpressas());
  const QStringList l = etiquetas();
  ASSERT_EQ(l.size(), 4);
  // Whichever took the lock first printed both its copies before the other began.
  EXPECT_EQ(l[0], l[1]);
  EXPECT_EQ(l[2], l[3]);
  EXPECT_NE(l[0], l[2]);
}

TEST_F(JobTest, AnExceptionInAPrintStepReleasesTheLockAndTheWaiter) {
  // The job's session cannot reach its database: the copy fails, yet the job ends, and the next
  // port job can take the lock.
  TEtiqueta e = pedido(10);
  module::ConfiguracaoModulo c;
  c.login.conninfo = QString::fromStdString(test::withDatabaseAndUser(db_->conninfo(), db_->name() + "_ausente", ""));
  module::TDataModule_Library semBanco(c);
  auto job = TGeraEtiquetaTesteira::CriarEtq(semBanco.Database1, e, mensagens_, gravadas_.fabrica());
  ASSERT_TRUE(job->aguardarTermino(std::chrono::milliseconds(kLimiteMs)));
  EXPECT_FALSE(job->todasImpressas());
  EXPECT_EQ(mensagens_->textos().size(), 1);
  EXPECT_TRUE(gravadas_.etiquetas().empty());
  std::unique_lock trava(travaImpressao(), std::try_to_lock);
  EXPECT_TRUE(trava.owns_lock());
}

class JobCupsTest : public JobTest {
protected:
  void SetUp() override {
    JobTest::SetUp();
    if (!cups_->erro().isEmpty()) GTEST_SKIP() << "private CUPS scheduler: " << cups_->erro().toStdString();
    QString saida;
    ASSERT_TRUE(cups_->criarFila(QStringLiteral("ETIQUETAS"), impressora_.porta(), true, &saida)) << saida.toStdString();
    ASSERT_TRUE(generica_.iniciar(nullptr));
    ASSERT_TRUE(cups_->criarFila(QStringLiteral("Zebra_Generic_Text"), generica_.porta(), false, &saida)) << saida.toStdString();
  }
  void TearDown() override {
    if (cups_->erro().isEmpty()) {
      cups_->removerFila(QStringLiteral("ETIQUETAS"));
      cups_->removerFila(QStringLiteral("Zebra_Generic_Text"));
    }
    JobTest::TearDown();
  }
  ImpressoraVirtual generica_{{}};
};

TEST_F(JobCupsTest, SpoolerGetsTheLabelFileByteForByte) {
  TEtiqueta e = pedido(2);
  e.usaSpoolImpressora = true;
  EXPECT_TRUE(rodarNaPorta(e)->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(impressora_.aguardarEtiquetas(1, kLimiteMs));
  const QByteArray recebido = impressora_.etiquetas().front();
  EXPECT_TRUE(recebido.startsWith("^XA^CI27^PW812^LL609\r\n^FO30,30^A0N,40,40^FDPicanha bovina resfriada^FS\r\n")) << recebido.toStdString();
  EXPECT_TRUE(recebido.contains("Produ\xe7\xe3o: 05/03/2026^FS\r\n"));
  EXPECT_TRUE(recebido.endsWith("^XZ\r\n"));
  EXPECT_EQ(recebido.count("\r\n"), 8);
}

TEST_F(JobCupsTest, GenericPortGoesRawToTheGenericQueue) {
  TEtiqueta e = pedido(10);
  e.portaImpressora = QStringLiteral("generic");
  EXPECT_TRUE(rodarNaPorta(e)->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(generica_.aguardarEtiquetas(1, kLimiteMs));
  EXPECT_EQ(generica_.etiquetas().front(), QByteArray("^XA0001234^XZ"));
  EXPECT_TRUE(impressora_.etiquetas().empty());

  // Without a GENERIC queue it goes to the default one; a record layout to TSPRN prints as text there.
  ASSERT_TRUE(cups_->removerFila(QStringLiteral("Zebra_Generic_Text")));
  EXPECT_TRUE(rodarNaPorta(e)->todasImpressas());
  e = pedido(2);
  e.portaImpressora = QStringLiteral("TSPRN");
  EXPECT_TRUE(rodarNaPorta(e)->todasImpressas()) << mensagens_->textos().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(impressora_.aguardarEtiquetas(2, kLimiteMs));
  EXPECT_EQ(impressora_.etiquetas()[0], QByteArray("^XA0001234^XZ"));
  EXPECT_TRUE(impressora_.etiquetas()[1].startsWith("^XA^CI27^PW812^LL609^FO30,30"));
  EXPECT_TRUE(impressora_.etiquetas()[1].endsWith("^XZ\r\n"));
}

}  // namespace
}  // namespace pa::labels
