/*
 * Fills a label template from one row of columns in a single pass from left to right. Column names
 * are first looked up in the template with their exact case, and the pass then replaces only the
 * columns found, in either the plain or the "UNICODE " form. Values go straight to the output and
 * are not scanned again.
 */
#include "labels/expansao.h"

#include "labels/erros.h"
#include "module/rotinas.h"

namespace pa::labels {

QString mensagemEtiquetaGrande(qsizetype tamanho, qsizetype limite) {
  return QStringLiteral("Etiqueta com %1 caracteres excede o limite de %2 caracteres. Por favor verifique o layout.")
      .arg(tamanho).arg(limite);
}

QString expandirModelo(const QString& modelo, const std::vector<ColunaEtiqueta>& colunas, qsizetype limite) {
  const QString abre = QStringLiteral("<<");
  const QString fecha = QStringLiteral(">>");
  const QString unicode = QStringLiteral("UNICODE ");

  // Which columns the template names with their exact case: only those are replaced.
  std::vector<bool> normal(colunas.size()), emUnicode(colunas.size());
  for (std::size_t c = 0; c < colunas.size(); ++c) {
    normal[c] = modelo.contains(abre + colunas[c].nome + fecha);
    emUnicode[c] = modelo.contains(abre + unicode + colunas[c].nome + fecha);
  }

  QString saida;
  saida.reserve(modelo.size());
  qsizetype i = 0;
  while (i < modelo.size()) {
    const qsizetype inicio = modelo.indexOf(abre, i);
    if (inicio < 0) {
      saida.append(QStringView(modelo).mid(i));
      break;
    }
    saida.append(QStringView(modelo).mid(i, inicio - i));
    const qsizetype fim = modelo.indexOf(fecha, inicio + 2);
    if (fim < 0) {
      saida.append(QStringView(modelo).mid(inicio));
      break;
    }
    const QStringView nome = QStringView(modelo).mid(inicio + 2, fim - inicio - 2);
    bool substituido = false;
    // Columns are tried in order, so of two with the same name the first found in the template
    // wins.
    for (std::size_t c = 0; c < colunas.size() && !substituido; ++c) {
      if (normal[c] && nome.compare(colunas[c].nome, Qt::CaseInsensitive) == 0) {
        saida.append(colunas[c].valor);
        substituido = true;
      } else if (emUnicode[c] && nome.compare(unicode + colunas[c].nome, Qt::CaseInsensitive) == 0) {
        saida.append(module::HexParaTexto(colunas[c].valor));
        substituido = true;
      }
    }
    if (substituido) {
      i = fim + 2;
    } else {
      // Not a placeholder of this row: keep the "<<" and look again right after it.
      saida.append(abre);
      // Moving on by two characters lets an inner placeholder be found: in "<<A<<NOME>>" the name
      // "A<<NOME" matches nothing, "<<" is kept, and the next search finds "<<NOME>>".
      i = inicio + 2;
    }
    // Stops growing the text as soon as it passes the limit, so the size in the error is the size
    // reached here, not that of the full label.
    if (saida.size() > limite) break;
  }
  if (saida.size() > limite) throw ErroEtiqueta(mensagemEtiquetaGrande(saida.size(), limite));
  return saida;
}

}  // namespace pa::labels
