/*
 * Generates the number printed for a box by formatting the next sequence value with a mask chosen
 * per company. gerarNumeroCaixa first refreshes the factory code in the request from its
 * production line, then reads the company's parameters, draws the sequence value and, if the
 * company asks for it, appends the factory code. GeraNumeroCaixa is the variant for callers that
 * want an empty text instead of an exception.
 */
#include "labels/numero_caixa.h"

#include "core/formato.h"
#include "db/query.h"
#include "labels/erros.h"
#include "module/rotinas.h"

#include <QLoggingCategory>

#include <cmath>

namespace pa::labels {
namespace {
Q_LOGGING_CATEGORY(lcNumeroCaixa, "pa.etiquetas.numero_caixa")

bool ehDigito(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

const QString& sqlCodigoFabrica() {
  static const QString s = QStringLiteral(" select /*PRG #8214*/         lp.codigo_fabrica    from tovra_pcp.linha_producao lp   where lp.id_linha_producao = :id_linha_producao ");
  return s;
}

const QString& sqlParametrosNumero() {
  static const QString s = QStringLiteral(" select /*PRG #8214*/ p.*,         e.sif,         p.imprime_empresa    from tovra_pcp.parametro_numero_etiqueta p,         tovra_fis.empresa e   where p.codigo_empresa = e.codigo_empresa      and e.codigo_empresa = :codigo_empresa ");
  return s;
}
}  // namespace

// Each 0 or # is a digit place and other characters are copied. The mask 0000 with 42 gives 0042;
// ##-00 with 7 gives -07, because an unused # prints nothing but the separator stays.
QString formatarMascaraCaixa(const QString& mascara, qint64 numero) {
  const bool negativo = numero < 0;
  const QString digitos = QString::number(negativo ? -numero : numero);
  qsizetype lugares = 0;
  for (const QChar c : mascara) lugares += ehDigito(c) ? 1 : 0;
  if (lugares == 0) return mascara;
  // Right-aligned: the digit for place k (from the left) is digitos[k - (lugares - size)].
  const qsizetype desloc = lugares - digitos.size();
  QString saida;
  if (negativo) saida += QLatin1Char('-');
  qsizetype lugar = 0;
  for (const QChar c : mascara) {
    if (!ehDigito(c)) {
      saida += c;
      continue;
    }
    // Surplus digits go out before the first place, so a number is never cut: the mask 00 with
    // 1234 writes 12 here, then 3 and 4 in the two places.
    if (lugar == 0 && desloc < 0) saida += digitos.left(-desloc);  // more digits than places
    const qsizetype i = lugar - desloc;
    if (i >= 0 && i < digitos.size())
      saida += digitos[i];
    else if (c == QLatin1Char('0'))
      saida += QLatin1Char('0');
    ++lugar;
  }
  return saida;
}

QString gerarNumeroCaixa(db::Connection& conexao, TEtiqueta& etq) {
  // 1. The line's factory code; a failure here leaves the one the request had.
  try {
    db::Query q(conexao, sqlCodigoFabrica());
    q.setParam(QStringLiteral("id_linha_producao"), etq.idLinhaProducao);
    q.open();
    // A line that isn't found clears the code in the request, unlike a failed query.
    etq.codigoFabricaCodBar = q.eof() ? QString() : q.field(QStringLiteral("codigo_fabrica")).asString();
  } catch (const std::exception& e) {
    qCWarning(lcNumeroCaixa) << "código de fábrica da linha:" << e.what();
  }
  try {
    // 2. The company's numbering parameters.
    db::Query p(conexao, sqlParametrosNumero());
    p.setParam(QStringLiteral("codigo_empresa"),
               module::BuscaValor(conexao, QStringLiteral("TOVRA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                  QStringLiteral("ID_LINHA_PRODUCAO"), etq.idLinhaProducao));
    p.open();
    const QString formato = p.eof() ? QString() : p.field(QStringLiteral("formato_numero_caixa")).asString();
    const double imprimeEmpresa = p.eof() ? 0 : p.field(QStringLiteral("imprime_empresa")).asFloat();
    // Without a parameter row or a format the mask has eight places, so 42 becomes 00000042.
    const QString mascara = formato.isEmpty() ? QStringLiteral("00000000") : formato;
    if (!mascara.contains(QLatin1Char('0')) && !mascara.contains(QLatin1Char('#')))
      throw std::invalid_argument("máscara de número de caixa sem dígitos: \"" + mascara.toStdString() + "\"");
    // 3 and 4.
    const double n = module::ProximoValorSequencia(conexao, QStringLiteral("TOVRA_PCP.SQ_NUMERO_CAIXA"));
    // The mask was checked before the sequence is used, so one without digit places consumes no
    // number. A factory code that isn't numeric is noticed only after the value has been drawn.
    QString numero = formatarMascaraCaixa(mascara, static_cast<qint64>(std::llround(n)));
    // 5.
    if (imprimeEmpresa == 1) {
      const std::optional<double> fabrica = numeroDoTextoOpcional(etq.codigoFabricaCodBar);
      if (!fabrica)
        throw std::invalid_argument("código de fábrica da linha não numérico: \"" + etq.codigoFabricaCodBar.toStdString() + "\"");
      // Factory 7 turns 00000042 into 00000042007. Three places are a minimum, so a code above 999
      // makes the number longer.
      numero += formatarMascaraCaixa(QStringLiteral("000"), static_cast<qint64>(std::llround(*fabrica)));
    }
    if (numero.trimmed().isEmpty()) throw std::invalid_argument("máscara de número de caixa vazia");
    return numero;
  } catch (const std::exception& e) {
    throw ErroEtiqueta(QStringLiteral("Não foi possível gerar o número da caixa: ") + QString::fromUtf8(e.what()));
  }
}

// gerarNumeroCaixa never returns a blank number, so an empty result here means failure, with the
// reason in the log. The factory code in the request may have changed even then.
QString GeraNumeroCaixa(db::Connection& conexao, TEtiqueta& etq) {
  try {
    return gerarNumeroCaixa(conexao, etq);
  } catch (const std::exception& e) {
    qCWarning(lcNumeroCaixa).noquote() << QString::fromUtf8(e.what());
    return {};
  }
}

}  // namespace pa::labels
