// The box rules against a real database: boxes fed by a Torfresma controller on loopback, their
// codes in the log, and the order, lot and pre-label rows they leave behind.
#include "qt_app.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transacao.h"
#include "module/data_module.h"
#include "estacao_teste.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/registration/registro_caixa.h"
#include "production/rules/ordem_producao.h"
#include "production/rules/pesos.h"
#include "production/worker/tthread_leitura.h"
#include "test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <libpq-fe.h>
#include <mutex>
#include <memory>

using namespace pa;
using namespace pa::production;
using pa::production::test::JanelaTeste;
using pa::production::test::esperar;
using pa::production::test::Estacao;
using pa::production::test::leitura;

namespace {

using pa::test::portaLivre;

// Fixture for the tests that run boxes against a database of their own. It adds a data module to
// the database, ports and lazily started station, and the module is shared by the whole process,
// so setting up and tearing down have a fixed order.
class RegrasCaixaBanco : public ::testing::Test {
protected:
  // The order matters: the ports go into the line rows, the rows have to exist before a station
  // loads its line, and the data module needs the connection text of the finished database.
  void SetUp() override {
    banco = std::make_unique<pa::test::TestDatabase>();
    porta = portaLivre();
    porta2 = portaLivre();
    banco->exec(QStringLiteral(
        "insert into tovra_fis.empresa(codigo_empresa, razao_social) values (1, 'FRIGORIFICO TESTE');"
        "insert into tovra.empresa_usuario(codigo_empresa) values (1);"
        "insert into tovra.config_tovra(id_config_tovra, utiliza_rendimento) values (1, 0);"
        "insert into tovra_pcp.parametros(codigo_empresa, hora_inicio_dia, producao, tara_carretilha, tara_gancheira,"
        "  utiliza_controle_producao) values (1, '00:00', 1, 1.2, 0.5, 0);"
        "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
        "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro, host_automatizacao,"
        "  port_automatizacao, timeout_pesagem, tipo_processo, desativar_controle_pc_produz, permite_selecionar_op) values"
        " (10, 1, 'CORTES', 1, 1, 'Torfresma', 0, '127.0.0.1', %1, 7000, 'D', 0, 0),"
        " (11, 1, 'CORTES 2', 1, 1, 'Torfresma', 0, '127.0.0.1', %2, 7000, 'D', 0, 0);"
        "insert into tovra_pcp.usuario_linha_producao(usuario, id_linha_producao) values ('erp_operador', 10), ('erp_operador', 11);"
        "insert into tovra_ven.embalagem(id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica,"
        "  peso_embalagem_interna) values (1, 'caixa', 0.8, 0, 0, 0);"
        "insert into tovra_mat.material(codigo_material, descricao, codigo_almoxarifado) values (1, 'carne', 10);"
        "insert into tovra_ven.embalagem(id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica,"
        "  peso_embalagem_interna) values (2, 'caixa com saco por peca', 0.8, 0, 0, 0.01);"
        "insert into tovra_ven.linha(sequencial_linha, descricao, origem) values (1, 'bovinos', 'P'), (2, 'exportados', 'E');"
        "insert into tovra_ven.produto(sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,"
        "  id_embalagem, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo,"
        "  peso_liquido, peso_bruto, tipo_classificacao, dias_validade, calcula_validade_sobre) values"
        " (101, 1234, 'faixa',         1, 1, 1, 0, null, 0,   0,   20, 20.8, 'CST', 30,   'E'),"
        " (102, 1235, 'peso padrao',   1, 1, 1, 1, 'V',  0.2, 0.3, 10, 10.8, 'CST', 30,   'E'),"
        " (103, 1236, 'sem maximo',    1, 1, 1, 0, null, 0,   0,   10, 10,   'CST', null, 'E'),"
        " (104, 1237, 'limite padrao', 1, 1, 1, 0, null, 0,   0,   10, 10,   'CST', null, 'E'),"
        " (201, 2001, 'lote',          1, 1, 1, 0, null, 0,   0,   10, 10.8, 'CST', 30,   'E'),"
        " (105, 1238, 'outra origem',  2, 1, 1, 0, null, 0,   0,   10, 10.8, 'CST', 30,   'E'),"
        " (106, 1239, 'saco por peca', 1, 1, 2, 0, null, 0,   0,   10, 10.8, 'CST', 30,   'E');"
        "update tovra_ven.produto set quantidade_embalagem = 10 where sequencial_produto = 106;"
        "insert into tovra_pec.destino_abate(id_destino_abate, sigla, mercado_interno, tipo_destino, utiliza_controle_peca,"
        "  utiliza_separacao_lote, qtde_maxima_kg_lote, tempo_parada_lote, coleta_primeira_caixa_lote,"
        "  coleta_ultima_caixa_lote, coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote, utiliza_coleta_lote,"
        "  controle_lote_por_op) values (2, 'UE', 0, 'E', 0, 1, 30, 1.0 / 24, 0, 0, 0, 0, 0, 0);"
        "insert into tovra_ven.ordem_venda(id_ordem_venda, codigo_empresa, id_destino_abate) values (5001, 1, 2);"
        "insert into tovra_pcp.tabela_pcp(id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, data_programacao,"
        "  situacao, prioridade, operacao) values"
        " (1001, 1, 'OP HOJE', 10, current_date, 'A', 1, 'P'),"
        " (1002, 1, 'OP ONTEM', 10, current_date - 1, 'A', 1, 'P'),"
        " (1003, 1, 'OP OUTRA', 10, current_date, 'A', 2, 'P'),"
        " (1004, 1, 'OP LINHA 2', 11, current_date, 'A', 1, 'P');"
        "insert into tovra_pec.ordem_producao(id_ordem_producao, id_tabela_pcp, codigo_empresa, sif)"
        " select id_tabela_pcp, id_tabela_pcp, 1, 1 from tovra_pcp.tabela_pcp;"
        "insert into tovra_pcp.item_tabela_pcp(id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,"
        "  prioridade_producao, quantidade_produzir, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas,"
        "  limite_minimo_peso, limite_maximo_peso, id_ordem_venda) values"
        " (11, 1001, 101, 'A', 1, 100, 'P', 1, 40, 5, 35, null),"
        " (12, 1001, 102, 'A', 2, 100, 'P', 1, 40, 0, 0, null),"
        " (13, 1001, 103, 'A', 3, 2, 'U', 1, null, null, null, null),"
        " (14, 1001, 104, 'A', 4, 100, 'P', 1, 40, null, null, null),"
        " (21, 1001, 201, 'A', 5, 10000, 'P', 1, 40, 5, 35, 5001),"
        " (15, 1001, 105, 'A', 6, 100, 'P', 1, 40, 5, 35, null),"
        " (16, 1001, 106, 'A', 7, 100, 'P', 0, 40, 5, 35, null),"
        " (22, 1002, 101, 'A', 1, 100, 'P', 1, 40, 5, 35, null),"
        " (31, 1003, 201, 'A', 1, 10000, 'P', 1, 40, 5, 35, 5001),"
        " (41, 1004, 201, 'A', 1, 10000, 'P', 1, 40, 5, 35, 5001);"
        "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra)"
        " select 1000000000 + n, 10, 201, 'N' from generate_series(1, 200) n;"
        "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra)"
        " select 1000100000 + n, 11, 201, 'N' from generate_series(1, 200) n;")
                    .arg(porta)
                    .arg(porta2)
                    .toStdString());
    // Box ids the tests write by hand stay clear of those the registration draws.
    sql(QStringLiteral("select setval('tovra_pcp.sq_lote_entrada', 1000000)"));
    // The module is created last and points at this test's database. TearDown releases it, so the
    // next test can create one for its own.
    module::ConfiguracaoModulo configuracao;
    configuracao.login.conninfo = QString::fromStdString(banco->conninfo());
    module::criarDataModule(configuracao);
  }

  // The station goes first, while the data module still exists. The database is a member and
  // outlives both, since it is destroyed only with the fixture.
  void TearDown() override {
    a.reset();
    module::liberarDataModule();
  }

  void sql(const QString& s) { banco->exec(s.toStdString()); }

  Estacao& estacao() {
    if (!a) {
      a = std::make_unique<Estacao>();
      // A failed start is reported but does not stop the test here, because ASSERT cannot be used
      // in a function that returns a reference.
      EXPECT_TRUE(a->inicia(banco->conninfo(), 10, porta));
    }
    return *a;
  }

  // Takes the next seeded pre-label for the box: 1000000001 for the first, 1000000002 for the
  // second. Tests name these numbers in their queries, so an extra call earlier in a test shifts
  // them.
  QString caixa(int produto, const QString& pecas, const QString& peso) {
    return estacao().erro(leitura(produto, 1000000000 + ++ultimaPre, pecas, peso));
  }

