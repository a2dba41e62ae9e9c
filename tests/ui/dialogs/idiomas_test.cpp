// The dialogs in Spanish and English: every caption a person reads differs from the Portuguese
// the texts are written in, while data (column names, catalogue messages, codes) stays as it is.
#include "db/query.h"
#include "module/data_module.h"
#include "module/lang_dispatcher.h"
#include "test_database.h"
#include "textos_visiveis.h"
#include "ui/dialogs/pesquisa.h"
#include "ui/dialogs/relatorio_lista_erros.h"
#include "ui/dialogs/tf_erro.h"
#include "ui/dialogs/tf_inconsistencia.h"
#include "ui/dialogs/tf_preview.h"
#include "ui/dialogs/tratador_excecoes.h"
#include "vigia_modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace pa::dialogs {
namespace {

using module::TsiLangDispatcher;
using test::TextoVisivel;

// Words Spanish or English share with Portuguese, on the captions of this area.
const std::map<int, QStringList> kIguais{
    {TsiLangDispatcher::kEspanhol,
     {QStringLiteral("Zoom"), QStringLiteral("Total: 0"), QStringLiteral("Página 1 de 1"), QStringLiteral("Página anterior"),
      QStringLiteral("Última página"), QStringLiteral("Empresa"), QStringLiteral("Documento"), QStringLiteral("Minúsculas")}},
    {TsiLangDispatcher::kIngles, {QStringLiteral("Zoom"), QStringLiteral("Total: 0"), QStringLiteral("OK")}},
};
// The search's data: the test table's column names, shown as headers and as the column choice.
const QStringList kColunas{QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("ativo"), QStringLiteral("sel")};

QString juntar(const QStringList& l) { return l.join(QLatin1Char('\n')); }

class IdiomasTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    banco = new pa::test::TestDatabase();
    banco->exec(
        "create table tovra.idioma_teste(sel numeric, codigo numeric, descricao varchar, ativo numeric);"
        "grant select on tovra.idioma_teste to tovra_user;"
        "insert into tovra.idioma_teste values (0, 1, 'ALCATRA', 1), (0, 2, 'PICANHA', 0), (0, 3, 'COSTELA', 1)");
  }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  void SetUp() override {
    module::ConfiguracaoModulo configuracao;
    configuracao.login.conninfo = QString::fromStdString(banco->conninfo());
    module::criarDataModule(configuracao);
  }
  void TearDown() override {
    idioma_.setActiveLanguage(TsiLangDispatcher::kPortugues);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    module::liberarDataModule();
  }

  // As the host does: the language is chosen while the windows may already exist; they take
  // their captions again from the LanguageChange the application posts them.
  void idioma(int n) {
    idioma_.setActiveLanguage(n);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  }

  // The captions of a window made in each language by `textos`, checked against Portuguese.
  void verificar(const std::function<QList<TextoVisivel>()>& textos, const QStringList& dados = {}) {
    idioma(TsiLangDispatcher::kPortugues);
    const QList<TextoVisivel> portugues = textos();
    ASSERT_FALSE(portugues.isEmpty());
    for (const int n : {TsiLangDispatcher::kEspanhol, TsiLangDispatcher::kIngles}) {
      idioma(n);
      const QList<TextoVisivel> traduzidos = textos();
      EXPECT_EQ(traduzidos.size(), portugues.size()) << TsiLangDispatcher::nomeIdioma(n).toStdString();
      EXPECT_EQ(juntar(test::naoTraduzidos(portugues, traduzidos, kIguais.at(n) + dados)).toStdString(), "")
          << TsiLangDispatcher::nomeIdioma(n).toStdString();
    }
  }

  // Runs `acao` inside the dialog's loop once it is up, then closes it.
  static void quandoAberto(QDialog* d, std::function<void()> acao) {
    QTimer::singleShot(0, d, [d, acao] {
      acao();
      if (d->isVisible()) d->reject();
    });
  }

  static pa::test::TestDatabase* banco;
  TsiLangDispatcher idioma_;
  const QString sql = QStringLiteral("select sel, codigo, descricao, ativo from tovra.idioma_teste order by codigo");
};

pa::test::TestDatabase* IdiomasTest::banco = nullptr;

TEST_F(IdiomasTest, CadaIdiomaCarregaOsSeusArquivos) {
  for (const int n : {TsiLangDispatcher::kPortugues, TsiLangDispatcher::kEspanhol, TsiLangDispatcher::kIngles}) {
    const QStringList arquivos = TsiLangDispatcher::arquivosTraducao(n);
    EXPECT_EQ(arquivos.size(), n == TsiLangDispatcher::kPortugues ? 1 : 3);
    for (const QString& a : arquivos) {
      QTranslator t;
      EXPECT_TRUE(t.load(a)) << a.toStdString();
    }
  }
}

