#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <vector>

namespace pa::module {

// The module's interface language. Portuguese is the language the texts are written in; Spanish
// and English come from the translations built into the library and are installed on the
// application, so every window created afterwards speaks the chosen language, and the windows
// already open get a LanguageChange to take their captions again. Qt's own dialogs and buttons
// follow through Qt's packaged translations; a file missing there is logged and skipped.
class TsiLangDispatcher {
public:
  static constexpr int kPortugues = 1;
  static constexpr int kEspanhol = 2;
  static constexpr int kIngles = 3;

  TsiLangDispatcher() = default;
  ~TsiLangDispatcher();
  TsiLangDispatcher(const TsiLangDispatcher&) = delete;
  TsiLangDispatcher& operator=(const TsiLangDispatcher&) = delete;

  int ActiveLanguage() const { return ativo_; }
  // A number outside 1..3 selects Portuguese, with a warning in the log.
  void setActiveLanguage(int idioma);
  static QString nomeIdioma(int idioma);  // "Portuguese", "Spanish", "English"
  // What a language installs: Qt's own file, then the module's and the dialogs' catalogues.
  static QStringList arquivosTraducao(int idioma);

private:
  void removerTradutores();

  int ativo_ = kPortugues;
  std::vector<std::unique_ptr<QTranslator>> tradutores_;
};

}  // namespace pa::module
