// The box rules against a real database: boxes fed by a Torfresma controller on loopback, their
// codes in the log, and the order, lot and pre-label rows they leave behind.
#include "db/connection.h"
#include "db/query.h"
#include "janela_teste.h"
#include "peripherals/codepage.h"
#include "production/erros_producao.h"
#include "production/tthread_leitura.h"
#include "test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace pa;
using namespace pa::production;
using pa::production::test::JanelaTeste;
using pa::production::test::esperar;

namespace {

// Listening on port 0 makes the operating system pick an unused port. The temporary server closes
// on return, so the number can go into the line's row and be listened on by the station.
quint16 portaLivre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// Product code (9 digits), pre-label (10), "R10", pieces (2), "%", weight text.
QString leitura(int produto, qint64 preEtiqueta, const QString& pecas, const QString& peso) {
  // The product is zero-padded to 9 digits, while the pre-label is written as it stands and so
  // must already have 10. Pieces and weight go in together in the last arg call, so a percent sign
  // inside one of them is not taken for a placeholder. leitura(1234, 1000000001, "05", "12345g")
  // gives 0000012341000000001R1005%12345g.
  return QStringLiteral("%1%2R10%3%%4").arg(produto, 9, 10, QLatin1Char('0')).arg(preEtiqueta).arg(pecas, peso);
}

// One station: its own session, window, worker and controller.
struct Estacao {
  // The worker is created from the window and the session, so it is declared after both: members
  // are destroyed in reverse order, and the worker has to go first.
  db::Connection conexao;
  JanelaTeste janela;
  std::unique_ptr<TThreadLeitura> worker;
  std::unique_ptr<QTcpSocket> controlador;
  quint16 porta = 0;

  // The worker is told to disconnect and is then destroyed here, while its window and session
  // still exist. It is null when inicia was not called or stopped before Create.
  ~Estacao() {
    if (worker) {
      worker->DesconectarThread();
      worker.reset();
    }
  }

  // Brings the station up in the order the steps depend on: an open session, the line's row in the
  // window's context, a worker created from both, its thread, and last the socket that plays the
  // conveyor's controller. A failed ASSERT returns from this method alone, so the caller carries
  // on, and it is also why the return type has to be void.
  void inicia(const std::string& conninfo, qint64 linha, quint16 p) {
    porta = p;
    conexao.setLoginSettings({QString::fromStdString(conninfo), {}, {}});
    conexao.open();
    db::Query q(conexao, QStringLiteral("select * from tovra_pcp.linha_producao where id_linha_producao = :id"));
    q.setParam(QStringLiteral("id"), QVariant(qlonglong(linha)));
    q.open();
    janela.ctx.linha = db::Registro::daLinhaAtual(q);
    worker = TThreadLeitura::Create(janela, conexao);
    ASSERT_TRUE(worker);
    worker->LimpaVariaveis();
    worker->Start();
    controlador = std::make_unique<QTcpSocket>();
    controlador->connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(controlador->waitForConnected(3000));
  }

