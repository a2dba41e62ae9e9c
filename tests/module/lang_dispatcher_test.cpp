/*
 * Checks how the language dispatcher takes a requested number: 1, 2 and 3 are kept with no
 * warning, while 0, 4 and -1 end as language 1 with one warning naming the number. A Qt message
 * handler, installed only around the call, collects warnings in a shared list emptied before each
 * case.
 */
#include "module/lang_dispatcher.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList g_avisos;
void guardarAviso(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
  if (tipo == QtWarningMsg) g_avisos << texto;
}

TEST(TsiLangDispatcher, IdiomaDesconhecidoFicaEmPortuguesEDizNoLog) {
  using pa::module::TsiLangDispatcher;
  struct Caso { int pedido; int ativo; bool aviso; };
  for (const Caso& c : {Caso{1, 1, false}, Caso{2, 2, false}, Caso{3, 3, false}, Caso{0, 1, true}, Caso{4, 1, true},
                        Caso{-1, 1, true}}) {
    g_avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(guardarAviso);
    TsiLangDispatcher d;
    d.setActiveLanguage(c.pedido);
    qInstallMessageHandler(anterior);
    EXPECT_EQ(d.ActiveLanguage(), c.ativo) << c.pedido;
    // Fatal on a mismatch, since the check below reads the first entry of the list.
    ASSERT_EQ(g_avisos.size(), c.aviso ? 1 : 0) << c.pedido;
    if (c.aviso) {
      EXPECT_TRUE(g_avisos[0].startsWith(QStringLiteral("Idioma %1 desconhecido").arg(c.pedido))) << g_avisos[0].toStdString();
    }
  }
}

}  // namespace
