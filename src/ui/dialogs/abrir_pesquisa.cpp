/*
 * Maps a dialog's class name to the matching shared dialog, opens it over the given statement and
 * turns its answer into a ResultadoPesquisa. A name that matches none of the four opens nothing
 * and gives DialogoDesconhecido.
 */
#include "ui/dialogs/abrir_pesquisa.h"

#include "db/query.h"
#include "ui/dialogs/dialogos.h"
#include "ui/dialogs/pesquisa.h"

#include <QVariant>

namespace pa::dialogs {
namespace {

// The value is taken by reference, so in calls such as valorUnico(d.Open(valor), valor) it is read
// after Open has filled it, whatever the order of the arguments. Not chosen gives the default
// state, Cancelado.
ResultadoPesquisa valorUnico(bool escolhido, const QVariant& valor) {
  if (!escolhido) return {};
  return {ResultadoPesquisa::Estado::Escolhido, valor.toString()};
}

}  // namespace

ResultadoPesquisa abrirPesquisa(const QString& dialogo, const QString& sql, int resultField) {
  QVariant valor;
  if (dialogo == QLatin1String("TF_PesquisaGlobal")) {
    TF_PesquisaGlobal& d = F_PesquisaGlobal();
    d.Query().close();
    d.Query().setSql(sql);
    d.ResultField = resultField;
    d.WordSearch = true;
    return valorUnico(d.Open(valor), valor);
  }
  if (dialogo == QLatin1String("TF_PesquisaGlobal2")) return valorUnico(F_PesquisaGlobal2().Open(sql, resultField, valor), valor);
  if (dialogo == QLatin1String("TF_PesquisaGlobal5")) return valorUnico(F_PesquisaGlobal5().Open(sql, resultField, valor), valor);
  if (dialogo == QLatin1String("TF_PesquisaGlobal5Report")) {
    TF_PesquisaGlobal5Report& d = F_PesquisaGlobal5Report();
    d.parametrosPesquisa.Sql = sql;
    d.parametrosPesquisa.ResultField = resultField;
    const auto textos = d.Open();
    if (!textos) return {};
    return {ResultadoPesquisa::Estado::Escolhido, textos->join(QLatin1Char('\n'))};
  }
  return {ResultadoPesquisa::Estado::DialogoDesconhecido, {}};
}

}  // namespace pa::dialogs