// The four search dialogs live from library start: one instance of each, opened in every language.
TEST_F(IdiomasTest, PesquisasTraduzidasMenosOsNomesDasColunas) {
  TF_PesquisaGlobal d1;
  verificar([&] {
    QList<TextoVisivel> t;
    d1.Query().setSql(QStringLiteral("select codigo, descricao from tovra.idioma_teste where upper(descricao) like :WordSearch"));
    quandoAberto(&d1, [&] { t = test::textosVisiveis(&d1); });
    QVariant r;
    d1.Open(r);
    return t;
  }, kColunas);

  TF_PesquisaGlobal2 d2;
  verificar([&] {
    QList<TextoVisivel> t;
    quandoAberto(&d2, [&] { t = test::textosVisiveis(&d2); });
    QVariant r;
    d2.Open(sql, 1, r);
    return t;
  }, kColunas);

  TF_PesquisaGlobal5 d5;
  verificar([&] {
    QList<TextoVisivel> t;
    quandoAberto(&d5, [&] { t = test::textosVisiveis(&d5); });
    QVariant r;
    d5.Open(sql, 1, r);
    return t;
  }, kColunas);
}

// The report search with its active filter and multiple selection, and the box that asks for one
// of the two states when both are unticked.
TEST_F(IdiomasTest, PesquisaDeRelatorioEOAvisoDaSituacao) {
  TF_PesquisaGlobal5Report d;
  QList<TextoVisivel> aviso;
  auto abrir = [&] {
    QList<TextoVisivel> t;
    d.parametrosPesquisa.Sql = sql;
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    quandoAberto(&d, [&] {
      t = test::textosVisiveis(&d);
      d.chkAtivos->setChecked(false);
      d.chkInativos->setChecked(false);
      aviso.clear();
      // Posted before the box's own loop starts, run inside it.
      QTimer::singleShot(0, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          aviso = test::textosVisiveis(caixa);
          caixa->done(0);
        }
      });
      d.pesquisar();
    });
    d.Open();
    return t;
  };
  verificar(abrir, kColunas);
  verificar([&] {
    abrir();
    return aviso;
  });
}

TEST_F(IdiomasTest, DialogoDeErroESuaListaContabil) {
  TF_Erro erro;
  verificar([&] { return test::textosVisiveis(&erro); });
  verificar([&] {
    TF_ProcessarContabilizacaoInconsistencia lista;
    lista.abrir();
    return test::textosVisiveis(&lista);
  });
}

// An error the error dialog itself could not show comes up in a plain box titled in the language.
TEST_F(IdiomasTest, FalhaDoTratadorDeExcecoes) {
  QList<TextoVisivel> caixa;
  test::VigiaModal vigia([&](QWidget* w) {
    if (auto* c = qobject_cast<QMessageBox*>(w)) {
      caixa = test::textosVisiveis(c);
      c->done(0);
    }
  });
  instalarTratadorExcecoes([](QObject*, const std::exception&) { throw std::runtime_error("ERROR_9999: Erro geral"); });
  verificar([&] {
    caixa.clear();
    tratarExcecao(nullptr, std::runtime_error("x"));
    return caixa;
  }, {QStringLiteral("ERROR_9999: Erro geral")});
  removerTratadorExcecoes();
}

// The texts a page draws, in the order drawn.
class PaginaGravada : public QPaintDevice {
public:
  QStringList textos;

  QPaintEngine* paintEngine() const override { return &motor_; }

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 612;
      case PdmHeight: return 792;
      case PdmWidthMM: return 216;
      case PdmHeightMM: return 279;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 72;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

private:
  struct Motor : QPaintEngine {
    explicit Motor(PaginaGravada& p) : QPaintEngine(AllFeatures), pagina(p) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { pagina.textos << item.text(); }
    Type type() const override { return User; }
    PaginaGravada& pagina;
  };
  mutable Motor motor_{*this};
};

QStringList textosDaPagina(const Relatorio& r) {
  PaginaGravada pagina;
  QPainter p(&pagina);
  r.desenharPagina(p, 1);
  p.end();
  return pagina.textos;
}

