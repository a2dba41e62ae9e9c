/*
 * Opens the translation file as INI settings, replacing any loaded before.
 */
#include "module/localizer.h"

namespace pa::module {

void TcxLocalizer::LoadFromFile(const QString& arquivo) {
  textos_ = std::make_unique<QSettings>(arquivo, QSettings::IniFormat);
}

}  // namespace pa::module
