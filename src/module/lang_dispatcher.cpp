#include "module/lang_dispatcher.h"

#include <QCoreApplication>

namespace pa::module {

TsiLangDispatcher::~TsiLangDispatcher() { removerTradutor(); }

QString TsiLangDispatcher::nomeIdioma(int idioma) {
  switch (idioma) {
    case kEspanhol: return QStringLiteral("Spanish");
    case kIngles: return QStringLiteral("English");
    default: return QStringLiteral("Portuguese");
  }
}

void TsiLangDispatcher::removerTradutor() {
  if (tradutor_ && QCoreApplication::instance()) QCoreApplication::removeTranslator(tradutor_.get());
  tradutor_.reset();
}

void TsiLangDispatcher::setActiveLanguage(int idioma) {
  if (idioma != kPortugues && idioma != kEspanhol && idioma != kIngles) {
    // The host passed a language this module has no texts for: the window still works, in the
    // language its texts are written in, and the station's log says why it is not the one asked.
    qWarning("Idioma %d desconhecido: a interface fica em português (1 português, 2 espanhol, 3 inglês)", idioma);
    idioma = kPortugues;
  }
  removerTradutor();
  ativo_ = idioma;
  if (idioma == kPortugues) return;
  auto t = std::make_unique<QTranslator>();
  const QString arquivo = idioma == kEspanhol ? QStringLiteral(":/i18n/producaoautomatica_es.qm")
                                              : QStringLiteral(":/i18n/producaoautomatica_en.qm");
  // A missing translation leaves the built-in texts: the operator still gets a working window.
  if (t->load(arquivo) && QCoreApplication::instance() && QCoreApplication::installTranslator(t.get()))
    tradutor_ = std::move(t);
}

}  // namespace pa::module
