/*
 * Cuts a weight and a stability marker out of scale strings by configured positions and decides
 * whether the weight is stable. The settings must be filled in first; iniciarPesagem then starts
 * each box, and processarString takes one string at a time and leaves its outcome for the
 * accessors. Network text goes through geraStringLeitura, which rebuilds frames from arbitrary
 * pieces. The count of equal readings carries over between strings, so their order matters.
 */
#include "peripherals/t_balanca.h"

#include <cmath>

namespace pa::peripherals {

QString SomenteDigitos(const QString& texto) {
  QString r;
  for (const QChar c : texto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
  return r;
}

namespace {
QString semQuebras(const QString& s) {
  QString t = s;
  t.remove(QLatin1Char('\r'));
  t.remove(QLatin1Char('\n'));
  return t;
}
}  // namespace

double TBalanca::FatorDecimais() const { return std::pow(10.0, CasasDecimaisPeso); }

std::optional<double> TBalanca::LerPeso(const QString& s) const {
  if (PosicaoInicioPeso < 1 || TamanhoPeso < 1) return std::nullopt;
  // Positions count characters after line breaks are removed, so a break ahead of the field does
  // not shift it.
  const QString t = semQuebras(s);
  // A field cut short by the end of the string is not a smaller weight.
  if (t.size() < PosicaoInicioPeso - 1 + TamanhoPeso) return std::nullopt;
  const QString w = t.mid(PosicaoInicioPeso - 1, TamanhoPeso).trimmed();
  if (w.isEmpty()) return std::nullopt;
  // Digits with at most one decimal point ("." or ","). A field that carries its own point is read
  // with it; a field of digits only has the station's implied decimals.
  qsizetype pontos = 0;
  for (const QChar c : w) {
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) ++pontos;
    else if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  // The second test refuses a field that is only a decimal point.
  if (pontos > 1 || SomenteDigitos(w).isEmpty()) return std::nullopt;
  if (pontos == 1) {
    QString n = w;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
  }
  bool ok = false;
  const double v = w.toDouble(&ok);
  if (!ok) return std::nullopt;
  // With three implied decimals the field "012345" is divided by 1000 and gives 12.345.
  return v / FatorDecimais();
}

QString TBalanca::LerCaracterEstabilizacao(const QString& s) const {
  const QString t = semQuebras(s);
  if (PosicaoCaracterEstabilizacao < 1 || PosicaoCaracterEstabilizacao > t.size()) return {};
  return t.mid(PosicaoCaracterEstabilizacao - 1, 1);
}

void TBalanca::processarString(const QString& stringBalanca) {
  // Cleared before any early return, so a rejected string reads as not processed even though FPeso
  // still holds the earlier weight.
  FStringProcessada = false;
  QString s = stringBalanca;
  if (TamanhoBuffer > 0) {
    // A longer string is cut to the expected length, while a shorter one is rejected.
    if (s.size() > TamanhoBuffer) s.truncate(TamanhoBuffer);
    else if (s.size() < TamanhoBuffer) return;
  }
  const std::optional<double> peso = LerPeso(s);
  if (!peso) return;
  FPeso = *peso;
  // Counts repeats, not readings: the first string gives 0. With QuantidadeVerificacoesPeso at 2,
  // the third equal weight in a row is the first stable one.
  if (FTemPesoAnterior && FPeso == FPesoAnterior) ++QuantidadeVezesPesoVerificado;
  else QuantidadeVezesPesoVerificado = 0;

  bool estavel = false;
  const QString marcador = LerCaracterEstabilizacao(s);
  if (UtilizaEstabilizacaoBalanca == 1)
    estavel = !CaracterPesoEstavel.isEmpty() && marcador == CaracterPesoEstavel;
  else if (UtilizaEstabilizacaoBalanca == 0)
    estavel = QuantidadeVezesPesoVerificado >= QuantidadeVerificacoesPeso;
  // A required count of 0 would be met by every reading, so it is taken as no proof of stability.
  // FExigeEstabilidade is then false as well.
  if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0) estavel = false;
  if (UtilizaProtocoloPrt1) estavel = true;
  FPesoEstavel = estavel;
  FMotivoImpossivel = regraEstabilidadeImpossivel();
  // The settings alone can't reveal this when no buffer length is set; only the string shows that
  // the marker position lies past its end.
  if (FMotivoImpossivel.isEmpty() && UtilizaEstabilizacaoBalanca == 1 && !UtilizaProtocoloPrt1 && marcador.isEmpty())
    FMotivoImpossivel = QStringLiteral("posição %1 do caractere de peso estável fora da string").arg(PosicaoCaracterEstabilizacao);
  FExigeEstabilidade = !UtilizaProtocoloPrt1 && (UtilizaEstabilizacaoBalanca == 1 || QuantidadeVerificacoesPeso > 0);

  FPesoAnterior = FPeso;
  FTemPesoAnterior = true;
  FPesoEstavelAnterior = FPesoEstavel;
  FStringProcessada = true;
}

QString TBalanca::regraEstabilidadeImpossivel() const {
  if (UtilizaProtocoloPrt1) return {};
  if (UtilizaEstabilizacaoBalanca == 1) {
    if (CaracterPesoEstavel.isEmpty()) return QStringLiteral("sem caractere de peso estável");
    // The upper bound can be tested only when a string length is configured.
    if (PosicaoCaracterEstabilizacao < 1 || (TamanhoBuffer > 0 && PosicaoCaracterEstabilizacao > TamanhoBuffer))
      return QStringLiteral("posição %1 do caractere de peso estável fora da string").arg(PosicaoCaracterEstabilizacao);
    return {};
  }
  // Modes other than 0 and 1 never mark a weight stable, so a required count could not be met.
  // With no count required, no stability is demanded and there is nothing to report.
  if (UtilizaEstabilizacaoBalanca != 0 && QuantidadeVerificacoesPeso > 0)
    return QStringLiteral("modo de estabilização %1 desconhecido").arg(UtilizaEstabilizacaoBalanca);
  return {};
}

void TBalanca::iniciarPesagem() {
  FPeso = 0;
  FPesoAnterior = 0;
  FTemPesoAnterior = false;
  FPesoEstavel = false;
  FPesoEstavelAnterior = false;
  FStringProcessada = false;
  FExigeEstabilidade = false;
  FMotivoImpossivel.clear();
  QuantidadeVezesPesoVerificado = 0;
  FStringSerial.clear();
}

// Returns at most one frame per call and keeps the rest pending; passing an empty string asks for
// the next one. With a length of 3, pending text of "xx", the start character and "12345" returns
// "123" and keeps "45". The start character is not part of the frame.
QString TBalanca::geraStringLeitura(const QString& str) {
  const qsizetype n = TamanhoBuffer > 0 ? TamanhoBuffer : 25;
  FStringSerial += str;
  QString resultado;
  if (FStringSerial.size() >= n) {
    const qsizetype p = FStringSerial.indexOf(QChar(CaracterInicioString));
    if (p >= 0) {
      if (FStringSerial.size() - (p + 1) >= n) {
        resultado = FStringSerial.mid(p + 1, n);
        FStringSerial.remove(0, p + 1 + n);
      } else {
        // The frame is incomplete: drop the noise before its start character but keep that
        // character for the next call.
        FStringSerial.remove(0, p);
      }
    }
    // Without a start character nothing else trims the text, so only the newest part is kept.
    if (FStringSerial.size() > kMaxTextoRede) FStringSerial.remove(0, FStringSerial.size() - kMaxTextoRede);
  }
  return resultado;
}

}  // namespace pa::peripherals