  // Every lot of the date: its number, weight, state and what its pre-labels carry.
  struct Lote {
    // peso is the weight stored in the lot's row, and pesoPreEtiquetas is the sum over the
    // pre-labels that point at the lot. Comparing the two shows whether a box was lost or counted
    // twice.
    qint64 id, sequencia;
    double peso, pesoPreEtiquetas;
    QString situacao;
    qint64 preEtiquetas;
  };
  // Reads the lots in id order. The weight and the number of pre-labels are computed from the
  // pre-label rows by subqueries, so a lot without pre-labels still appears, with 0 for both.
  QList<Lote> lotes() {
    db::Query q(estacao().conexao, QStringLiteral(
        "select l.id_lote_separacao, l.sequencia_lote, l.peso_produzido, l.situacao,"
        "       (select coalesce(sum(p.peso_liquido), 0) from tovra_pcp.pre_etiqueta p where p.id_lote_separacao = l.id_lote_separacao) soma,"
        "       (select count(*) from tovra_pcp.pre_etiqueta p where p.id_lote_separacao = l.id_lote_separacao) n"
        "  from tovra_pcp.lote_separacao l order by l.id_lote_separacao"));
    q.open();
    QList<Lote> r;
    for (; !q.eof(); q.next())
      r.append({q.field(QStringLiteral("id_lote_separacao")).asInteger(), q.field(QStringLiteral("sequencia_lote")).asInteger(),
                q.field(QStringLiteral("peso_produzido")).asFloat(), q.field(QStringLiteral("soma")).asFloat(),
                q.field(QStringLiteral("situacao")).asString(), q.field(QStringLiteral("n")).asInteger()});
    return r;
  }

  // Returns the first column of the first row, or a null QVariant when no row is found. It uses
  // the station's session, so a call before the first box already starts the station.
  QVariant valor(const QString& s) {
    db::Query q(estacao().conexao, s);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
  }

  // A member, not a free function, because it works with the fixture's database, ports and
  // station. Two tests below call it with different numbers of lines.
  void linhasEmOrdensPropriasEnchemOsLotes(int nLinhas);

  // Comes before the station in the member list, so it would still be destroyed after it if
  // TearDown had not reset the station already.
  std::unique_ptr<pa::test::TestDatabase> banco;
  quint16 porta = 0, porta2 = 0;
  std::unique_ptr<Estacao> a;
  int ultimaPre = 0;
};

}  // namespace

TEST_F(RegrasCaixaBanco, OrdemPecasEPesos) {
  struct Caso {
    int produto;
    const char* pecas;
    const char* peso;
    QString erro;
  };
  // The weights sent are gross and the limits net, so 5 kg is met at 5800g with the 0.8 kg box.
  // The comma in 20,5g marks decimals: 0.0205 kg is far below the minimum. For product 1239, 20
  // pieces make a tare of 0.8 + 20 * 0.01 = 1.0 kg, so 6000g is exactly 5 kg net. With the count
  // 00, the product's 10 pieces give 0.9 kg, and 5900g is enough.
  const QList<Caso> casos = {
      {9999, "05", "12345g", erros::ERROR_0006},  // no product, no order
      {1234, "05", "12345g", {}},
      // Range 5 to 35 kg net, box 0.8 kg, at gram precision and limits included.
      {1234, "05", "5800g", {}},
      {1234, "05", "5799g", erros::ERROR_0008},
      {1234, "05", "35800g", {}},
      {1234, "05", "35801g", erros::ERROR_0009},
      {1234, "05", "13145g", {}},                    // 13.145 - 0.8 = 12.345 (floating point: 12.344999...)
      // Pieces 1 to 40.
      {1234, "00", "12345g", erros::ERROR_0011},
      {1234, "41", "12345g", erros::ERROR_0012},
      {1234, "XY", "12345g", erros::ERROR_0010},
      {1234, "-1", "12345g", erros::ERROR_0011},
      // Nonsense weights that pass the reading checks end with a weight code.
      {1234, "05", "100000000000000000000g", erros::ERROR_0009},
      {1234, "05", "1e308g", erros::ERROR_0009},
      {1234, "05", "20,5g", erros::ERROR_0008},
      // Standard weight 10 kg, band 9.8 to 10.3 net.
      {1235, "05", "10600g", {}},
      {1235, "05", "10599g", erros::ERROR_0015},
      {1235, "05", "11100g", {}},
      {1235, "05", "11101g", erros::ERROR_0015},
      {1235, "05", "1e308g", erros::ERROR_0015},
      // No maximum piece count: every box with pieces is above it.
      {1236, "05", "10800g", erros::ERROR_0012},
      // No weight limits: 0.7 and 1.7 times the gross weight of 10 kg.
      {1237, "05", "7800g", {}},
      {1237, "05", "7799g", erros::ERROR_0008},
      {1237, "05", "17800g", {}},
      {1237, "05", "17801g", erros::ERROR_0009},
      // The product tables hold no row for the product in the line's origin: never on towards registration.
      {1238, "05", "12345g", erros::ERROR_9999},
      // Tare: the box plus 0.01 kg a piece; a box without a count takes the product's 10 pieces,
      // never the previous box's count.
      {1239, "20", "6000g", {}},
      {1239, "20", "5999g", erros::ERROR_0008},
      {1239, "00", "5900g", {}},
  };
  // One station takes the whole table in order. The last case depends on that: it follows boxes
  // with 20 pieces, whose count would give another tare.
  for (const Caso& c : casos)
    EXPECT_EQ(caixa(c.produto, QString::fromLatin1(c.pecas), QString::fromLatin1(c.peso)), c.erro)
        << c.produto << " " << c.pecas << " " << c.peso;
  // The no-order box is logged without an order; the rejected weight boxes with theirs.
  EXPECT_TRUE(valor(QStringLiteral("select id_tabela_pcp from tovra_pcp.producao_automatica order by id_producao_automatica limit 1")).isNull());
  // The code for product 1238 is a general one, so the log is checked for the order and the origin
  // with which the search failed.
  EXPECT_TRUE(estacao().janela.log().contains(QStringLiteral("Produto 1238 sem detalhes para a ordem 1001 e origem P")));
  // Counts the refusals that must carry an order: every expected code except the one for a missing
  // order.
  const auto rejeitadasComOrdem = std::count_if(casos.begin(), casos.end(), [](const Caso& c) {
    return !c.erro.isEmpty() && c.erro != erros::ERROR_0006;
  });
  // Accepted boxes are logged here too, with the id of their registered box, so a null
  // id_lote_entrada picks out the refused ones.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where id_tabela_pcp = 1001 and id_lote_entrada is null")).toLongLong(),
            rejeitadasComOrdem);
  EXPECT_FALSE(estacao().janela.erroThread);
}

// Uses one station for three boxes in a row: an accepted one that loads an order, one whose line
// has no order search, and one refused before its fields are read. Neither of the last two may
// keep what the box before it left.
TEST_F(RegrasCaixaBanco, LinhaSemOrigemNaoUsaAOrdemAnteriorEALinhaNaoPassaParaACaixaSeguinte) {
  EXPECT_EQ(caixa(1234, QStringLiteral("05"), QStringLiteral("12345g")), QString());
  // A reprocess line has no order search of its own: the previous box's order must not be reused.
  sql(QStringLiteral("update tovra_pcp.linha_producao set tipo_processo = 'RE' where id_linha_producao = 11"));
  Estacao& e = estacao();
  EXPECT_EQ(e.erro(leitura(1234, 1000100001, QStringLiteral("05"), QStringLiteral("12345g"))), erros::ERROR_0006);
  EXPECT_TRUE(e.janela.log().contains(QStringLiteral("Linha de tipo de processo \"RE\" sem busca de ordem de produção: caixa recusada")));
  // A box rejected before its pre-label is read goes under the window's line, not the last box's.
  EXPECT_EQ(e.erro(QStringLiteral("ERRO1")), erros::ERROR_0024);
  db::Query q(e.conexao, QStringLiteral("select id_linha_producao, id_tabela_pcp from tovra_pcp.producao_automatica"
                                        " where id_lote_entrada is null order by id_producao_automatica"));
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 11);
  EXPECT_TRUE(q.field(1).isNull());
  q.next();
  EXPECT_EQ(q.field(0).asInteger(), 10);
}

