// The screen texts that the worker, the sources and the label job write in Portuguese, as the
// window and the message dialog show them in another language.
#include "labels/textos_mensagens.h"
#include "module/lang_dispatcher.h"
#include "module/textos_tela.h"
#include "production/erros_producao.h"
#include "production/textos_tela.h"
#include "ui/window/texto_tela.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace pa::production::window::test {
namespace {

TEST(TextoTela, OModeloTraduzidoComOsDetalhesComoVieram) {
  struct Caso { QString texto; QString ingles; };
  const Caso casos[] = {
      {QStringLiteral("ERP Disponível - Aguardando..."), QStringLiteral("ERP ready - Waiting...")},
      {QStringLiteral("Balança desconectada: /dev/ttyUSB0: Input/output error"),
       QStringLiteral("Scale disconnected: /dev/ttyUSB0: Input/output error")},
      // A detail that is itself a screen text is translated too.
      {QStringLiteral("Não foi possível abrir a porta de comunicação \"10.0.0.9:4001\"\rEndereço da balança inválido"),
       QStringLiteral("Could not open communication port \"10.0.0.9:4001\"\rInvalid scale address")},
      {QStringLiteral("Não foi possível abrir a porta de comunicação \"7001\": The bound address is already in use"),
       QStringLiteral("Could not open communication port \"7001\": The bound address is already in use")},
      // A detail holding a marker of its own stays as it came.
      {QStringLiteral("Balança desconectada: 100%1 %2"), QStringLiteral("Scale disconnected: 100%1 %2")},
      // Catalogue messages and anything else are the database's or the equipment's: as they are.
      {erros::ERROR_0004, erros::ERROR_0004},
      {QStringLiteral("Balança desconectada"), QStringLiteral("Balança desconectada")},
      {QString(), QString()},
  };
  module::TsiLangDispatcher idioma;
  for (const Caso& c : casos) EXPECT_EQ(textoTela(c.texto).toStdString(), c.texto.toStdString()) << "Portuguese";
  idioma.setActiveLanguage(module::TsiLangDispatcher::kIngles);
  for (const Caso& c : casos) EXPECT_EQ(textoTela(c.texto).toStdString(), c.ingles.toStdString());

  // The label job's messages, as the message dialog reads them.
  const module::TextosTela mensagens(labels::textos::modelos());
  EXPECT_EQ(mensagens.traduzir(labels::textos::texto(labels::textos::kErroLayout).arg(QStringLiteral("7"), QStringLiteral("CAIXA"), QStringLiteral("syntax error"))).toStdString(),
            "Error printing the label. Check the print layout!\r7 - CAIXA!\r\rsyntax error");
}

// A screen text added to a table without its catalogue entries would reach the operator in
// Portuguese: every model has its Spanish and English, and the catalogues hold nothing unfinished
// or left over.
TEST(TextoTela, CadaModeloTemSuaTraducao) {
  std::vector<const char*> modelos = textos::modelos();
  modelos.insert(modelos.end(), labels::textos::modelos().begin(), labels::textos::modelos().end());
  for (int n : {module::TsiLangDispatcher::kEspanhol, module::TsiLangDispatcher::kIngles}) {
    module::TsiLangDispatcher idioma;
    idioma.setActiveLanguage(n);
    for (const char* m : modelos)
      EXPECT_NE(QCoreApplication::translate(module::kContextoTextosTela, m).toStdString(), m) << "language " << n;
  }
  const QStringList catalogos = QDir(QStringLiteral(PA_TRANSLATIONS_DIR)).entryList({QStringLiteral("producaoautomatica_*.ts")});
  EXPECT_EQ(catalogos.size(), 2);
  for (const QString& nome : catalogos) {
    QFile f(QStringLiteral(PA_TRANSLATIONS_DIR "/") + nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    const QByteArray ts = f.readAll();
    for (const char* marca : {"type=\"unfinished\"", "type=\"obsolete\"", "type=\"vanished\""})
      EXPECT_FALSE(ts.contains(marca)) << nome.toStdString() << ": " << marca;
  }
}

}  // namespace
}  // namespace pa::production::window::test
