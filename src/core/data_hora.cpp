#include "core/data_hora.h"

#include <QRegularExpression>
#include <cmath>

namespace pa {
namespace {

constexpr qint64 kMsPorDia = 86'400'000;
const QDate kEpoca(1899, 12, 30);

// Split into whole days and milliseconds of the day. Before the epoch the fraction still counts
// forward from midnight of the (negative) day, as the ERP's clients have always stored it.
void decompor(double dias, qint64& dia, qint64& ms) {
  double inteiro = std::trunc(dias);
  double fracao = std::fabs(dias - inteiro);
  dia = static_cast<qint64>(inteiro);
  ms = std::llround(fracao * static_cast<double>(kMsPorDia));
  if (ms >= kMsPorDia) {  // rounding reached the next midnight, which is the following day on
    ms = 0;               // either side of the epoch because the time always counts forward
    ++dia;
  }
}

double compor(qint64 dia, qint64 ms) {
  double fracao = static_cast<double>(ms) / static_cast<double>(kMsPorDia);
  return dia < 0 ? static_cast<double>(dia) - fracao : static_cast<double>(dia) + fracao;
}

}  // namespace

DataHora DataHora::deData(const QDate& data) { return DataHora(static_cast<double>(kEpoca.daysTo(data))); }

DataHora DataHora::de(const QDate& data, int hora, int minuto, int segundo, int milissegundo) {
  qint64 ms = ((static_cast<qint64>(hora) * 60 + minuto) * 60 + segundo) * 1000 + milissegundo;
  return DataHora(compor(kEpoca.daysTo(data), ms));
}

DataHora DataHora::deQDateTime(const QDateTime& dt) {
  const QTime t = dt.time();
  return de(dt.date(), t.hour(), t.minute(), t.second(), t.msec());
}

DataHora DataHora::agora() { return deQDateTime(QDateTime::currentDateTime()); }

QDate DataHora::data() const {
  qint64 dia, ms;
  decompor(dias_, dia, ms);
  return kEpoca.addDays(dia);
}

qint64 DataHora::milissegundosDoDia() const {
  qint64 dia, ms;
  decompor(dias_, dia, ms);
  return ms;
}

QDateTime DataHora::qDateTime() const {
  qint64 dia, ms;
  decompor(dias_, dia, ms);
  // Wall-clock fields without a time zone: a timestamp from the database has none either.
  return QDateTime(kEpoca.addDays(dia), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

DataHora DataHora::soData() const {
  qint64 dia, ms;
  decompor(dias_, dia, ms);
  return DataHora(static_cast<double>(dia));
}

std::optional<DataHora> DataHora::deTextoIso(const QString& texto) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(\d{4,})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,6}))?)?)?\s*$)"));
  const auto m = re.match(texto);
  if (!m.hasMatch()) return std::nullopt;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!d.isValid()) return std::nullopt;
  int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  int ms = 0;
  if (m.capturedLength(7) > 0) {
    QString frac = m.captured(7).leftJustified(6, QLatin1Char('0'));
    ms = static_cast<int>(std::lround(frac.toInt() / 1000.0));  // may reach 1000: carried below
  }
  const qint64 total = ((static_cast<qint64>(h) * 60 + mi) * 60 + s) * 1000 + ms;
  return DataHora(compor(kEpoca.daysTo(d) + total / kMsPorDia, total % kMsPorDia));
}

QString DataHora::textoIso() const {
  return qDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace pa