// Moves the start of the day to 23:59, so that almost any time of running falls before it and
// counts as the day before. In the last two minutes of a day the clock could pass the start during
// the test, so the test is skipped then.
TEST_F(RegrasCaixaBanco, AntesDaHoraDeInicioODiaEhOAnteriorEOsLotesSeguemADataDoLote) {
  // The day starts at 23:59: any earlier server time belongs to the previous production day.
  if (valor(QStringLiteral("select to_char(localtimestamp, 'HH24:MI')")).toString() >= QLatin1String("23:58"))
    GTEST_SKIP() << "too close to midnight";
  // Order 1002, planned for yesterday, gets an item for product 2001. Today's order 1001 loses its
  // items, so a box that was given today's date would find no item there.
  sql(QStringLiteral("update tovra_pcp.parametros set hora_inicio_dia = '23:59';"
                     "insert into tovra_pcp.item_tabela_pcp(id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,"
                     "  prioridade_producao, quantidade_produzir, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas,"
                     "  limite_minimo_peso, limite_maximo_peso, id_ordem_venda) values (23, 1002, 201, 'A', 2, 10000, 'P', 1, 40, 5, 35, 5001);"
                     "delete from tovra_pcp.item_tabela_pcp where id_tabela_pcp = 1001;"));
  EXPECT_EQ(caixa(1234, QStringLiteral("05"), QStringLiteral("12345g")), QString());  // yesterday's order
  // The refused box is needed for its row in the log, from which the next two checks read the
  // order and the production date.
  EXPECT_EQ(caixa(1234, QStringLiteral("00"), QStringLiteral("12345g")), erros::ERROR_0011);
  EXPECT_EQ(valor(QStringLiteral("select id_tabela_pcp from tovra_pcp.producao_automatica")).toDouble(), 1002.0);
  // The comparison is made by the server and arrives as 1 or 0, which keeps the test's own clock
  // and time zone out of it.
  EXPECT_EQ(valor(QStringLiteral("select data_producao = current_date - 1 from tovra_pcp.producao_automatica")).toLongLong(), 1);
  // Two boxes of a lot of the previous day: the second finds the first and joins its lot.
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  // Searching for the lot under today's date would miss the first box's lot and open a second one.
  // One lot of 2 * 10 kg shows that writing and searching use the same date.
  const auto l = lotes();
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].preEtiquetas, 2);
  EXPECT_DOUBLE_EQ(l[0].peso, 20);
  EXPECT_EQ(valor(QStringLiteral("select data_lote = current_date - 1 from tovra_pcp.lote_separacao")).toLongLong(), 1);
}

// Each box is 10.8 - 0.8 = 10 kg. Three fill the first lot of 30 kg, two go into the second, and
// the sixth comes after a simulated pause, which gives lots of 30, 20 and 10 kg.
TEST_F(RegrasCaixaBanco, LotesJuntamFechamNoLimiteEAbremAposIntervalo) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString()) << i;
  // The last label of the lot was written two hours ago: past the one-hour gap, a new lot.
  sql(QStringLiteral("update tovra_pcp.pre_etiqueta set data_criacao = data_criacao - interval '2 hours'"));
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());

  const auto l = lotes();
  ASSERT_EQ(l.size(), 3);
  const qint64 sequencias[] = {1, 2, 3};
  const double pesos[] = {30, 20, 10};
  const char* situacoes[] = {"F", "F", "A"};  // the first closed at its limit, the second by the next lot
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l[i].sequencia, sequencias[i]) << i;
    EXPECT_DOUBLE_EQ(l[i].peso, pesos[i]) << i;
    // The label sum has to match the weight kept in the lot, which is written separately.
    EXPECT_DOUBLE_EQ(l[i].pesoPreEtiquetas, pesos[i]) << i;
    EXPECT_EQ(l[i].situacao, QLatin1String(situacoes[i])) << i;
  }
  // The second box of the first lot is looked at in detail: 10 kg net, 0.8 kg tare, 5 pieces and
  // position 2.
  db::Query q(estacao().conexao, QStringLiteral(
      "select peso_liquido, tara, pecas, sequencia_etiqueta, amostra, id_tabela_pcp, id_lote_separacao"
      "  from tovra_pcp.pre_etiqueta where id_pre_etiqueta = 1000000002"));
  q.open();
  EXPECT_DOUBLE_EQ(q.field(QStringLiteral("peso_liquido")).asFloat(), 10);
  EXPECT_DOUBLE_EQ(q.field(QStringLiteral("tara")).asFloat(), 0.8);
  EXPECT_EQ(q.field(QStringLiteral("pecas")).asInteger(), 5);
  EXPECT_EQ(q.field(QStringLiteral("sequencia_etiqueta")).asInteger(), 2);
  EXPECT_EQ(q.field(QStringLiteral("amostra")).asString(), "N");
  EXPECT_EQ(q.field(QStringLiteral("id_tabela_pcp")).asInteger(), 1001);
  EXPECT_EQ(q.field(QStringLiteral("id_lote_separacao")).asInteger(), l[0].id);
}

// Compares weights as the text the database holds, because reading them as floating point would
// hide a tail such as 17.620000000000001.
TEST_F(RegrasCaixaBanco, PesosETarasGravadosSaoDecimaisExatosAoGrama) {
  // Nets whose binary value has a tail: 18.42 - 0.8, 20.13 - 0.8, 10.83 - 0.8; the lot of 30 kg
  // takes the first, the second opens a new one, which the third joins. A standard-weight box keeps
  // its weighed 10.63 - 0.8 beside the standard 10.
  for (const char* peso : {"18420g", "20130g", "10830g"}) EXPECT_EQ(caixa(2001, QStringLiteral("05"), QString::fromLatin1(peso)), QString()) << peso;
  EXPECT_EQ(caixa(1235, QStringLiteral("05"), QStringLiteral("10630g")), QString());

  // Every numeric the boxes wrote, as the database holds it: never more than the gram.
  const QRegularExpression aoGrama(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,3})?$"));
  int valores = 0;
  for (const char* tabela : {"lote_entrada", "pre_etiqueta", "lote_separacao", "producao_automatica", "conclusao_caixa"}) {
    // The columns come from the catalogue instead of a fixed list, so a numeric column added to
    // one of these tables is checked without a change here.
    db::Query colunas(estacao().conexao, QStringLiteral(
        "select column_name from information_schema.columns"
        " where table_schema = 'tovra_pcp' and table_name = :tabela and data_type = 'numeric'"));
    colunas.setParam(QStringLiteral("tabela"), QString::fromLatin1(tabela));
    colunas.open();
    for (; !colunas.eof(); colunas.next()) {
      const QString coluna = colunas.field(0).asString();
      // The cast to text happens in the server, before the client can turn the value into a
      // double. Table and column names cannot be bound as parameters, so they are put into the
      // statement itself.
      db::Query q(estacao().conexao, QStringLiteral("select %1::text from tovra_pcp.%2 where %1 is not null").arg(coluna, QLatin1String(tabela)));
      q.open();
      for (; !q.eof(); q.next(), ++valores)
        EXPECT_TRUE(aoGrama.match(q.field(0).asString()).hasMatch()) << tabela << "." << coluna.toStdString() << " = " << q.field(0).asString().toStdString();
    }
  }
  // Guards the loops above: with empty tables they would check nothing and still succeed.
  EXPECT_GT(valores, 0);

  // A query that joins several columns into one text for each row, and the rows expected from it
  // in order.
  struct Gravado {
    const char* consulta;
    QStringList esperado;
  };
  // Traced: 18.42 - 0.8 = 17.62 and 20.13 - 0.8 = 19.33 together pass 30 kg, so they are in two
  // lots. The third box adds 10.83 - 0.8 = 10.03 to the second, which makes 29.36. The
  // standard-weight box is stored as 10 kg with its real 10.63 - 0.8 = 9.83 beside it. The other
  // boxes have no real standard weight, and coalesce prints a dash for them, since a null would
  // make the whole text null.
  const QList<Gravado> gravados = {
      {"select peso || ' ' || tara_total || ' ' || tara_embalagem || ' ' || tara_caixa || ' ' || coalesce(peso_padrao_real::text, '-')"
       "  from tovra_pcp.lote_entrada order by id_lote_entrada",
       {"17.620 0.800 0.000 0.800 -", "19.330 0.800 0.000 0.800 -", "10.030 0.800 0.000 0.800 -", "10.000 0.800 0.000 0.800 9.830"}},
      {"select peso_liquido || ' ' || tara from tovra_pcp.pre_etiqueta where peso_liquido is not null order by id_pre_etiqueta",
       {"17.620 0.800", "19.330 0.800", "10.030 0.800"}},
      {"select peso_produzido || ' ' || peso_limite_lote from tovra_pcp.lote_separacao order by id_lote_separacao",
       {"17.620 30.000", "29.360 30.000"}},
  };
  for (const Gravado& g : gravados) {
    db::Query q(estacao().conexao, QString::fromLatin1(g.consulta));
    q.open();
    QStringList lido;
    for (; !q.eof(); q.next()) lido << q.field(0).asString();
    EXPECT_EQ(lido, g.esperado) << g.consulta;
  }
}

