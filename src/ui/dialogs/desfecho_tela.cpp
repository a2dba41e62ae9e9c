#include "ui/dialogs/desfecho_tela.h"

#include "production/erros_producao.h"

#include <QCoreApplication>

namespace pa::dialogs {

namespace {

constexpr char kContexto[] = "CatalogoErros";

// The outcomes stored without a code (production/registration writes them).
constexpr const char* kSemCodigo[] = {
    QT_TRANSLATE_NOOP("CatalogoErros", "Gerado Lote Entrada"),
    QT_TRANSLATE_NOOP("CatalogoErros", "Etiqueta Reimpressa"),
    QT_TRANSLATE_NOOP("CatalogoErros", "Leitura expirada sem resposta"),
    QT_TRANSLATE_NOOP("CatalogoErros", "Resposta Reenviada"),
};

// A refusal its controller was never told is stored as the expiry, a dash and the refusal.
constexpr char kSemResposta[] = "Leitura expirada sem resposta - ";

QString traduzido(const QString& texto) { return QCoreApplication::translate(kContexto, texto.toUtf8().constData()); }

}  // namespace

QString desfechoNaTela(const QString& armazenada) {
  const QString texto = armazenada.trimmed();
  for (const char* semCodigo : kSemCodigo)
    if (texto == QString::fromUtf8(semCodigo)) return traduzido(texto);
  if (const QString prefixo = QString::fromUtf8(kSemResposta); texto.startsWith(prefixo))
    return traduzido(prefixo.chopped(3)) + QStringLiteral(" - ") + desfechoNaTela(texto.mid(prefixo.size()));
  if (!texto.startsWith(QLatin1String("ERROR_"))) return armazenada;
  const QString catalogo = production::mensagemDoCodigo(production::codigoDaMensagem(texto));
  if (catalogo.isEmpty()) return armazenada;
  const QString traducao = traduzido(catalogo);
  // Portuguese has no translation: the stored text is what the operator reads.
  if (traducao == catalogo) return armazenada;
  return texto.startsWith(catalogo) ? traducao + texto.mid(catalogo.size()) : traducao;
}

}  // namespace pa::dialogs