  // Sends one box and waits for its outcome: the error text, or empty when it passed every rule.
  QString caixa(const QString& texto) {
    // Both counters are read before the box is sent. The log keeps the messages of earlier boxes,
    // so a change against these values, not mere presence, shows that this box has its outcome.
    const int antes = janela.atualizacoes;
    // mid(9, 10) skips the 9 product digits and takes the pre-label, for instance 1000000001,
    // which ties the message to this box.
    const QString aceita = QStringLiteral("Caixa aceita, aguardando registro: ") + texto.mid(9, 10);
    const auto aceitas = [&] { return janela.log().count(aceita); };
    const qsizetype aceitasAntes = aceitas();
    controlador->write(peripherals::paraCodigoSistema(texto));
    controlador->flush();
    // Either sign ends the wait: the acceptance message or a window update. If neither comes
    // within 10 seconds, a text of its own is returned, so the case fails instead of hanging.
    if (!esperar([&] { return janela.atualizacoes > antes || aceitas() > aceitasAntes; }, 10000))
      return QStringLiteral("sem resultado");
    // Acceptance is looked at first, because the window may have been updated as well.
    if (aceitas() > aceitasAntes) return {};
    // Without acceptance, the row with the highest id is taken as this box's. That holds because
    // boxes are sent one at a time and each outcome is awaited before the next box.
    db::Query q(conexao, QStringLiteral("select mensagem_erro from tovra_pcp.producao_automatica"
                                        " order by id_producao_automatica desc limit 1"));
    q.open();
    return q.field(QStringLiteral("mensagem_erro")).asString();
  }
};

// Gives a test its own database, two free ports and a station that starts on first use, so the
// seeded rows can still be changed before the worker's line is loaded.
class RegrasCaixaBanco : public ::testing::Test {
protected:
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
        "insert into tovra_ven.linha(sequencial_linha, descricao, origem) values (1, 'bovinos', 'P');"
        "insert into tovra_ven.produto(sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,"
        "  id_embalagem, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo,"
        "  peso_liquido, peso_bruto, tipo_classificacao, dias_validade, calcula_validade_sobre) values"
        " (101, 1234, 'faixa',         1, 1, 1, 0, null, 0,   0,   20, 20.8, 'CST', 30,   'E'),"
        " (102, 1235, 'peso padrao',   1, 1, 1, 1, 'V',  0.2, 0.3, 10, 10.8, 'CST', 30,   'E'),"
        " (103, 1236, 'sem maximo',    1, 1, 1, 0, null, 0,   0,   10, 10,   'CST', null, 'E'),"
        " (104, 1237, 'limite padrao', 1, 1, 1, 0, null, 0,   0,   10, 10,   'CST', null, 'E'),"
        " (201, 2001, 'lote',          1, 1, 1, 0, null, 0,   0,   10, 10.8, 'CST', 30,   'E');"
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
  }

  void sql(const QString& s) { banco->exec(s.toStdString()); }

  Estacao& estacao() {
    if (!a) {
      a = std::make_unique<Estacao>();
      a->inicia(banco->conninfo(), 10, porta);
    }
    return *a;
  }

  // The pre-increment gives the first box 1000000001, the first seeded pre-label, and a new one to
  // each later box; the seed covers 200 boxes.
  QString caixa(int produto, const QString& pecas, const QString& peso) {
    return estacao().caixa(leitura(produto, 1000000000 + ++ultimaPre, pecas, peso));
  }

  // Every lot of the date: its number, weight, state and what its pre-labels carry.
  struct Lote {
    qint64 id, sequencia;
    double peso, pesoPreEtiquetas;
    QString situacao;
    qint64 preEtiquetas;
  };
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

  // Returns the first column of the first row, or a null QVariant when there is no row. It runs on
  // the station's session, so it starts the station if none is up.
  QVariant valor(const QString& s) {
    db::Query q(estacao().conexao, s);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
  }

  // Declared before the station so that it is destroyed after it: the station's session has to
  // close before its database goes.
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
  // An empty erro means that the box passes. The weights sent are gross and the limits are net, so
  // each limit moves up by the 0.8 kg box: 5 kg is met at 5800g, and 35 kg at 35800g. The standard
  // band of 10 - 0.2 to 10 + 0.3 kg becomes 10600g to 11100g, and 0.7 and 1.7 times 10 kg become
  // 7800g and 17800g. Each of these limits is tried at the exact gram and one gram past it.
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
  };
  // The boxes go through one running station in table order, so a value left over from one box
  // could show in the next.
  for (const Caso& c : casos)
    EXPECT_EQ(caixa(c.produto, QString::fromLatin1(c.pecas), QString::fromLatin1(c.peso)), c.erro)
        << c.produto << " " << c.pecas << " " << c.peso;
  // The no-order box is logged without an order; the rejected weight boxes with theirs.
  EXPECT_TRUE(valor(QStringLiteral("select id_tabela_pcp from tovra_pcp.producao_automatica order by id_producao_automatica limit 1")).isNull());
  // Boxes refused for want of an order are left out, since they are logged without one. That
  // leaves 15 refused rows in the table.
  const auto rejeitadasComOrdem = std::count_if(casos.begin(), casos.end(), [](const Caso& c) {
    return !c.erro.isEmpty() && c.erro != erros::ERROR_0006;
  });
  // Equality also shows that the accepted boxes put no row of order 1001 in this table.
  EXPECT_EQ(valor(QStringLiteral("select count(*) from tovra_pcp.producao_automatica where id_tabela_pcp = 1001")).toLongLong(),
            rejeitadasComOrdem);
  EXPECT_FALSE(estacao().janela.erroThread);
}
