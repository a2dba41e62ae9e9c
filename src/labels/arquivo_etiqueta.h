#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pa::labels {

// Windows-1252, the code page the label files are written in; a character it cannot hold
// becomes "?".
QByteArray paraCp1252(const QString& texto);
QString deCp1252(const QByteArray& bytes);

// The private folder of the label files (mode 0700, ours, never a symbolic link), created when
// missing. ErroEtiqueta when it exists but is not ours or not private.
QString pastaEtiquetas();

// The box number as it may appear in a file name: letters, digits, "-" and "_" kept, anything
// else (a "/" or "." of a mask) becomes "_".
QString numeroCaixaParaArquivo(const QString& numeroCaixa);

// A label file created exclusively in the folder: "etiqueta_" + box number, and when that is taken
// "etiqueta_" + box number + the time "DDMMYY_HH_NN_SS"; after 11 renamings nothing (the print is
// abandoned). The file exists, empty, when a name is returned. `agora` gives the time stamps.
std::optional<QString> criarArquivoEtiqueta(const QString& pasta, const QString& numeroCaixa,
                                            const std::function<QDateTime()>& agora = &QDateTime::currentDateTime);

// Writes the lines, each followed by CR LF, in Windows-1252 into the file created above (never
// through a symbolic link). ErroEtiqueta with the reason on any failure, short writes repeated.
void gravarLinhasEtiqueta(const QString& arquivo, const QStringList& linhas);

}  // namespace pa::labels
