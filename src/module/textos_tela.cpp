#include "module/textos_tela.h"

#include <QCoreApplication>
#include <QStringList>

namespace pa::module {

namespace {

// "Balança desconectada: %1" -> ^Balança desconectada: (.*?)$, the details in the order they
// appear in the model (the shortest first: a port name before a library's text that may hold
// anything).
QRegularExpression padraoDoModelo(const QString& modelo) {
  static const QRegularExpression marca(QStringLiteral("%[1-9]"));
  QString padrao;
  qsizetype inicio = 0;
  for (auto it = marca.globalMatch(modelo); it.hasNext();) {
    const auto m = it.next();
    padrao += QRegularExpression::escape(modelo.mid(inicio, m.capturedStart() - inicio)) + QStringLiteral("(.*?)");
    inicio = m.capturedEnd();
  }
  padrao += QRegularExpression::escape(modelo.mid(inicio));
  return QRegularExpression(QRegularExpression::anchoredPattern(padrao), QRegularExpression::DotMatchesEverythingOption);
}

// A detail is a whole screen text at most this deep (a port message inside a fault text).
constexpr int kProfundidadeMaxima = 2;

}  // namespace

TextosTela::TextosTela(const std::vector<const char*>& modelos) {
  modelos_.reserve(modelos.size());
  for (const char* m : modelos) modelos_.push_back({m, padraoDoModelo(QString::fromUtf8(m))});
}

QString TextosTela::traduzir(const QString& texto) const { return traduzir(texto, 0); }

QString TextosTela::traduzir(const QString& texto, int profundidade) const {
  if (texto.isEmpty() || profundidade > kProfundidadeMaxima) return texto;
  for (const Modelo& m : modelos_) {
    const QRegularExpressionMatch achado = m.padrao.match(texto);
    if (!achado.hasMatch()) continue;
    QString traduzido = QCoreApplication::translate(kContextoTextosTela, m.fonte);
    QStringList detalhes;
    for (int i = 1; i <= achado.lastCapturedIndex(); ++i) detalhes << traduzir(achado.captured(i), profundidade + 1);
    // One pass over the markers: a detail that holds a "%1" of its own stays as it is.
    switch (detalhes.size()) {
      case 0: return traduzido;
      case 1: return traduzido.arg(detalhes[0]);
      case 2: return traduzido.arg(detalhes[0], detalhes[1]);
      default: return traduzido.arg(detalhes[0], detalhes[1], detalhes[2]);
    }
  }
  return texto;
}

}  // namespace pa::module
