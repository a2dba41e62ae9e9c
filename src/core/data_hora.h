#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace pa {

// A date-time as the ERP keeps it: days since 30/12/1899 with the time of day as the fraction.
// Date differences are plain subtractions in days, so every rule that compares dates works on this.
class DataHora {
public:
  constexpr DataHora() = default;
  constexpr explicit DataHora(double dias) : dias_(dias) {}

  static DataHora deData(const QDate& data);
  static DataHora de(const QDate& data, int hora, int minuto, int segundo, int milissegundo = 0);
  static DataHora deQDateTime(const QDateTime& dt);  // local wall-clock fields, millisecond precision
  static DataHora agora();

  // Timestamp text as PostgreSQL writes it ("2024-03-05 14:07:09.123", fraction optional).
  static std::optional<DataHora> deTextoIso(const QString& texto);
  QString textoIso() const;  // always with milliseconds

  constexpr double dias() const { return dias_; }
  QDate data() const;
  QDateTime qDateTime() const;
  DataHora soData() const;           // time of day removed
  qint64 milissegundosDoDia() const; // 0 .. 86'399'999
  bool temHora() const { return milissegundosDoDia() != 0; }

  friend constexpr bool operator==(DataHora a, DataHora b) { return a.dias_ == b.dias_; }
  friend constexpr auto operator<=>(DataHora a, DataHora b) { return a.dias_ <=> b.dias_; }

private:
  double dias_ = 0.0;
};

}  // namespace pa