// The counterpart of the tests with sampling, where a lot that still owes a sample may pass its
// limit. With utiliza_coleta_lote at 0, the counts next to it must have no such effect, and the
// fourth box opens a new lot.
TEST_F(RegrasCaixaBanco, SemColetaAsAmostrasContadasNaoSeguramOLote) {
  // Sample counts are set but the destination takes no samples: lots of 30 kg stay 30 kg.
  sql(QStringLiteral("update tovra_pec.destino_abate set utiliza_coleta_lote = 0, coleta_primeira_caixa_lote = 1,"
                     "  coleta_aleatoria_caixa_lote = 1, qtde_caixa_coleta_lote = 2"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString()) << i;
  const auto l = lotes();
  ASSERT_EQ(l.size(), 2);
  EXPECT_DOUBLE_EQ(l[0].peso, 30);
  EXPECT_DOUBLE_EQ(l[1].peso, 10);
}

// Follows one sample box through its life: taken out as the first box of its lot, refused while it
// waits for collection, and accepted once it has been collected.
TEST_F(RegrasCaixaBanco, AmostraDaPrimeiraCaixaSemIntervaloEReleituraDaAmostraColetada) {
  sql(QStringLiteral("update tovra_pec.destino_abate set utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = 1"));
  // The code diverts the box as a sample, yet its pre-label is written: the queries below find it
  // marked S, in position 1.
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), erros::ERROR_0020);
  // Neither first nor last box, no interval sampling: rejected before anything is written.
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), erros::ERROR_0018);
  EXPECT_TRUE(valor(QStringLiteral("select id_lote_separacao from tovra_pcp.pre_etiqueta where id_pre_etiqueta = 1000000002")).isNull());

  Estacao& e = estacao();
  EXPECT_EQ(e.erro(leitura(2001, 1000000001, QStringLiteral("05"), QStringLiteral("10800g"))), erros::ERROR_0018);  // not collected yet
  // Reads the traces of the automatic choice: the sample mark, the automatic flag, the user and
  // time of the separation, and the position in the lot.
  db::Query q(e.conexao, QStringLiteral(
      "select amostra, amostra_automatica, user_separacao_amostra, data_separacao_amostra is not null separada, sequencia_etiqueta"
      "  from tovra_pcp.pre_etiqueta where id_pre_etiqueta = 1000000001"));
  q.open();
  EXPECT_EQ(q.field(QStringLiteral("amostra")).asString(), "S");
  EXPECT_EQ(q.field(QStringLiteral("amostra_automatica")).asInteger(), 1);
  EXPECT_EQ(q.field(QStringLiteral("user_separacao_amostra")).asString(), "erp_operador");
  EXPECT_EQ(q.field(QStringLiteral("separada")).asInteger(), 1);
  EXPECT_EQ(q.field(QStringLiteral("sequencia_etiqueta")).asInteger(), 1);

  // Collected, then read again (a little heavier): it stays in its lot, whose weight follows it.
  sql(QStringLiteral("update tovra_pcp.pre_etiqueta set data_coleta_amostra = localtimestamp where id_pre_etiqueta = 1000000001"));
  // The second reading weighs 10.9 - 0.8 = 10.1 kg instead of 10. The lot must replace the old
  // weight, not add to it: a sum would give 20.1.
  EXPECT_EQ(e.erro(leitura(2001, 1000000001, QStringLiteral("05"), QStringLiteral("10900g"))), QString());
  const auto l = lotes();
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].preEtiquetas, 1);
  EXPECT_DOUBLE_EQ(l[0].peso, 10.1);
  EXPECT_DOUBLE_EQ(l[0].pesoPreEtiquetas, 10.1);
  // Reading the sample again must not count it as a second sample.
  EXPECT_EQ(valor(QStringLiteral("select total_amostras from tovra_pcp.lote_separacao")).toDouble(), 1.0);
}

// With the 40 kg limit and two samples, the interval is 40 / 2 = 20 kg. Two boxes bring the lot to
// 20 kg, so the third one is taken as a sample.
TEST_F(RegrasCaixaBanco, AmostraPorIntervalo) {
  // Lots of 40 kg, two interval samples: one every 20 kg produced.
  sql(QStringLiteral("update tovra_pec.destino_abate set utiliza_coleta_lote = 1, coleta_aleatoria_caixa_lote = 1,"
                     " qtde_caixa_coleta_lote = 2, qtde_maxima_kg_lote = 40"));
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), erros::ERROR_0020);
  EXPECT_EQ(valor(QStringLiteral("select amostra from tovra_pcp.pre_etiqueta where id_pre_etiqueta = 1000000003")).toString(), "S");
  const auto l = lotes();
  ASSERT_EQ(l.size(), 1);
  // The sample's 10 kg count towards the lot like those of the other boxes, so the weight is 30
  // and not 20.
  EXPECT_DOUBLE_EQ(l[0].peso, 30);
  EXPECT_DOUBLE_EQ(l[0].pesoPreEtiquetas, 30);
}

// Covers both refusals of order control: another order with weight still to go blocks this one,
// and a box that would take its own order past the planned weight is turned away.
TEST_F(RegrasCaixaBanco, ControlePorOrdem) {
  // Another order of the product, line, destination and date has 20 kg of its 100 weighed.
  sql(QStringLiteral(
      "update tovra_pec.destino_abate set controle_lote_por_op = 1, qtde_maxima_kg_lote = 100;"
      "insert into tovra_pcp.lote_separacao(id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,"
      "  peso_limite_lote, peso_produzido, total_amostras, situacao) values (-1, 1, current_date, 201, 1, 100, 20, 0, 'A');"
      "update tovra_pcp.pre_etiqueta set id_lote_separacao = -1, peso_liquido = 20, id_tabela_pcp = 1003,"
      "  sequencia_etiqueta = 1, data_criacao = localtimestamp, ultima_etiqueta_lote = 0 where id_pre_etiqueta = 1000000200;"));
  // 100 kg limit less 20 kg weighed leaves 80. The message names the blocking order and writes the
  // weight with a decimal comma.
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")),
            QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 1003 ), falta pesar 80,00 Kg, é necessário concluir a mesma!"));

  // That order is done; this one may weigh 15 kg: the first box fits, the second does not.
  sql(QStringLiteral("update tovra_pcp.pre_etiqueta set ultima_etiqueta_lote = 1 where id_pre_etiqueta = 1000000200;"
                     "update tovra_pcp.item_tabela_pcp set quantidade_produzir = 15 where id_item_tabela_pcp = 21;"));
  // The plan is now 15 kg. The first box makes 10 and fits, while the second would make 20 and is
  // refused.
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), erros::ERROR_0021);
  // The lot inserted by hand has id -1 and sorts first, so l[1] is the one opened by the box. It
  // takes number 2 because the inserted lot already has number 1.
  const auto l = lotes();
  ASSERT_EQ(l.size(), 2);
  EXPECT_DOUBLE_EQ(l[1].peso, 10);  // the 0021 box wrote nothing
  EXPECT_EQ(l[1].preEtiquetas, 1);
  EXPECT_EQ(l[1].sequencia, 2);
  // The lot's limit is the smaller of the two weights: the order's 15 kg, not the destination's
  // 100.
  EXPECT_DOUBLE_EQ(valor(QStringLiteral("select peso_limite_lote from tovra_pcp.lote_separacao where id_lote_separacao = %1").arg(l[1].id)).toDouble(), 15);
}

// The order of work is steered through the priorities: 0 puts order 1003 ahead of 1001, which has
// 1, and setting it back to 2 puts it behind again.
TEST_F(RegrasCaixaBanco, ControlePorOrdemSemAmostrasPlanejadasAindaBloqueiaAOutraOrdem) {
  // The destination plans no sample. The line works order 1003 first, one box of its 100 kg.
  sql(QStringLiteral("update tovra_pec.destino_abate set controle_lote_por_op = 1, qtde_maxima_kg_lote = 100;"
                     "update tovra_pcp.tabela_pcp set prioridade = 0 where id_tabela_pcp = 1003;"));
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  // A box that does not finish the order must not carry the last-label mark, since that mark is
  // what declares an order done and unblocks the others.
  EXPECT_EQ(valor(QStringLiteral("select ultima_etiqueta_lote from tovra_pcp.pre_etiqueta where id_pre_etiqueta = 1000000001")).toInt(), 0);
  // Order 1001 comes first now, but 1003 is not done.
  sql(QStringLiteral("update tovra_pcp.tabela_pcp set prioridade = 2 where id_tabela_pcp = 1003"));
  // One box of 10 kg was weighed, so 100 - 10 = 90 kg are missing.
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")),
            QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 1003 ), falta pesar 90,00 Kg, é necessário concluir a mesma!"));
}

// Ten boxes of 10 kg make up the order's 100 kg exactly, so the tenth is recognised as the last
// one and taken as the sample.
TEST_F(RegrasCaixaBanco, AmostraColetadaDaUltimaCaixaDaOrdemRelidaViraCaixa) {
  // An order of 100 kg under order control; its last box is the lot's one sample.
  sql(QStringLiteral("update tovra_pec.destino_abate set controle_lote_por_op = 1, qtde_maxima_kg_lote = 100,"
                     "  utiliza_coleta_lote = 1, coleta_ultima_caixa_lote = 1, coleta_aleatoria_caixa_lote = 1,"
                     "  qtde_caixa_coleta_lote = 0;"
                     "update tovra_pcp.item_tabela_pcp set quantidade_produzir = 100 where id_item_tabela_pcp = 21;"));
  for (int i = 1; i <= 9; ++i) ASSERT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString()) << i;
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), erros::ERROR_0020);

  // Collected and read again (a little lighter): its weight is already the order's and the lot's,
  // and counts once.
  sql(QStringLiteral("update tovra_pcp.pre_etiqueta set data_coleta_amostra = localtimestamp where id_pre_etiqueta = 1000000010"));
  // The second reading gives 10.7 - 0.8 = 9.9 kg. If the first reading still counted, the box
  // would take the order to 109.9 kg and be refused; replaced, the total is 9 * 10 + 9.9 = 99.9.
  EXPECT_EQ(estacao().erro(leitura(2001, 1000000010, QStringLiteral("05"), QStringLiteral("10700g"))), QString());
  const auto l = lotes();
  ASSERT_EQ(l.size(), 1);
  EXPECT_DOUBLE_EQ(l[0].peso, 99.9);
  EXPECT_EQ(l[0].preEtiquetas, 10);
  // Nine boxes were registered directly. The tenth row comes from the second reading, as the box
  // was a sample the first time.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada where id_item_tabela_pcp = 21")).toLongLong(), 10);
}