// The error-code table: its headings follow the language, its rows (codes, catalogue messages,
// reading examples) are the catalogue's and never change.
TEST_F(IdiomasTest, TabelaDeErrosTraduzOsTitulosENuncaOsDados) {
  const QString consulta = QStringLiteral(
      "select 'ERROR_0001' CODIGO, 'Não leitura de pré-etiqueta na balança' DESCRICAO,"
      " 'CB1_Balanza = 0000 Peso = 12345g' LABEL1, '0000%12345g' LABEL2 from dual");
  std::map<int, QStringList> textos;
  for (const int n : {TsiLangDispatcher::kPortugues, TsiLangDispatcher::kEspanhol, TsiLangDispatcher::kIngles}) {
    idioma(n);
    TppRListError relatorio(module::dataModule().Database1, consulta);
    relatorio.gerar();
    textos[n] = textosDaPagina(relatorio);
  }
  const QString dados =
      QStringLiteral("ERROR_0001|Não leitura de pré-etiqueta na balança|CB1_Balanza = 0000 Peso = 12345g|0000%12345g");
  for (const auto& [n, t] : textos) {
    const QString pagina = t.join(QLatin1Char('|'));
    EXPECT_TRUE(pagina.contains(dados)) << n << ": " << pagina.toStdString();
  }
  const auto cabecalho = [](const QStringList& t) { return t.mid(0, 3); };  // title and the two column titles
  EXPECT_EQ(cabecalho(textos[TsiLangDispatcher::kPortugues]),
            (QStringList{QStringLiteral("Tabela de Erros do PLC / ERP"), QStringLiteral("Código DataMatrix"),
                         QStringLiteral("Descrição do Erro")}));
  EXPECT_EQ(cabecalho(textos[TsiLangDispatcher::kEspanhol]),
            (QStringList{QStringLiteral("Tabla de errores del PLC / ERP"), QStringLiteral("Código Data Matrix"),
                         QStringLiteral("Descripción del error")}));
  EXPECT_EQ(cabecalho(textos[TsiLangDispatcher::kIngles]),
            (QStringList{QStringLiteral("PLC / ERP error table"), QStringLiteral("Data Matrix code"),
                         QStringLiteral("Error description")}));
  EXPECT_EQ(textos[TsiLangDispatcher::kIngles].last(), QStringLiteral("Automatic production — box line automation"));
}

// The preview of that report: toolbar, zoom choices, status line and context menu.
TEST_F(IdiomasTest, PreviaComSuaBarraEMenu) {
  const QString consulta = QStringLiteral("select 'ERROR_0001' CODIGO, 'x' DESCRICAO, '' LABEL1, '' LABEL2 from dual");
  verificar([&] {
    TppRListError relatorio(module::dataModule().Database1, consulta);
    TF_Preview previa;
    previa.ppViewer1->setReport(&relatorio);
    previa.ppViewer1->generate();
    return test::textosVisiveis(&previa);
  });
}

// Qt's own dialogs and standard buttons follow the language through Qt's packaged translations.
TEST_F(IdiomasTest, DialogosDoProprioQt) {
  std::map<int, QStringList> botoes;
  std::map<int, QList<TextoVisivel>> impressao;
  for (const int n : {TsiLangDispatcher::kPortugues, TsiLangDispatcher::kEspanhol, TsiLangDispatcher::kIngles}) {
    idioma(n);
    QDialogButtonBox caixa(QDialogButtonBox::Cancel | QDialogButtonBox::Close | QDialogButtonBox::Yes | QDialogButtonBox::No);
    for (QAbstractButton* b : caixa.buttons()) botoes[n] << b->text();
    QPrinter impressora;
    QPrintDialog dialogo(&impressora);
    impressao[n] = test::textosVisiveis(&dialogo);
  }
  EXPECT_EQ(botoes[TsiLangDispatcher::kPortugues].join(QLatin1Char('|')), QStringLiteral("Fechar|Cancelar|&Sim|&Não"));
  EXPECT_EQ(botoes[TsiLangDispatcher::kEspanhol].join(QLatin1Char('|')), QStringLiteral("Cerrar|Cancelar|&Sí|&No"));
  EXPECT_EQ(botoes[TsiLangDispatcher::kIngles].join(QLatin1Char('|')), QStringLiteral("Close|Cancel|&Yes|&No"));
  // The print dialog, where Spanish shares a few words with Portuguese.
  const std::map<int, QStringList> iguais{
      {TsiLangDispatcher::kEspanhol,
       {QStringLiteral("Imprimir"), QStringLiteral("Cancelar"), QStringLiteral("Tipo:"), QStringLiteral("a"),
        QStringLiteral("Páginas pares")}},
      {TsiLangDispatcher::kIngles, {}}};
  for (const int n : {TsiLangDispatcher::kEspanhol, TsiLangDispatcher::kIngles}) {
    EXPECT_EQ(juntar(test::naoTraduzidos(impressao[TsiLangDispatcher::kPortugues], impressao[n], iguais.at(n))).toStdString(), "")
        << TsiLangDispatcher::nomeIdioma(n).toStdString();
  }
}

}  // namespace
}  // namespace pa::dialogs
