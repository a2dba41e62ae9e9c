// The demo plant's labels as tools nobody here wrote read them: the box, record and error labels
// the Torfresma line printed (203, 300 and 600 dpi), rendered by an independent ZPL renderer
// (equipment/zpl_render, run by node) and their barcodes decoded by zbarimg. Every field must lie
// inside the label, every barcode must name its box, and what the label says (product, weights,
// dates, box number, the rejected reading) must be what the box's rows hold.
#include "qt_app.h"
#include "db/query.h"
#include "estacao_teste.h"
#include "label_printer_sim/label_printer.h"
#include "labels/arquivo_etiqueta.h"
#include "module/data_module.h"
#include "production/erros_producao.h"
#include "test_database.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace pa;
using namespace pa::production;
using pa::production::test::Estacao;
using pa::production::test::leitura;

namespace {

using pa::test::portaLivre;

const QString kOk = QStringLiteral("200: Transação OK");
constexpr int kLimiteMs = 120000;  // node and zbarimg on a loaded machine; a safety net only

// One label as the printer received it, decoded by the character set it declares.
struct Rotulo {
  QString nome;   // for the messages: kind and resolution
  int dpmm = 8;   // dots per millimetre of the station's printer
  QString texto;  // the ZPL as characters
  int largura = 0, altura = 0;  // ^PW and ^LL, dots
  QString cabecalho;            // what comes before the first field, without its size
  QStringList campos;           // each "^FO...^FS"
};

// Reads the bytes in the character set the label declares (^CI28 UTF-8, ^CI27 Windows-1252):
// a declaration the bytes contradict fails here.
::testing::AssertionResult decodificar(const QByteArray& bytes, Rotulo& r) {
  static const QRegularExpression ci(QStringLiteral("\\^CI([0-9]+)"));
  const auto m = ci.match(QString::fromLatin1(bytes));
  if (!m.hasMatch()) return ::testing::AssertionFailure() << r.nome.toStdString() << ": no ^CI";
  if (m.captured(1) == QLatin1String("28")) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    r.texto = utf8(bytes);
    if (utf8.hasError()) return ::testing::AssertionFailure() << r.nome.toStdString() << ": ^CI28 but not UTF-8";
  } else if (m.captured(1) == QLatin1String("27")) {
    r.texto = labels::deCp1252(bytes);
  } else {
    return ::testing::AssertionFailure() << r.nome.toStdString() << ": ^CI" << m.captured(1).toStdString();
  }
  static const QRegularExpression pw(QStringLiteral("\\^PW([0-9]+)")), ll(QStringLiteral("\\^LL([0-9]+)"));
  r.largura = pw.match(r.texto).captured(1).toInt();
  r.altura = ll.match(r.texto).captured(1).toInt();
  if (r.largura <= 0 || r.altura <= 0) return ::testing::AssertionFailure() << r.nome.toStdString() << ": no ^PW/^LL";
  QString corpo = r.texto.trimmed();
  if (!corpo.endsWith(QLatin1String("^XZ"))) return ::testing::AssertionFailure() << r.nome.toStdString() << ": no ^XZ";
  corpo.chop(3);
  const qsizetype primeiro = corpo.indexOf(QLatin1String("^FO"));
  r.cabecalho = corpo.left(primeiro);
  // The renderer is handed characters: it reads them as UTF-8 whatever the label declared.
  r.cabecalho.replace(ci, QStringLiteral("^CI28"));
  r.cabecalho.remove(pw).remove(ll);
  for (const QString& c : corpo.mid(primeiro).split(QStringLiteral("^FO"), Qt::SkipEmptyParts))
    r.campos << QStringLiteral("^FO") + c.trimmed();
  return ::testing::AssertionSuccess();
}

// The text of a field's ^FD.
QString dadosDoCampo(const QString& campo) {
  const qsizetype fd = campo.indexOf(QLatin1String("^FD"));
  const qsizetype fs = campo.lastIndexOf(QLatin1String("^FS"));
  return fd < 0 || fs < fd ? QString() : campo.mid(fd + 3, fs - fd - 3);
}