// Lines on orders of their own, one product and date, boxes taking turns: every lot is weighed,
// numbered and sampled as one lot, whichever line sends its boxes.
void RegrasCaixaBanco::linhasEmOrdensPropriasEnchemOsLotes(int nLinhas) {
  // Lots of 40 kg with three samples (the first box and every 20 kg): five boxes of 10 kg, the
  // fifth crossing the limit because the third sample is still owed.
  sql(QStringLiteral("update tovra_pec.destino_abate set qtde_maxima_kg_lote = 40, utiliza_coleta_lote = 1,"
                     "  coleta_primeira_caixa_lote = 1, coleta_aleatoria_caixa_lote = 1, qtde_caixa_coleta_lote = 2"));
  QList<quint16> portas = {porta, porta2};
  for (int linha = 12; linha < 10 + nLinhas; ++linha) {
    portas << portaLivre();
    sql(QStringLiteral(
            "insert into tovra_pcp.linha_producao(id_linha_producao, codigo_empresa, descricao, ativa,"
            "  utiliza_esteira_automatizada, fornecedor_esteira_automat, imprime_etiqueta_erro, host_automatizacao,"
            "  port_automatizacao, timeout_pesagem, tipo_processo, desativar_controle_pc_produz, permite_selecionar_op)"
            "  values (%1, 1, 'CORTES %1', 1, 1, 'Torfresma', 0, '127.0.0.1', %2, 7000, 'D', 0, 0);"
            "insert into tovra_pcp.tabela_pcp(id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, data_programacao,"
            "  situacao, prioridade, operacao) values (%1 + 1000, 1, 'OP LINHA %1', %1, current_date, 'A', 1, 'P');"
            "insert into tovra_pec.ordem_producao(id_ordem_producao, id_tabela_pcp, codigo_empresa, sif) values (%1 + 1000, %1 + 1000, 1, 1);"
            "insert into tovra_pcp.item_tabela_pcp(id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,"
            "  prioridade_producao, quantidade_produzir, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas,"
            "  limite_minimo_peso, limite_maximo_peso, id_ordem_venda) values (%1 * 10, %1 + 1000, 201, 'A', 1, 10000, 'P', 1, 40, 5, 35, 5001);"
            "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra)"
            "  select 1000000000 + %1 * 10000 + n, %1, 201, 'N' from generate_series(1, 50) n;")
            .arg(linha)
            .arg(portas.last()));
  }
  std::vector<std::unique_ptr<Estacao>> linhas;
  for (int i = 1; i < nLinhas; ++i) {
    linhas.push_back(std::make_unique<Estacao>());
    ASSERT_TRUE(linhas.back()->inicia(banco->conninfo(), 10 + i, portas[i]));
  }
  // The number before each line's first pre-label, in line order, because the boxes are counted
  // from 1.
  const qint64 primeiraPre[] = {1000000000, 1000100000, 1000120000, 1000130000};
  // The total stays at 24 boxes whatever the number of lines, 12 each for two or 6 each for four,
  // so the lots expected below are the same.
  const int caixasPorLinha = 24 / nLinhas;
  for (int n = 1; n <= caixasPorLinha; ++n) {
    // Each box's outcome is awaited before the next line sends. The sequence of boxes is therefore
    // fixed, and so is the content of each lot.
    for (int i = 0; i < nLinhas; ++i) {
      Estacao& e = i == 0 ? estacao() : *linhas[i - 1];
      const QString r = e.erro(leitura(2001, primeiraPre[i] + n, QStringLiteral("05"), QStringLiteral("10800g")));
      // The sample code is a normal outcome here, because the box still joins its lot. Any other
      // code stops the run, as the lots could no longer come out as expected.
      ASSERT_TRUE(r.isEmpty() || r == erros::ERROR_0020) << "line " << 10 + i << " box " << n << ": " << r.toStdString();
    }
  }

  const auto l = lotes();
  ASSERT_EQ(l.size(), 5);  // 24 boxes: four lots of five and one of four
  for (int i = 0; i < l.size(); ++i) {
    EXPECT_EQ(l[i].sequencia, i + 1);
    EXPECT_DOUBLE_EQ(l[i].peso, l[i].pesoPreEtiquetas) << "lot " << l[i].sequencia;
    // Before the fifth box a lot holds 40 kg and still owes a sample, so it takes that box and
    // reaches 50.
    EXPECT_LE(l[i].peso, 40 + 10) << "lot " << l[i].sequencia << " past its limit by more than the box that crossed it";
    // The positions are joined in order into one text, so a gap or a repeated number shows at
    // once, and the sample boxes are counted in the same query.
    db::Query q(estacao().conexao, QStringLiteral(
        "select string_agg(sequencia_etiqueta::text, ',' order by sequencia_etiqueta) posicoes,"
        "       count(*) filter (where amostra = 'S') amostras"
        "  from tovra_pcp.pre_etiqueta where id_lote_separacao = %1").arg(l[i].id));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("posicoes")).asString(), i < 4 ? QStringLiteral("1,2,3,4,5") : QStringLiteral("1,2,3,4"))
        << "lot " << l[i].sequencia;
    // Samples fall on box 1 as the first, box 3 after 20 kg and box 5 after 40 kg. The last lot
    // ends at its fourth box and so has two.
    EXPECT_EQ(q.field(QStringLiteral("amostras")).asInteger(), i < 4 ? 3 : 2) << "lot " << l[i].sequencia;
  }
}

// Uses the two seeded lines, with 12 boxes from each.
TEST_F(RegrasCaixaBanco, DuasLinhasEmOrdensPropriasEnchemOsLotesDoProdutoJuntas) { linhasEmOrdensPropriasEnchemOsLotes(2); }

TEST_F(RegrasCaixaBanco, QuatroLinhasEmOrdensPropriasEnchemOsLotesDoProdutoJuntas) { linhasEmOrdensPropriasEnchemOsLotes(4); }

// Here the boxes of a round are sent together, unlike in the tests that take turns, so which
// station gets which position is open. The checks therefore look at totals, lot numbers and
// positions, not at who holds them.
TEST_F(RegrasCaixaBanco, DuasEstacoesNoMesmoProdutoEDataNuncaDividemUmNumeroDeLoteNemPerdemPeso) {
  Estacao& a = estacao();
  Estacao b;
  ASSERT_TRUE(b.inicia(banco->conninfo(), 11, porta2));
  const int caixas = 12;
  int aceitasA = 0, aceitasB = 0;
  for (int i = 1; i <= caixas; ++i) {
    // Both controllers send at once; each station works its box on its own session.
    a.controlador->write(peripherals::paraCodigoSistema(leitura(2001, 1000000000 + i, QStringLiteral("05"), QStringLiteral("10800g"))));
    b.controlador->write(peripherals::paraCodigoSistema(leitura(2001, 1000100000 + i, QStringLiteral("05"), QStringLiteral("10800g"))));
    a.controlador->flush();
    b.controlador->flush();
    // A round ends when both logs hold i messages about a generated box number. Without this wait
    // the next round could overlap with a box still in work.
    ASSERT_TRUE(esperar([&] {
      return a.janela.log().filter(QStringLiteral("Gerado Numero Caixa:")).size() == i &&
             b.janela.log().filter(QStringLiteral("Gerado Numero Caixa:")).size() == i;
    }, 10000)) << i;
    aceitasA = i;
    aceitasB = i;
  }
  EXPECT_EQ(aceitasA + aceitasB, 2 * caixas);
  EXPECT_FALSE(a.janela.erroThread);
  EXPECT_FALSE(b.janela.erroThread);

  const auto l = lotes();
  // Collects the lot numbers seen so far. Two stations opening a lot at the same moment could both
  // take the same next number, and the second would be found here.
  QSet<qint64> numeros;
  double total = 0;
  qint64 preEtiquetas = 0;
  for (const auto& x : l) {
    EXPECT_FALSE(numeros.contains(x.sequencia)) << "lot number " << x.sequencia << " opened twice";
    numeros.insert(x.sequencia);
    EXPECT_NEAR(x.peso, x.pesoPreEtiquetas, 1e-9) << "lot " << x.id;
    // Three boxes of 10 kg fill a lot exactly, so a station that missed the other's box would push
    // it to 40.
    EXPECT_LE(x.peso, 30) << "lot " << x.id;  // 30 kg lots of 10 kg boxes, no samples
    // The two stations' boxes take turns in one lot: positions 1..n, none twice.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct sequencia_etiqueta) = count(*) and min(sequencia_etiqueta) = 1"
                                   "   and max(sequencia_etiqueta) = count(*)"
                                   "  from tovra_pcp.pre_etiqueta where id_lote_separacao = %1").arg(x.id)).toBool(), true)
        << "lot " << x.id;
    total += x.peso;
    preEtiquetas += x.preEtiquetas;
  }
  // 24 boxes of 10 kg are 240 kg. Together with the count of pre-labels, this shows that no box
  // was left out of its lot.
  EXPECT_NEAR(total, 2 * caixas * 10.0, 1e-9);
  EXPECT_EQ(preEtiquetas, 2 * caixas);
}

