#include "ui/window/formato_tela.h"

#include "module/data_module.h"
#include "module/lang_dispatcher.h"

#include <QDateTime>

namespace pa::production::window {

QLocale localeDoIdioma(int idioma) {
  switch (idioma) {
    case module::TsiLangDispatcher::kEspanhol: return QLocale(QLocale::Spanish, QLocale::Spain);
    case module::TsiLangDispatcher::kIngles: return QLocale(QLocale::English, QLocale::UnitedStates);
    default: return QLocale(QLocale::Portuguese, QLocale::Brazil);
  }
}

QLocale localeDaTela() {
  // Without the data module (a window built on its own in a test) the texts are Portuguese too.
  return localeDoIdioma(module::dataModuleExiste() ? module::dataModule().siLangDispatcher_Main.ActiveLanguage()
                                                   : module::TsiLangDispatcher::kPortugues);
}

QString pesoNaTela(double kg) { return localeDaTela().toString(kg, 'f', 3); }

QString inteiroNaTela(qint64 valor) { return localeDaTela().toString(valor); }

QString formatoDataNaTela() {
  // Two-digit years read as days or months next to one another: the year is always whole.
  QString formato = localeDaTela().dateFormat(QLocale::ShortFormat);
  if (!formato.contains(QLatin1String("yyyy"))) formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return formato;
}

QString dataNaTela(const QDate& data) { return localeDaTela().toString(data, formatoDataNaTela()); }

QString dataHoraNaTela(const QDateTime& momento) {
  return localeDaTela().toString(momento, formatoDataNaTela() + QStringLiteral(" HH:mm:ss"));
}

}  // namespace pa::production::window