// Where a rendered image has ink; empty when it has none.
QRect tinta(const QImage& imagem) {
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  int esquerda = cinza.width(), direita = -1, topo = cinza.height(), base = -1;
  for (int y = 0; y < cinza.height(); ++y) {
    const uchar* linha = cinza.constScanLine(y);
    for (int x = 0; x < cinza.width(); ++x) {
      if (linha[x] >= 128) continue;
      esquerda = std::min(esquerda, x);
      direita = std::max(direita, x);
      topo = std::min(topo, y);
      base = std::max(base, y);
    }
  }
  return direita < 0 ? QRect() : QRect(QPoint(esquerda, topo), QPoint(direita, base));
}

QString kgTexto(double kg) { return QString::number(kg, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')); }

class EtiquetasRenderizadas : public ::testing::Test {
protected:
  void SetUp() override {
    qputenv("ClientName", "ESTACAO-DEMO");
    banco = std::make_unique<pa::test::TestDatabase>(true);
    porta = portaLivre();
    ASSERT_TRUE(pa::production::test::prepararLinhaDemo(*banco, porta, impressora, pasta));
  }
  void TearDown() override {
    a.reset();
    module::liberarDataModule();
  }

  void sql(const QString& s) { banco->exec(s.toStdString()); }
  db::Registro linha(const QString& s) {
    db::Query q(module::dataModule().Database1, s);
    q.open();
    return db::Registro::daLinhaAtual(q);
  }
  Estacao& estacao() {
    if (!a) {
      a = std::make_unique<Estacao>();
      EXPECT_TRUE(a->inicia(banco->conninfo(), 3, porta, QStringLiteral("ESTACAO-DEMO")));
      // The station's printer resolution is read for the session's company, as the module's
      // shared session has it.
      db::Query(a->conexao, QStringLiteral("call pkg_tovra.set_empresa(1)")).execute();
    }
    return *a;
  }
  // One reading; the label it printed, as the printer received it.
  QByteArray etiquetaDe(int produto, qint64 pre, const QString& peso, const QString& respostaEsperada) {
    const std::size_t antes = impressora.etiquetas().size();
    lida = leitura(produto, pre, QStringLiteral("07"), peso);
    EXPECT_EQ(estacao().resposta(lida), respostaEsperada);
    EXPECT_TRUE(impressora.aguardarEtiquetas(antes + 1, 5000));
    const auto todas = impressora.etiquetas();
    return todas.size() > antes ? todas[antes] : QByteArray();
  }

  // Renders every label (whole, at its size) and each of its fields alone on a canvas a quarter
  // larger than the label, so that a field reaching past the label shows as ink outside it (and
  // one wholly beyond it as nothing printed).
  void renderizar(const QList<Rotulo>& rotulos) {
    QJsonArray trabalhos;
    auto trabalho = [&](const QString& zpl, const Rotulo& r, double escala, const QString& png) {
      trabalhos.append(QJsonObject{{QStringLiteral("zpl"), zpl},
                                   {QStringLiteral("widthMm"), r.largura * escala / r.dpmm},
                                   {QStringLiteral("heightMm"), r.altura * escala / r.dpmm},
                                   {QStringLiteral("dpmm"), r.dpmm},
                                   {QStringLiteral("png"), png}});
    };
    for (int i = 0; i < rotulos.size(); ++i) {
      const Rotulo& r = rotulos[i];
      trabalho(r.cabecalho + r.campos.join(QString()) + QStringLiteral("^XZ"), r, 1, imagem(i));
      for (int c = 0; c < r.campos.size(); ++c) trabalho(r.cabecalho + r.campos[c] + QStringLiteral("^XZ"), r, 1.25, imagem(i, c));
    }
    const QString arquivo = pasta.filePath(QStringLiteral("trabalhos.json"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(trabalhos).toJson(QJsonDocument::Compact));
    f.close();
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    ASSERT_FALSE(node.isEmpty()) << "node is not installed (scripts/setup installs it)";
    const QString dir = QStringLiteral(ZPL_RENDER_DIR);
    ASSERT_TRUE(QDir(dir).exists(QStringLiteral("node_modules/zpl-renderer-js")))
        << "the renderer's packages are missing: run scripts/setup (npm ci in " << dir.toStdString() << ")";
    QProcess p;
    p.start(node, {dir + QStringLiteral("/zpl_render.js"), arquivo});
    ASSERT_TRUE(p.waitForFinished(kLimiteMs)) << "the renderer did not finish";
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  // What zbarimg reads in an image, one symbol a line.
  QStringList codigosDeBarras(const QString& png) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    EXPECT_FALSE(zbarimg.isEmpty()) << "zbarimg is not installed (scripts/setup installs zbar-tools)";
    QProcess p;
    p.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    EXPECT_TRUE(p.waitForFinished(kLimiteMs));
    // Exit 4: no symbol found.
    EXPECT_TRUE(p.exitCode() == 0 || p.exitCode() == 4) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString imagem(int rotulo, int campo = -1) const {
    return pasta.filePath(campo < 0 ? QStringLiteral("etiqueta-%1.png").arg(rotulo) : QStringLiteral("etiqueta-%1-campo-%2.png").arg(rotulo).arg(campo));
  }

  std::unique_ptr<pa::test::TestDatabase> banco;
  quint16 porta = 0;
  equipment::ImpressoraVirtual impressora{{}};
  QTemporaryDir pasta;
  std::unique_ptr<Estacao> a;
  QString lida;  // the last reading sent
};

}  // namespace

TEST_F(EtiquetasRenderizadas, CaixaRegistroEErroLidosPorFerramentasDeFora) {
  struct Esperado {
    QStringList textos;  // every text field, in order
    QStringList barras;  // what the barcodes say
  };
  QList<Rotulo> rotulos;
  QList<Esperado> esperados;
  qint64 pre = 1000300000;

  // What a box label must say: its rows, as the database holds them.
  auto esperadoDaCaixa = [&](const QString& bruto, bool registro) {
    const db::Registro b = linha(QStringLiteral(
        "select le.numero_caixa, le.peso, le.tara_total, to_char(le.data_producao, 'DD/MM/YYYY') producao,"
        "       to_char(le.data_validade, 'DD/MM/YYYY') validade, p.codigo_produto, p.descricao, e.razao_social, e.sif"
        "  from tovra_pcp.lote_entrada le join tovra_ven.produto p on p.sequencial_produto = le.sequencial_produto"
        "  join tovra_pcp.linha_producao lp on lp.id_linha_producao = le.id_linha_producao"
        "  join tovra_fis.empresa e on e.codigo_empresa = lp.codigo_empresa"
        " where le.id_lote_entrada = (select pa.id_lote_entrada from tovra_pcp.producao_automatica pa"
        "                              where pa.string_plc = '%1' and pa.mensagem_erro = 'Gerado Lote Entrada')").arg(lida));
    const auto t = [&](const char* c) { return b.field(QLatin1String(c)).asString(); };
    const QString caixa = t("numero_caixa");
    const QString barras = t("codigo_produto").rightJustified(6, QLatin1Char('0')) + caixa;
    // The gross weight is what the scale read; net and tare are the box record's.
    EXPECT_EQ(kgTexto(b.field(QStringLiteral("peso")).asFloat() + b.field(QStringLiteral("tara_total")).asFloat()), bruto);
    if (registro)
      return Esperado{{t("descricao"), QLatin1Char(' ') + t("codigo_produto"), QStringLiteral("Peso: ") + kgTexto(b.field(QStringLiteral("peso")).asFloat()) + QStringLiteral(" kg"),
                       QStringLiteral("Produção: ") + t("producao"), QStringLiteral("Caixa: ") + caixa},
                      {barras}};
    return Esperado{{t("razao_social") + QStringLiteral(" - SIF ") + t("sif"), t("descricao"), QStringLiteral("Produto: ") + t("codigo_produto"),
                     QStringLiteral("Peso líquido: ") + kgTexto(b.field(QStringLiteral("peso")).asFloat()) + QStringLiteral(" kg   Tara: ") +
                         kgTexto(b.field(QStringLiteral("tara_total")).asFloat()) + QStringLiteral(" kg"),
                     QStringLiteral("Peso bruto: ") + bruto + QStringLiteral(" kg"),
                     QStringLiteral("Produção: ") + t("producao") + QStringLiteral("   Validade: ") + t("validade"),
                     QStringLiteral("Caixa: ") + caixa},
                    {barras}};
  };
  auto esperadoDoErro = [&](const QString& preLida) {
    const db::Registro e = linha(QStringLiteral(
        "select id_producao_automatica, to_char(data_criacao, 'DD/MM/YYYY HH24:MI:SS') data, mensagem_erro"
        "  from tovra_pcp.producao_automatica where string_plc = '%1'").arg(lida));
    return Esperado{{QStringLiteral("CAIXA REJEITADA"),
                     QStringLiteral("Registro ") + e.field(QStringLiteral("id_producao_automatica")).asString() + QStringLiteral(" - ") +
                         e.field(QStringLiteral("data")).asString(),
                     QStringLiteral("Pré-etiqueta: ") + preLida, e.field(QStringLiteral("mensagem_erro")).asString()},
                    {}};
  };
  auto guardar = [&](const QString& nome, int dpmm, const QByteArray& bytes, Esperado esperado) {
    Rotulo r;
    r.nome = nome;
    r.dpmm = dpmm;
    EXPECT_TRUE(decodificar(bytes, r));
    rotulos << r;
    esperados << std::move(esperado);
  };

  // Box and error labels at each resolution; weights whose binary values have tails.
  const struct {
    const char* codigo;
    int dpmm;
    const char* dpi;
    const char* peso;
    const char* bruto;
  } resolucoes[] = {{"1", 8, "203", "18420g", "18,420"}, {"2", 12, "300", "20130g", "20,130"}, {"3", 24, "600", "19330g", "19,330"}};
  for (const auto& res : resolucoes) {
    sql(QStringLiteral("update tovra_pcp.parametro_balanca set resolucao_impressora_zebra = '%1'").arg(QLatin1String(res.codigo)));
    const QString dpi = QLatin1String(res.dpi);
    QByteArray b = etiquetaDe(100102, ++pre, QString::fromLatin1(res.peso), kOk);
    guardar(QStringLiteral("caixa ") + dpi, res.dpmm, b, esperadoDaCaixa(QString::fromLatin1(res.bruto), false));
    // A pre-label the plant never made, and one refused on its pieces' weight.
    b = etiquetaDe(100102, 1000399999, QString::fromLatin1(res.peso), QStringLiteral("400: ") + erros::ERROR_0004);
    guardar(QStringLiteral("erro 0004 ") + dpi, res.dpmm, b, esperadoDoErro(QStringLiteral("1000399999")));
    b = etiquetaDe(100102, ++pre, QStringLiteral("40000g"), QStringLiteral("400: ") + erros::ERROR_0009);
    guardar(QStringLiteral("erro 0009 ") + dpi, res.dpmm, b, esperadoDoErro(QString::number(pre)));
  }
  // The record layout (its accents in Windows-1252).
  sql(QStringLiteral("update tovra_pcp.item_tabela_pcp set id_layout_exp = 2 where id_item_tabela_pcp = 10031"));
  const QByteArray registro = etiquetaDe(100102, ++pre, QStringLiteral("18420g"), kOk);
  guardar(QStringLiteral("registro"), 8, registro, esperadoDaCaixa(QStringLiteral("18,420"), true));
  ASSERT_FALSE(HasFailure());

  renderizar(rotulos);
  ASSERT_FALSE(HasFailure());
  for (int i = 0; i < rotulos.size(); ++i) {
    const Rotulo& r = rotulos[i];
    const std::string nome = r.nome.toStdString();
    QStringList textos, barras;
    for (int c = 0; c < r.campos.size(); ++c) {
      (r.campos[c].contains(QLatin1String("^BC")) ? barras : textos) << dadosDoCampo(r.campos[c]);
      const QImage campo(imagem(i, c));
      ASSERT_FALSE(campo.isNull()) << nome << " field " << c;
      const QRect t = tinta(campo);
      EXPECT_FALSE(t.isEmpty()) << nome << ": nothing printed of " << r.campos[c].toStdString();
      EXPECT_TRUE(QRect(0, 0, r.largura, r.altura).contains(t)) << nome << ": " << r.campos[c].toStdString() << " reaches " << t.right()
                                                                 << "," << t.bottom() << " on a label of " << r.largura << "x" << r.altura;
    }
    EXPECT_EQ(textos, esperados[i].textos) << nome;
    EXPECT_EQ(barras, esperados[i].barras) << nome;
    // The symbols as a scanner reads them off the rendered label.
    EXPECT_EQ(codigosDeBarras(imagem(i)), esperados[i].barras) << nome;
  }
}