// Checks when an item is closed, first by weight through direct calls and then by number of boxes
// through the worker.
TEST_F(RegrasCaixaBanco, VerificaQuantidadeProduzidaConcluiOItem) {
  // By weight: item 11 plans 100 kg; the registered box weighs 11.545.
  EXPECT_EQ(caixa(1234, QStringLiteral("05"), QStringLiteral("12345g")), QString());
  // 11.545 + 60 + 28.3 = 99.845 kg, just short of 100. The third row has producao 0; if its 50 kg
  // were counted, the item would close too early.
  sql(QStringLiteral("insert into tovra_pcp.lote_entrada(id_lote_entrada, id_item_tabela_pcp, peso, producao) values (-1, 11, 60, 1), (-2, 11, 28.3, 1), (-3, 11, 50, 0)"));
  // The box of item 11 as the order load leaves it, checked while the worker waits for the next box.
  Caixa c;
  // The box is filled by hand with its product code, the item's id, the unit and the product's
  // sequence number. P makes the item count by weight.
  c.FCodigoProduto = QStringLiteral("1234");
  c.ordem.idItemTabelaPcp = 11;
  c.ordem.detalhesProduto.set(QStringLiteral("tipo_unidade_medida"), QStringLiteral("P"));
  c.ordem.detalhesProduto.set(QStringLiteral("sequencial_produto"), 101);
  // The first call has to leave the item open, because 99.845 is below the plan.
  VerificaQuantidadeProduzida(estacao().conexao, c);
  EXPECT_EQ(valor(QStringLiteral("select situacao from tovra_pcp.item_tabela_pcp where id_item_tabela_pcp = 11")).toString(), "A");
  // Adds 0.2 kg, which makes 100.045 and passes the plan, so the next call closes the item.
  sql(QStringLiteral("insert into tovra_pcp.lote_entrada(id_lote_entrada, id_item_tabela_pcp, peso, producao) values (-4, 11, 0.2, 1)"));
  VerificaQuantidadeProduzida(estacao().conexao, c);
  EXPECT_EQ(valor(QStringLiteral("select situacao from tovra_pcp.item_tabela_pcp where id_item_tabela_pcp = 11")).toString(), "C");

  // By units: item 14 plans 2 boxes; the second registered box closes it.
  sql(QStringLiteral("update tovra_pcp.item_tabela_pcp set tipo_unidade_medida = 'U', quantidade_produzir = 2 where id_item_tabela_pcp = 14;"));
  EXPECT_EQ(caixa(1237, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  EXPECT_EQ(valor(QStringLiteral("select situacao from tovra_pcp.item_tabela_pcp where id_item_tabela_pcp = 14")).toString(), "A");
  EXPECT_EQ(caixa(1237, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  EXPECT_EQ(valor(QStringLiteral("select situacao from tovra_pcp.item_tabela_pcp where id_item_tabela_pcp = 14")).toString(), "C");
  // The next box of that product finds no open item: no order.
  EXPECT_EQ(caixa(1237, QStringLiteral("05"), QStringLiteral("10800g")), erros::ERROR_0006);
}

namespace {
// Plan texts collected from the server's notices. They arrive on the thread that is using the
// connection, which is the worker's, while the test reads them from its own, hence the mutex.
struct Planos {
  std::mutex mutex;
  QStringList textos;
};
// Has the signature libpq asks of a notice processor, and arg is the Planos object registered with
// it. The message is copied into a QString, as libpq keeps ownership of the text.
void guardaPlano(void* arg, const char* mensagem) {
  auto* p = static_cast<Planos*>(arg);
  std::lock_guard lock(p->mutex);
  p->textos << QString::fromUtf8(mensagem);
}
}  // namespace

// With years of history in the tables the box rules read, every statement of a box reaches its
// rows through an index: the server explains each plan to the worker's session.
TEST_F(RegrasCaixaBanco, TodaConsultaDaCaixaUsaIndiceComHistoricoGrande) {
  // The history is made of past dates and of ids apart from those the boxes use, so it adds volume
  // without changing the outcome of a box. It goes up to 50,000 rows in a table. The ten
  // pre-labels for product 101 start at 1000000201, after the seeded ones. The closing analyze
  // gives the planner statistics; without them it could choose plans as if the tables were still
  // small.
  sql(QStringLiteral(
      "insert into tovra_pec.destino_abate(id_destino_abate, sigla, mercado_interno, tipo_destino, utiliza_controle_peca,"
      "  utiliza_separacao_lote) values (1, 'MI', 1, 'D', 1, 0);"
      "update tovra_pec.destino_abate set controle_lote_por_op = 1, qtde_maxima_kg_lote = 1000, utiliza_coleta_lote = 1,"
      "  coleta_aleatoria_caixa_lote = 1, qtde_caixa_coleta_lote = 2 where id_destino_abate = 2;"
      "insert into tovra_pcp.tabela_pcp(id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, data_programacao,"
      "  situacao, prioridade, operacao) select 100000 + n, 1, 'H', 10 + n % 2, current_date - 1 - n / 20, 'F', 1, 'P'"
      "  from generate_series(1, 10000) n;"
      "insert into tovra_pec.ordem_producao(id_ordem_producao, id_tabela_pcp, codigo_empresa, sif)"
      "  select 100000 + n, 100000 + n, 1, 1 from generate_series(1, 10000) n;"
      "insert into tovra_pcp.ordem_producao(id_ordem_producao, id_tabela_pcp, id_linha_producao, codigo_empresa)"
      "  select 100000 + n, 100000 + n, 10, 1 from generate_series(1, 10000) n;"
      "insert into tovra_pcp.item_tabela_pcp(id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao,"
      "  quantidade_produzir, tipo_unidade_medida, id_ordem_venda) select 100000 + n, 100000 + n / 2, case when n % 2 = 0 then 201 else 101 end,"
      "  'C', 1, 100, 'P', case when n % 2 = 0 then 5001 end from generate_series(1, 20000) n;"
      "insert into tovra_pcp.historico_horas_tabela_pcp(id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, situacao)"
      "  select n, 100000 + n / 2, localtimestamp - n * interval '1 minute', 'F' from generate_series(1, 20000) n;"
      "insert into tovra_pcp.lote_separacao(id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,"
      "  peso_limite_lote, peso_produzido, total_amostras, situacao)"
      "  select -n, 1, current_date - 1 - n / 20, 201, n % 20 + 1, 500, 500, 0, 'F' from generate_series(1, 10000) n;"
      "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra,"
      "  amostra_automatica, peso_liquido, id_lote_separacao, sequencia_etiqueta, data_criacao, ultima_etiqueta_lote)"
      "  select 2000000000 + n, 10, 201, 100000 + n / 5, 'N', 0, 10, -(n / 5), n % 5 + 1,"
      "         current_date - 1 - n / 100, 0 from generate_series(1, 50000) n;"
      "insert into tovra_pcp.lote_entrada(id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto, peso,"
      "  quantidade, producao) select -n, 100000 + n / 5, 100000 + n / 5, 201, 10, 5, 1 from generate_series(1, 50000) n;"
      "insert into tovra_pcp.producao_automatica(id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada,"
      "  data_criacao, mensagem_erro) select -n, 10, 2000000000 + n, -n, current_date - 1 - n / 100, 'Gerado Lote Entrada'"
      "  from generate_series(1, 50000) n;"
      "insert into tovra_pec.pesagem_desossa(id_pesagem_desossa, id_ordem_producao, id_linha_producao, sequencial_produto, quantidade)"
      "  select n, 100000 + n / 5, 10, 101, 10 from generate_series(1, 50000) n;"
      "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra)"
      "  select 1000000200 + n, 10, 101, 'N' from generate_series(1, 10) n;"
      "analyze;"));
  // Settings made on a database apply to sessions opened afterwards, so this has to run before the
  // first call to estacao(). A minimum duration of 0 explains every statement, the notice level
  // sends the plans to the client, and nested statements include those run inside functions and
  // triggers.
  sql(QStringLiteral("alter database %1 set session_preload_libraries = 'auto_explain';"
                     "alter database %1 set auto_explain.log_min_duration = 0;"
                     "alter database %1 set auto_explain.log_level = 'notice';"
                     "alter database %1 set auto_explain.log_nested_statements = on;")
          .arg(QString::fromStdString(banco->name())));

  Planos planos;
  Estacao& e = estacao();
  // Set on the station's own session, which the worker uses, before the first box is sent.
  PQsetNoticeProcessor(e.conexao.handle(), guardaPlano, &planos);
  // Domestic boxes are now under piece control and no deboning weight was entered for order 1001,
  // so the box is refused. It still runs the piece queries, whose plans are wanted.
  EXPECT_EQ(e.erro(leitura(1234, 1000000201, QStringLiteral("05"), QStringLiteral("12345g"))), erros::ERROR_0017);
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  EXPECT_EQ(caixa(2001, QStringLiteral("05"), QStringLiteral("10800g")), QString());
  PQsetNoticeProcessor(e.conexao.handle(), nullptr, nullptr);

  std::lock_guard lock(planos.mutex);
  // Without this check the test would succeed if no plan arrived at all, because the loops below
  // would have nothing to look at.
  EXPECT_GT(planos.textos.size(), 30);
  if (const char* arquivo = std::getenv("PA_PLANOS_CAIXA")) {  // for a reader who wants to see them
    QFile f(QString::fromLocal8Bit(arquivo));
    if (f.open(QIODevice::WriteOnly)) f.write(planos.textos.join(QLatin1Char('\n')).toUtf8());
  }
  // The tables filled with history above. Small tables are left out, since reading them from end
  // to end is a reasonable plan.
  const QStringList grandes = {"pre_etiqueta", "lote_separacao", "lote_entrada", "producao_automatica", "tabela_pcp",
                               "item_tabela_pcp", "historico_horas_tabela_pcp", "pesagem_desossa", "ordem_producao"};
  // The word boundary ends the table name, so a longer name that begins with the same text does
  // not match. A parallel sequential scan contains the same words and is caught too.
  for (const QString& plano : planos.textos)
    for (const QString& t : grandes)
      EXPECT_FALSE(plano.contains(QRegularExpression(QStringLiteral("Seq Scan on %1\\b").arg(t)))) << plano.toStdString();
}

// The pieces boxed for an order may not exceed those that entered it. The 10 entered are used up
// as 5 registered, 3 inserted by hand and 2 in the last box that passes.
TEST_F(RegrasCaixaBanco, RastreabilidadeDePecas) {
  // Domestic boxes are under piece control: 10 pieces entered the order through deboning.
  sql(QStringLiteral(
      "insert into tovra_pec.destino_abate(id_destino_abate, sigla, mercado_interno, tipo_destino, utiliza_controle_peca,"
      "  utiliza_separacao_lote) values (1, 'MI', 1, 'D', 1, 0);"
      "insert into tovra_pcp.ordem_producao(id_ordem_producao, id_tabela_pcp, id_linha_producao, codigo_empresa) values (1, 1001, 10, 1);"
      "insert into tovra_pec.pesagem_desossa(id_pesagem_desossa, id_ordem_producao, id_linha_producao, sequencial_produto, quantidade)"
      "  values (1, 1, 10, 999, 10);"));
  EXPECT_EQ(caixa(1234, QStringLiteral("05"), QStringLiteral("12345g")), QString());
  sql(QStringLiteral("insert into tovra_pcp.lote_entrada(id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto,"
                     "  quantidade, peso, producao) values (1, 1001, 11, 101, 3, 12, 1)"));  // with the registered 5: 8
  // 8 + 3 = 11 is past the 10 pieces, while 8 + 2 in the next box meets them exactly and passes.
  EXPECT_EQ(caixa(1234, QStringLiteral("03"), QStringLiteral("12345g")), erros::ERROR_0017);  // 2 left
  EXPECT_EQ(caixa(1234, QStringLiteral("02"), QStringLiteral("12345g")), QString());
  // The line switches the control off.
  sql(QStringLiteral("update tovra_pcp.linha_producao set desativar_controle_pc_produz = 1 where id_linha_producao = 10"));
  // The three pieces that would be refused now pass, although none are left. The station was
  // already running when the line changed, so the switch works without a restart.
  EXPECT_EQ(caixa(1234, QStringLiteral("03"), QStringLiteral("12345g")), QString());
}

// The order and weight steps fed a box by hand, on a session of their own and without a worker:
// the box gets its order, limits, dates and tare, and the next box finds none of it in the units.
TEST_F(RegrasCaixaBanco, OrdemEPesosDeUmaCaixaPeloValorSemTrabalhador) {
  // A session of the test's own. No station is started, so no worker runs beside the steps.
  db::Connection conexao;
  conexao.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
  conexao.open();
  db::Query linha(conexao, QStringLiteral("select * from tovra_pcp.linha_producao where id_linha_producao = 10"));
  linha.open();
  ContextoLinha contexto;
  contexto.linha = db::Registro::daLinhaAtual(linha);
  QStringList log;
  // What the steps get to work with: a session, the line's context and a function for log
  // messages, which here fills a list.
  const AmbienteCaixa ambiente{conexao, contexto, [&](const QString& t) { log << t; }};
  // Both objects serve the two boxes below. Making new ones for each box would hide a value left
  // behind by the first.
  OrdemProducao ordem(ambiente);
  Pesos pesos(ambiente);
  // Builds a fresh box and runs the steps in their working order, each while the box is still
  // accepted. The order has to come first, because the tare and the limits depend on the item and
  // product it finds.
  const auto caixaDaLinha = [&](const QString& tipoProcesso) {
    Caixa c;
    c.vLinhaProducao = 10;
    c.linha = contexto.linha;
    c.linha.set(QStringLiteral("tipo_processo"), tipoProcesso);
    c.FCodigoProduto = QStringLiteral("1234");
    c.FPecas = QStringLiteral("05");
    c.Peso_Gravar = 12.345;
    ordem.ordemDaCaixa(c);
    if (c.aceita()) pesos.CalculaTara(c);
    if (c.aceita()) regraPecas(c);
    if (c.aceita()) regraPesos(c);
    return c;
  };

  // Line type D finds order 1001 with item 11, whose limits are 5 and 35 kg. The net weight is
  // 12.345 - 0.8 = 11.545, compared with a tolerance because it is a floating-point difference.
  const Caixa a = caixaDaLinha(QStringLiteral("D"));
  EXPECT_EQ(a.vERRO, QString());
  EXPECT_EQ(a.ordem.numero_op, QStringLiteral("1001"));
  EXPECT_EQ(a.ordem.idItemTabelaPcp, 11);
  EXPECT_EQ(a.ordem.Origem, QStringLiteral("P"));
  EXPECT_EQ(a.ordem.peso_minimo, 5);
  EXPECT_EQ(a.ordem.peso_maximo, 35);
  EXPECT_NEAR(a.tara.p_tara, 0.8, 1e-9);
  EXPECT_NEAR(a.Peso_Gravar, 11.545, 1e-9);
  ASSERT_TRUE(a.datas.data_producao);
  // Today's date is asked of the server. The seeded day starts at 00:00, so the production date is
  // the current date at any hour.
  db::Query hoje(conexao, QStringLiteral("select current_date"));
  hoje.open();
  EXPECT_EQ(a.datas.data_producao->soData(), hoje.field(0).asDataHora());
  EXPECT_EQ(a.datas.p_data, a.datas.data_producao->soData());

  // The RE box is refused at the first step, so its order number, order id, tare and date must
  // still be at their initial values.
  const Caixa b = caixaDaLinha(QStringLiteral("RE"));
  EXPECT_EQ(b.vERRO, erros::ERROR_0006);
  EXPECT_EQ(b.ordem.numero_op, QString());
  EXPECT_EQ(b.ordem.idTabelaPcp, 0);
  EXPECT_EQ(b.tara.p_tara, 0);
  EXPECT_FALSE(b.datas.data_producao);
  EXPECT_TRUE(log.contains(QStringLiteral("Linha de tipo de processo \"RE\" sem busca de ordem de produção: caixa recusada")));
}

TEST_F(RegrasCaixaBanco, DuasEstacoesNoMesmoItemSomamCadaCaixaUmaVez) {
  // Two stations of line 10, each on its own session and controller, register boxes of item 11
  // at the same time; the item counts in boxes and closes with the last one.
  const int rodadas = 12;
  // The plan equals the number of boxes the two stations will send, 24, so the item must close
  // with the last box and not before.
  sql(QStringLiteral("update tovra_pcp.item_tabela_pcp set tipo_unidade_medida = 'U', quantidade_produzir = %1"
                     " where id_item_tabela_pcp = 11").arg(2 * rodadas));
  Estacao& a = estacao();
  sql(QStringLiteral("update tovra_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10").arg(porta2));
  Estacao b;
  ASSERT_TRUE(b.inicia(banco->conninfo(), 10, porta2));
  for (int i = 1; i <= rodadas; ++i) {
    // Before the last round 22 of the 24 boxes are registered, so a box counted twice by then
    // could have closed the item early.
    if (i == rodadas) {
      EXPECT_EQ(valor(QStringLiteral("select situacao from tovra_pcp.item_tabela_pcp where id_item_tabela_pcp = 11")).toString(), "A");
    }
    a.controlador->write(peripherals::paraCodigoSistema(leitura(1234, 1000000000 + i, QStringLiteral("05"), QStringLiteral("12345g"))));
    // The second station uses pre-labels from 1000000101 on, within the seeded 200 and clear of
    // the first station's. Its boxes weigh one gram more.
    b.controlador->write(peripherals::paraCodigoSistema(leitura(1234, 1000000100 + i, QStringLiteral("05"), QStringLiteral("12346g"))));
    a.controlador->flush();
    b.controlador->flush();
    // Waits for both rows of the round in the table, so the boxes of different rounds do not
    // overlap.
    ASSERT_TRUE(esperar([&] {
      return valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada where id_item_tabela_pcp = 11")).toInt() == 2 * i;
    }, 10000)) << i;
  }
  EXPECT_FALSE(a.janela.erroThread);
  EXPECT_FALSE(b.janela.erroThread);
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.lote_entrada where id_item_tabela_pcp = 11 and producao = 1")).toInt(),
            2 * rodadas);
  // Compares the stored totals of the item with a count and a sum over the registered boxes. An
  // update lost between the two sessions would leave the totals too low.
  EXPECT_EQ(valor(QStringLiteral("select t.quantidade_caixas = x.n and t.quantidade_peso = x.peso"
                                 "  from tovra_pcp.total_item_tabela_pcp t,"
                                 "       (select count(*) n, sum(peso) peso from tovra_pcp.lote_entrada"
                                 "         where id_item_tabela_pcp = 11 and producao = 1) x"
                                 " where t.id_item_tabela_pcp = 11")).toBool(), true);
  EXPECT_EQ(valor(QStringLiteral("select situacao from tovra_pcp.item_tabela_pcp where id_item_tabela_pcp = 11")).toString(), "C");

  // A box taken out of production, moved to another item or deleted leaves the totals as a sum
  // of the boxes would find them.
  sql(QStringLiteral("update tovra_pcp.lote_entrada set producao = 0 where id_lote_entrada = (select min(id_lote_entrada)"
                     "  from tovra_pcp.lote_entrada where id_item_tabela_pcp = 11);"
                     "update tovra_pcp.lote_entrada set id_item_tabela_pcp = 12 where id_lote_entrada = (select max(id_lote_entrada)"
                     "  from tovra_pcp.lote_entrada where id_item_tabela_pcp = 11);"
                     "update tovra_pcp.lote_entrada set liberado = 1;"
                     "delete from tovra_pcp.lote_entrada where id_lote_entrada = (select max(id_lote_entrada)"
                     "  from tovra_pcp.lote_entrada where id_item_tabela_pcp = 11)"));
  // Counts the items whose totals are wrong. The full join also brings in items with boxes but no
  // total and the reverse, and "is distinct from" treats a missing total as a difference, where a
  // plain comparison would give null and drop the row.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.total_item_tabela_pcp t"
                                 "  full join (select id_item_tabela_pcp, count(*) n, sum(peso) peso from tovra_pcp.lote_entrada"
                                 "              where producao = 1 group by id_item_tabela_pcp) x using (id_item_tabela_pcp)"
                                 " where t.quantidade_caixas is distinct from coalesce(x.n, 0)"
                                 "    or t.quantidade_peso is distinct from coalesce(x.peso, 0)")).toInt(), 0);
}

