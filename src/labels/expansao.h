#pragma once

#include <QString>

#include <vector>

namespace pa::labels {

// One column of a layout's data row: its name as the database reports it and its value as text.
struct ColunaEtiqueta {
  QString nome;
  QString valor;
};

// Fills a label template with one data row. A column's placeholder "<<NAME>>" (or its Unicode form
// "<<UNICODE NAME>>", which takes the value's hexadecimal UTF-16 text) is replaced only when the
// template holds it with the column's exact case, and then every occurrence is replaced whatever
// its case. Placeholders naming no column stay as written. The template is expanded once: a value
// that itself looks like a placeholder is printed as it is. A result longer than `limite`
// characters is refused (ErroEtiqueta).
QString expandirModelo(const QString& modelo, const std::vector<ColunaEtiqueta>& colunas, qsizetype limite);

// The message of a label that grew past the limit.
QString mensagemEtiquetaGrande(qsizetype tamanho, qsizetype limite);

}  // namespace pa::labels
