/*
 * Builds the two pre-label lookups from one shared select, so both return the same four columns
 * and differ only in the condition and its bind.
 */
#include "production/sources/sql_pre_etiqueta.h"

namespace pa::production::sql {

namespace {
// condicao is joined on as raw SQL, so it must bring its own "where" and leave the value to a
// bind.
QString preEtiquetaOnde(const QString& condicao) {
  return QStringLiteral(
             " select pe.id_pre_etiqueta                      \n"
             "      , pe.id_linha_producao                    \n"
             "      , pe.amostra                              \n"
             "      , pe.data_coleta_amostra                  \n"
             "   from tovra_pcp.pre_Etiqueta pe               \n") +
         condicao;
}
}  // namespace

const QString& sqlPreEtiquetaPorId() {
  static const QString s = preEtiquetaOnde(QStringLiteral(" where  pe.id_pre_etiqueta    = :id_pre_etiqueta"));
  return s;
}

const QString& sqlPreEtiquetaPorIdAlfa() {
  static const QString s = preEtiquetaOnde(QStringLiteral(" where  pe.id_alfa    = :vIdAlfanumerico"));
  return s;
}

}  // namespace pa::production::sql