// Shows that the lock around a lot decision is held per product. Station A is stopped in the
// middle of its decision; station B must get through with another product and must wait with the
// same one.
TEST_F(RegrasCaixaBanco, LotesDeProdutosDiferentesNuncaEsperamUmPeloOutro) {
  // Product 202 (code 2002) separates lots like 201, on line 11.
  sql(QStringLiteral(
      "insert into tovra_ven.produto(sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,"
      "  id_embalagem, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo,"
      "  peso_liquido, peso_bruto, tipo_classificacao, dias_validade, calcula_validade_sobre) values"
      " (202, 2002, 'outro lote', 1, 1, 1, 0, null, 0, 0, 10, 10.8, 'CST', 30, 'E');"
      "insert into tovra_pcp.item_tabela_pcp(id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,"
      "  prioridade_producao, quantidade_produzir, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas,"
      "  limite_minimo_peso, limite_maximo_peso, id_ordem_venda) values (42, 1004, 202, 'A', 2, 10000, 'P', 1, 40, 5, 35, 5001);"
      "insert into tovra_pcp.pre_etiqueta(id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra)"
      " select 1000300000 + n, 11, 202, 'N' from generate_series(1, 10) n;"
      "update tovra_pec.destino_abate set qtde_maxima_kg_lote = 1000 where id_destino_abate = 2"));
  Estacao& a = estacao();
  Estacao b;
  ASSERT_TRUE(b.inicia(banco->conninfo(), 11, porta2));
  // Each product has its open lot, so the boxes below join one and need no new lot number.
  ASSERT_EQ(a.erro(leitura(2001, 1000000001, QStringLiteral("05"), QStringLiteral("10800g"))), QString());
  ASSERT_EQ(b.erro(leitura(2002, 1000300001, QStringLiteral("05"), QStringLiteral("10800g"))), QString());

  // Station A's box of 201 stops half-way through its lot decision: another session holds the
  // box's pre-label row, which A writes last, after taking its lot lock.
  db::Connection outra;
  outra.setLoginSettings({QString::fromStdString(banco->conninfo()), {}, {}});
  outra.open();
  // Like the fixture's valor, but on a session passed in, because valor would use station A's,
  // which is blocked at the point of checking.
  auto valorEm = [](db::Connection& c, const QString& s) {
    db::Query q(c, s);
    q.open();
    return q.field(0).value();
  };
  // Counts the registered boxes of a station by its line, told apart by address: 10 for A and 11
  // for B.
  auto registradas = [&](Estacao& e) {
    return valorEm(outra, QStringLiteral("select count(*) from tovra_pcp.lote_entrada where id_linha_producao = %1")
                              .arg(&e == &a ? 10 : 11)).toInt();
  };
  // Counts the lock requests of one type that are still waiting. A transactionid lock has no
  // database in pg_locks, so coalesce counts it as belonging to this one, while advisory locks of
  // other databases on the server are left out.
  const QString esperaDe = QStringLiteral(
      "select count(*) from pg_locks where not granted and locktype = '%1'"
      "   and coalesce(database, (select oid from pg_database where datname = current_database()))"
      "     = (select oid from pg_database where datname = current_database())");
  auto esperando = [&](const char* tipo) { return valorEm(outra, esperaDe.arg(QLatin1String(tipo))).toInt(); };
  {
    // The row lock taken by "for update" lasts as long as this transaction, so A stays blocked
    // until the commit below.
    db::Transacao segura(outra);
    valorEm(outra, QStringLiteral("select id_pre_etiqueta from tovra_pcp.pre_etiqueta where id_pre_etiqueta = 1000000002 for update"));
    const int antesA = registradas(a), antesB = registradas(b);
    a.controlador->write(peripherals::paraCodigoSistema(leitura(2001, 1000000002, QStringLiteral("05"), QStringLiteral("10800g"))));
    a.controlador->flush();
    // A session waiting for a locked row shows up as waiting for the transaction that holds it.
    // Seeing one such wait means that A has reached its pre-label and already holds its lot lock.
    ASSERT_TRUE(esperar([&] { return esperando("transactionid") == 1; }, 10000)) << "A never reached its pre-label";

    // Another product goes through its lot decision and is registered meanwhile.
    EXPECT_EQ(b.erro(leitura(2002, 1000300002, QStringLiteral("05"), QStringLiteral("10800g"))), QString());
    EXPECT_EQ(registradas(b), antesB + 1);
    // No session waits for an advisory lock at this point, so the wait found next can only come
    // from B's following box.
    EXPECT_EQ(esperando("advisory"), 0);

    // The same product waits for A's lot decision.
    b.controlador->write(peripherals::paraCodigoSistema(leitura(2001, 1000100002, QStringLiteral("05"), QStringLiteral("10800g"))));
    b.controlador->flush();
    // B's box of product 2001 now waits for the lock that A holds, and the two counts after this
    // show that neither box has been registered.
    ASSERT_TRUE(esperar([&] { return esperando("advisory") == 1; }, 10000)) << "B did not wait for A's lot lock";
    EXPECT_EQ(registradas(a), antesA);
    EXPECT_EQ(registradas(b), antesB + 1);
    // Frees the pre-label row: A finishes its box and gives up its lot lock, and B can then take
    // its turn.
    segura.commit();
    ASSERT_TRUE(esperar([&] { return registradas(a) == antesA + 1 && registradas(b) == antesB + 2; }, 10000));
  }
  EXPECT_FALSE(a.janela.erroThread);
  EXPECT_FALSE(b.janela.erroThread);
  // Both boxes of 201 joined its one lot, in turn.
  EXPECT_EQ(valor(QStringLiteral("select string_agg(sequencia_etiqueta::text, ',' order by sequencia_etiqueta)"
                                 "  from tovra_pcp.pre_etiqueta p join tovra_pcp.lote_separacao l using (id_lote_separacao)"
                                 " where l.sequencial_produto = 201")).toString(), "1,2,3");
}
