#include "module/lang_dispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace pa::module {
namespace {

// Qt's own texts (the print and file dialogs, the standard buttons of message boxes) come from the
// translations Qt ships, in the host's Qt installation, not from the library.
QString arquivoQt(int idioma) {
  const QString nome = idioma == TsiLangDispatcher::kEspanhol ? QStringLiteral("qtbase_es.qm")
                       : idioma == TsiLangDispatcher::kIngles ? QStringLiteral("qtbase_en.qm")
                                                              : QStringLiteral("qtbase_pt_BR.qm");
  return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(nome);
}

}  // namespace

TsiLangDispatcher::~TsiLangDispatcher() { removerTradutores(); }

QString TsiLangDispatcher::nomeIdioma(int idioma) {
  switch (idioma) {
    case kEspanhol: return QStringLiteral("Spanish");
    case kIngles: return QStringLiteral("English");
    default: return QStringLiteral("Portuguese");
  }
}

QStringList TsiLangDispatcher::arquivosTraducao(int idioma) {
  QStringList arquivos{arquivoQt(idioma)};
  if (idioma == kEspanhol)
    arquivos << QStringLiteral(":/i18n/producaoautomatica_es.qm") << QStringLiteral(":/i18n/dialogos_es.qm");
  else if (idioma == kIngles)
    arquivos << QStringLiteral(":/i18n/producaoautomatica_en.qm") << QStringLiteral(":/i18n/dialogos_en.qm");
  return arquivos;
}

void TsiLangDispatcher::removerTradutores() {
  for (const auto& t : tradutores_)
    if (QCoreApplication::instance()) QCoreApplication::removeTranslator(t.get());
  tradutores_.clear();
}

void TsiLangDispatcher::setActiveLanguage(int idioma) {
  if (idioma != kPortugues && idioma != kEspanhol && idioma != kIngles) {
    // The host passed a language this module has no texts for: the window still works, in the
    // language its texts are written in, and the station's log says why it is not the one asked.
    qWarning("Idioma %d desconhecido: a interface fica em português (1 português, 2 espanhol, 3 inglês)", idioma);
    idioma = kPortugues;
  }
  removerTradutores();
  ativo_ = idioma;
  if (!QCoreApplication::instance()) return;
  for (const QString& arquivo : arquivosTraducao(idioma)) {
    auto t = std::make_unique<QTranslator>();
    // A missing translation leaves the built-in texts: the operator still gets a working window.
    if (!t->load(arquivo)) {
      qWarning("Tradução não encontrada: %s (esses textos ficam em português)", qUtf8Printable(arquivo));
      continue;
    }
    if (QCoreApplication::installTranslator(t.get())) tradutores_.push_back(std::move(t));
  }
}

}  // namespace pa::module
