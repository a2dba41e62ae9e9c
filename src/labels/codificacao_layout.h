#pragma once

#include <QString>

namespace pa::labels {

// The bytes a label reaches the printer in. Template layouts and Unicode record labels go out in
// UTF-8 (the port writer); a record layout's label file is Windows-1252, and stays so on every
// path but a raw GENERIC printer, which is given the file's text in UTF-8.
enum class CodificacaoEnvio { Utf8, Cp1252 };

CodificacaoEnvio codificacaoArquivoEtiqueta(bool usaSpoolImpressora, const QString& portaImpressora);

// What a layout's ^CI (the printer's character set) says against the bytes the label goes out in:
// empty when they agree or the layout declares none, else the warning for the operator's log. A
// layout sent in Windows-1252 that declares UTF-8 prints "F?gado" for "Fígado".
QString avisoCodificacao(double idLayout, const QString& zpl, CodificacaoEnvio enviada);

// Logs a layout warning once per process for each distinct text (the job meets it on every label).
void registrarAvisoLayout(const QString& aviso);

}  // namespace pa::labels
