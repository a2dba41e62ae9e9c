// The grid after every box: only the rows newer than those shown are read, they go on top, the
// operator keeps his place, and the grid holds a bounded number of rows however long the day.
#include "db/query.h"
#include "janela_fixture.h"
#include "module/data_module.h"
#include "ui/window/grade_producao.h"
#include "ui/window/sql_janela.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QTableView>
#include <thread>

namespace pa::production::window::test {
namespace {

class GradeAtualizacaoTest : public JanelaFixture {
protected:
  // `n` log rows of today for the line (null: no line), with ids from the sequence.
  void insereLinhas(int n, const char* linha, const char* mensagem = "ERROR_0004: nova") {
    banco->exec(QStringLiteral("insert into tovra_pcp.producao_automatica(id_producao_automatica, id_linha_producao,"
                               " data_criacao, mensagem_erro)"
                               " select nextval('tovra_pcp.sq_producao_automatica'), %1, localtimestamp, '%2'"
                               " from generate_series(1, %3)")
                    .arg(QString::fromLatin1(linha), QString::fromUtf8(mensagem))
                    .arg(n)
                    .toStdString());
  }
  qint64 ultimoDaSequencia() {
    db::Query q(module::dataModule().Database1,
                QStringLiteral("select max(id_producao_automatica) id from tovra_pcp.producao_automatica"));
    q.open();
    return q.field(QStringLiteral("id")).asInteger();
  }
  QList<qint64> ids() const {
    QList<qint64> r;
    for (int i = 0; i < janela->grade().rowCount(); ++i) r << janela->grade().idDaLinha(i);
    return r;
  }
  qint64 idNoTopoDaTela() const {
    auto* grid = componente<QTableView>("cxGrid1");
    return janela->grade().idDaLinha(grid->rowAt(0));
  }
};

TEST_F(GradeAtualizacaoTest, DepoisDeCadaCaixaSoAsLinhasNovasEntramNoTopo) {
  auto& grade = janela->grade();
  auto* grid = componente<QTableView>("cxGrid1");
  selecionaLinha(kLinhaTorfresma);
  atualizaGrade();
  ASSERT_EQ(ids(), (QList<qint64>{3, 2, 1}));
  grid->setCurrentIndex(grade.index(2, 4));  // the operator's cell, on row 1

  // A changed old row shows that the refresh after a box does not read the day again.
  banco->exec("update tovra_pcp.producao_automatica set mensagem_erro = 'alterada' where id_producao_automatica = 1;");
  insereLinhas(2, "10");
  insereLinhas(1, "20");
  insereLinhas(1, "null");
  janela->btnatualizarClick();  // as the worker asks for it after a box
  EXPECT_EQ(ids(), (QList<qint64>{102, 101, 3, 2, 1}));
  EXPECT_EQ(grade.texto(4, grade.columnCount() - 1), QStringLiteral("Gerado Lote Entrada"));
  EXPECT_EQ(grid->currentIndex().row(), 4);
  EXPECT_EQ(grid->currentIndex().column(), 4);

  janela->btnatualizarClick();  // nothing new
  EXPECT_EQ(grade.rowCount(), 5);

  // The worker's requests, posted from its thread, come in after what the event loop already has.
  insereLinhas(1, "10");
  std::thread worker([&] {
    janela->postarAtualizar();
    janela->postarAtualizar();
  });
  worker.join();
  EXPECT_EQ(grade.rowCount(), 5);
  EXPECT_TRUE(esperar([&] { return grade.rowCount() == 6; }));
  EXPECT_EQ(grade.idDaLinha(0), 105);

  // The operator's refresh reads the view again.
  atualizaGrade();
  EXPECT_EQ(grade.texto(5, grade.columnCount() - 1), QStringLiteral("alterada"));
  EXPECT_EQ(grid->currentIndex().row(), 5);
}

TEST_F(GradeAtualizacaoTest, OutraLinhaOuDataLeDeNovoETodasIncluiRegistrosSemLinha) {
  selecionaLinha(0);  // TODAS
  atualizaGrade();
  ASSERT_EQ(janela->grade().rowCount(), 5);
  insereLinhas(1, "null");  // id 101
  insereLinhas(1, "20");    // id 102
  janela->btnatualizarClick();
  EXPECT_EQ(ids(), (QList<qint64>{102, 101, 5, 4, 3, 2, 1}));

  selecionaLinha(kLinhaSerial);
  janela->btnatualizarClick();
  EXPECT_EQ(ids(), (QList<qint64>{102, 5, 4}));

  auto* data = componente<QDateEdit>("cxDateEdit1");
  data->setDate(data->date().addDays(-2));
  janela->btnatualizarClick();
  EXPECT_EQ(ids(), (QList<qint64>{6}));
}

TEST_F(GradeAtualizacaoTest, DiaLongoGuardaAsLinhasMaisNovasEMantemOLugarDoOperador) {
  constexpr int kMax = GradeProducaoModel::kMaxLinhas;
  auto& grade = janela->grade();
  auto* grid = componente<QTableView>("cxGrid1");
  insereLinhas(kMax + 100, "10");
  insereLinhas(50, "20");  // interleaved in the sequence with nothing of this line
  insereLinhas(10, "10");
  selecionaLinha(kLinhaTorfresma);
  atualizaGrade();
  ASSERT_EQ(grade.rowCount(), kMax);
  const qint64 maior = ultimoDaSequencia();
  EXPECT_EQ(grade.idDaLinha(0), maior);
  EXPECT_EQ(grade.idDaLinha(10), maior - 60);  // the other line's 50 rows are skipped
  EXPECT_EQ(grade.idDaLinha(kMax - 1), maior - 49 - kMax);

  // At the top the new rows come into view.
  insereLinhas(2, "10");
  janela->btnatualizarClick();
  EXPECT_EQ(grade.rowCount(), kMax);
  EXPECT_EQ(idNoTopoDaTela(), maior + 2);
  EXPECT_EQ(grade.idDaLinha(kMax - 1), maior - 47 - kMax);  // the oldest went

  // Scrolled down to older rows, the operator keeps seeing them.
  QCoreApplication::processEvents();
  grid->scrollTo(grade.index(40, 0), QAbstractItemView::PositionAtTop);
  const qint64 visto = idNoTopoDaTela();
  ASSERT_GT(grid->rowAt(0), 0);
  insereLinhas(3, "10");
  janela->btnatualizarClick();
  EXPECT_EQ(grade.idDaLinha(0), maior + 5);
  EXPECT_EQ(idNoTopoDaTela(), visto);
  EXPECT_EQ(grade.rowCount(), kMax);

  // More new rows than the grid holds replace it whole.
  insereLinhas(kMax + 5, "10");
  janela->btnatualizarClick();
  EXPECT_EQ(grade.rowCount(), kMax);
  EXPECT_EQ(grade.idDaLinha(0), ultimoDaSequencia());
  EXPECT_EQ(grade.idDaLinha(kMax - 1), ultimoDaSequencia() - kMax + 1);
}

// With a long history the grid's statements must walk an index, never the table.
TEST_F(GradeAtualizacaoTest, ConsultasDaGradeUsamIndicesComHistoricoGrande) {
  banco->exec(
      "insert into tovra_pcp.producao_automatica(id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
      "  data_criacao, mensagem_erro)"
      " select nextval('tovra_pcp.sq_producao_automatica'), case when g % 10 = 0 then 10 else 20 end,"
      "  case when g % 3 = 0 then 1000000002 end, localtimestamp - (100001 - g) * interval '3 second', 'x'"
      " from generate_series(1, 100000) g;"
      "analyze tovra_pcp.producao_automatica;");
  db::Connection& conexao = module::dataModule().Database1;
  const qint64 maior = ultimoDaSequencia();

  const QVariant limite(qlonglong(GradeProducaoModel::kMaxLinhas));
  const auto plano = [&](const QString& sqlTexto, const QVariant& linha, const QVariant& ultimo) {
    db::Query q(conexao, QStringLiteral("explain ") + sqlTexto);
    q.setParam(QStringLiteral("data_criacao"), QDate::currentDate());
    q.setParam(QStringLiteral("id_linha_producao"), linha);
    q.setParam(QStringLiteral("limite"), limite);
    if (ultimo.isValid()) q.setParam(QStringLiteral("ultimo"), ultimo);
    QString texto;
    for (q.open(); !q.eof(); q.next()) texto += q.field(0).asString() + QLatin1Char('\n');
    return texto;
  };

  for (const qint64 linha : {kLinhaTorfresma, qint64(0)}) {
    // As the window loads the view, then refreshes it after a box.
    db::Query inicio(conexao, sql::kInicioGrade());
    inicio.setParam(QStringLiteral("data_criacao"), QDate::currentDate());
    inicio.setParam(QStringLiteral("id_linha_producao"), QVariant(linha));
    inicio.setParam(QStringLiteral("limite"), limite);
    inicio.open();
    const qint64 base = inicio.field(QStringLiteral("ultimo")).asInteger();
    const QString planos[] = {plano(sql::kInicioGrade(), QVariant(linha), {}),
                              plano(sql::kMainTable(), QVariant(linha), QVariant(base)),
                              plano(sql::kMainTable(), QVariant(linha), QVariant(maior))};
    for (const QString& p : planos)
      EXPECT_FALSE(p.contains(QLatin1String("Seq Scan on producao_automatica"))) << "line " << linha << "\n" << p.toStdString();
  }
}

}  // namespace
}  // namespace pa::production::window::test
