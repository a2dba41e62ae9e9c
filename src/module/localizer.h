#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace pa::module {

// The texts of the grid and editor library's own dialogs, translated in the station's optional
// "traducaodevexpress.ini". Only loaded here; the windows that use those texts read them through it.
// Qt's own texts (its print, page and file dialogs, the standard buttons) need no file: they
// follow the host's language through the Qt translations TsiLangDispatcher installs.
class TcxLocalizer {
public:
  void LoadFromFile(const QString& arquivo);
  bool Active() const { return ativo_; }
  void setActive(bool ativo) { ativo_ = ativo; }
  int Language() const { return idioma_; }  // index into the file's languages, counting from 0
  void setLanguage(int idioma) { idioma_ = idioma; }
  const QSettings* textos() const { return textos_.get(); }

private:
  std::unique_ptr<QSettings> textos_;
  bool ativo_ = false;
  int idioma_ = 0;
};

}  // namespace pa::module
