// Why the line stopped, in the operator's language: a lost database, PLC or barcode reader each
// put their reason first on the status line and raise the alarm, in Portuguese, Spanish and
// English alike.
#include "db/connection.h"
#include "janela_fixture.h"
#include "module/data_module.h"
#include "production/erros_producao.h"
#include "production/worker/tthread_leitura.h"
#include "ui/window/alarme_parada.h"
#include "ui/window/cores.h"

#include <QLineEdit>
#include <QTcpSocket>
#include <QTest>
#include <libpq-fe.h>

namespace pa::production::window::test {
namespace {

// A pre-label without a row: the box's first statement reads the automatic-production table.
const QByteArray kLeitura = QByteArrayLiteral("0001234561000000099R1005%12345g");

struct Caso {
  int idioma;
  QString banco, clp, leitor;  // the status line after each loss
};

// Names the case by its language in the test runner's list.
void PrintTo(const Caso& c, std::ostream* os) { *os << "idioma " << c.idioma; }

class ParadaNoIdiomaTest : public JanelaFixture, public ::testing::WithParamInterface<Caso> {
protected:
  void antesDaJanela() override { idioma = GetParam().idioma; }

  QString status() const { return componente<QLineEdit>("edtprogresso")->text(); }

  // The worker's fault, as the PLC and the serial station's sources end a run, reaching the
  // window through its seam: the same texts, the same end handler.
  void falhaDoWorker(const QString& falha) {
    janela->marcarErroThread(true, false);
    janela->postarFalha(falha);
    ASSERT_TRUE(esperar([&] { return componente<QLineEdit>("edtprogresso")->toolTip() == falha; }));
    janela->ExecutarDepoisThread();
  }

  void reconhece() { QTest::keyClick(componente<QWidget>("cxGrid1"), Qt::Key_Escape); }

  void terminaSessaoDoModulo() {
    PGconn* admin = PQconnectdb(banco->adminConninfo().c_str());
    ASSERT_EQ(PQstatus(admin), CONNECTION_OK) << PQerrorMessage(admin);
    const std::string sql =
        "select pg_terminate_backend(" + std::to_string(PQbackendPID(module::dataModule().Database1.handle())) + ")";
    PGresult* r = PQexec(admin, sql.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(admin);
    PQclear(r);
    PQfinish(admin);
  }
};

TEST_P(ParadaNoIdiomaTest, OMotivoPrimeiroEOAlarme) {
  const Caso& c = GetParam();

  falhaDoWorker(erros::ERROR_9996 + QStringLiteral(" - tag \"ns=2;s=Line1.Data[0]\": BadConnectionClosed"));
  EXPECT_EQ(status().toStdString(), c.clp.toStdString());
  EXPECT_EQ(componente<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), cores::parado());
  EXPECT_TRUE(janela->alarme().ativo());
  reconhece();

  falhaDoWorker(erros::ERROR_9999 + QStringLiteral(" - Leitor de código de barras perdido: Input/output error"));
  EXPECT_EQ(status().toStdString(), c.leitor.toStdString());
  EXPECT_TRUE(janela->alarme().ativo());
  reconhece();
  ASSERT_FALSE(janela->alarme().ativo());

  // The database goes away under a running line: the box in flight ends the run.
  auto controlador = iniciaEConecta();
  ASSERT_TRUE(controlador);
  ASSERT_TRUE(esperar([&] { return janela->threadLeitura() && janela->threadLeitura()->Started(); }));
  terminaSessaoDoModulo();
  controlador->write(kLeitura);
  ASSERT_TRUE(esperar([&] { return !janela->temWorker(); }));
  EXPECT_EQ(status().toStdString(), c.banco.toStdString());
  EXPECT_EQ(componente<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), cores::parado());
  EXPECT_TRUE(janela->alarme().ativo());
}

INSTANTIATE_TEST_SUITE_P(
    TresIdiomas, ParadaNoIdiomaTest,
    ::testing::Values(Caso{1, QStringLiteral("Parado – sessão com o banco de dados perdida"),
                           QStringLiteral("Parado – CLP sem resposta"), QStringLiteral("Parado – leitor desconectado")},
                      Caso{2, QStringLiteral("Detenido – sesión con la base de datos perdida"),
                           QStringLiteral("Detenido – PLC sin respuesta"), QStringLiteral("Detenido – lector desconectado")},
                      Caso{3, QStringLiteral("Stopped – database session lost"), QStringLiteral("Stopped – PLC not responding"),
                           QStringLiteral("Stopped – reader disconnected")}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::to_string(info.param.idioma); });

}  // namespace
}  // namespace pa::production::window::test
