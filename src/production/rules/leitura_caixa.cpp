/*
 * Cuts a box reading into its fields by position and checks or converts each one. The cutters
 * return text, empty when the reading is too short, and leave judgement to the checks.
 * preEtiquetaParaRegistro combines both to decide whether a log row may name a pre-label.
 */
#include "production/rules/leitura_caixa.h"

#include "core/formato.h"
#include "peripherals/campos_numericos.h"

#include <algorithm>
#include <stdexcept>

namespace pa::production::leitura {

QString trecho(const QString& texto, int inicio, int fim) {
  if (inicio < 1 || inicio > texto.size()) return {};
  // A length of -1 makes mid run to the end. For 10 to 19 the length is 10, and a text of 15
  // characters yields its last 6.
  const qsizetype n = fim < 0 ? -1 : fim - inicio + 1;
  if (fim >= 0 && n <= 0) return {};
  return texto.mid(inicio - 1, n);
}

QString peso(const QString& r) {
  QString p = trecho(r, 26, -1);
  // "12500g" becomes "12500"; a second "g" would stay and make pesoEmKg return nothing.
  const qsizetype g = p.indexOf(QLatin1Char('g'));
  if (g >= 0) p.remove(g, 1);
  return p;
}

QString normalizaCodigoProduto(const QString& campo) {
  if (campo.trimmed().isEmpty()) return {};
  // "000012345" becomes 12345, which drops the zeros when written back.
  const auto numero = peripherals::inteiroDoCampo(campo);
  if (!numero) throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(campo).toStdString());
  return QString::number(*numero);
}

bool preEtiquetaLegivel(const QString& campo) {
  const auto digito = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  // all_of is true for an empty field, so any_of is what rejects it, along with all zeros.
  return std::all_of(campo.begin(), campo.end(), digito) &&
         std::any_of(campo.begin(), campo.end(), [](QChar c) { return c != QLatin1Char('0'); });
}

bool faltaQuantidadePecas(const PerfilFonte& fonte, const QString& pecas) {
  return fonte.exigeQuantidadePecas && (pecas.isEmpty() || pecas == QLatin1String("00"));
}

std::optional<double> pesoEmKg(const QString& gramas) {
  const QChar separador = formato().separadorDecimal;
  const auto valor = peripherals::decimalDoCampo(gramas, QStringView(&separador, 1));
  if (!valor) return std::nullopt;
  // "12500" grams gives 12.5 kg.
  return *valor / 1000.0;
}

QVariant preEtiquetaParaRegistro(const QString& reading) {
  // Only a reading that has a reading's shape names a pre-label: a cut flood of digits or a field
  // with a sign, a blank or an exponent names none.
  if (reading.size() > kMaxLeitura || !peripherals::somenteAlgarismos(codigoProduto(reading))) return {};
  const QString campo = numeroCaixa(reading);
  if (!preEtiquetaLegivel(campo)) return {};
  // The check above guarantees digits, and ten of them can exceed 32 bits, hence the 64-bit value.
  return QVariant(qlonglong(*peripherals::inteiroDoCampo(campo)));
}

QVariant preEtiquetaParaRegistro(const Leitura& lida) {
  return lida.textoBruto ? QVariant() : preEtiquetaParaRegistro(lida.texto);
}

}  // namespace pa::production::leitura
