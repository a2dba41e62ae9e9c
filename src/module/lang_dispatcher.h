#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

namespace pa::module {

// The module's interface language. Portuguese is the language the texts are written in; Spanish
// and English come from the translations built into the library and are installed on the
// application, so every window created afterwards speaks the chosen language.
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

private:
  void removerTradutor();

  int ativo_ = kPortugues;
  std::unique_ptr<QTranslator> tradutor_;
};

}  // namespace pa::module
