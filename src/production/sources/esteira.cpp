#include "production/sources/esteira.h"

namespace pa::production {

Esteira esteiraDe(const QString& fornecedor) {
  // Exact texts, as the line's column holds them: anything else is a serial station.
  if (fornecedor == QLatin1String("Asuan")) return Esteira::Asuan;
  if (fornecedor == QLatin1String("Aplipack")) return Esteira::Aplipack;
  if (fornecedor == QLatin1String("Torfresma")) return Esteira::Torfresma;
  return Esteira::Serial;
}

QString nomeEsteira(Esteira esteira) {
  switch (esteira) {
    case Esteira::Asuan:
      return QStringLiteral("Asuan");
    case Esteira::Aplipack:
      return QStringLiteral("Aplipack");
    case Esteira::Torfresma:
      return QStringLiteral("Torfresma");
    case Esteira::Serial:
      break;
  }
  return {};
}

}  // namespace pa::production
