/*
 * Turns the error catalogue into constant SQL and shows it as a report. sqlListError() walks the
 * messages once, picks a description and two sample readings by code, and joins one select per
 * listed message with union all; later calls reuse the text. btnTabelaErrosClick() hands that SQL
 * to a report held by a child object of the window, which later clicks find again by object name.
 */
#include "ui/window/tabela_erros.h"

#include "ui/dialogs/relatorio_lista_erros.h"
#include "ui/dialogs/tf_preview.h"
#include "production/erros_producao.h"

#include <QStringList>
#include <QWidget>
#include <memory>

namespace pa::production::window {
namespace {

// Doubles inner quotes so that the text stays one SQL literal: O'P becomes 'O''P'.
QString literal(const QString& texto) {
  QString t = texto;
  return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The table's own descriptions where they differ from the runtime message without its prefix.
QString descricaoNaTabela(int codigo, const QString& mensagem) {
  switch (codigo) {
    case 10: return mensagem;  // listed with its prefix
    case 20: return QStringLiteral("Caixa selecionada para Coleta de Amostra.");
    case 21: return QStringLiteral("O.P já atingiu a quantidade de peso programada para este produto.");
    case 22: return QStringLiteral("Falta pesar o restante da O.P");
    // Keeps what follows the first colon and space, so "ERROR_0001: X" is listed as "X".
    default: return mensagem.mid(mensagem.indexOf(QStringLiteral(": ")) + 2);
  }
}

// Returns two texts for every code, because sqlListError() reads indexes 0 and 1; a code without a
// sample gets two empty strings.
QStringList exemplosLeitura(int codigo) {
  const QString leitura = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP");
  auto label1 = [](const QString& parte, const QString& peso) {
    return QStringLiteral("CB1_Balanza = ") + parte + QStringLiteral(" Peso = ") + peso;
  };
  switch (codigo) {
    case 1: return {label1(QString(22, QLatin1Char('0')), QStringLiteral("12345g")),
                    QString(22, QLatin1Char('0')) + QStringLiteral("%12345g")};
    case 2: return {label1(leitura, QStringLiteral("00000g")), leitura + QStringLiteral("%00000g")};
    case 3: case 4: case 5: case 7: case 8: case 9:
      return {label1(leitura, QStringLiteral("12345g")), leitura + QStringLiteral("%12345g")};
    case 6: return {label1(leitura, QStringLiteral("12345g")), leitura};
    case 10: return {label1(leitura, QStringLiteral("12345g")), QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")};
    default: return {QString(), QString()};
  }
}

}  // namespace

const QString& sqlListError() {
  static const QString sql = [] {
    QStringList partes;
    for (const QString& mensagem : catalogoErros()) {
      const int codigo = codigoDaMensagem(mensagem);
      if (codigo >= 23 && codigo <= 27) continue;  // the conveyor codes are not listed
      const QStringList exemplos = exemplosLeitura(codigo);
      // The four texts go in through one arg() call: chained calls would scan inserted text again
      // and take the %12 of "%12345g" for a place marker.
      partes << QStringLiteral("select %1 CODIGO, %2 DESCRICAO, %3 LABEL1, %4 LABEL2 from dual")
                    .arg(literal(mensagem.left(10)), literal(descricaoNaTabela(codigo, mensagem)),
                         literal(exemplos[0]), literal(exemplos[1]));
    }
    return partes.join(QStringLiteral("\nunion all\n"));
  }();
  return sql;
}

namespace {

// Keeps the report (and the logo it read) as long as the window lives.
class DonoRelatorio : public QObject {
public:
  DonoRelatorio(QObject* janela, db::Connection& conexao)
      : QObject(janela), relatorio(std::make_unique<dialogs::TppRListError>(conexao, sqlListError())) {
    // btnTabelaErrosClick() searches by this name; if the two differed, every click would build
    // another report.
    setObjectName(QStringLiteral("ppRListError"));
  }
  std::unique_ptr<dialogs::TppRListError> relatorio;
};

}  // namespace

void btnTabelaErrosClick(QWidget* janela, db::Connection& conexao) {
  auto* dono = janela->findChild<DonoRelatorio*>(QStringLiteral("ppRListError"), Qt::FindDirectChildrenOnly);
  if (!dono) dono = new DonoRelatorio(janela, conexao);
  // The report reopens Q_ListError when the preview generates it.
  auto preview = std::make_unique<dialogs::TF_Preview>(janela);
  preview->Execute(*dono->relatorio);
}

}  // namespace pa::production::window
