#pragma once

#include <QString>
#include <QStringList>

namespace pa::production {

// The production error catalogue: one message per rejected box, stored in the log row, shown in
// the grid and answered to the conveyor. Texts are exact; the code is read back from positions
// 7 to 10 of the trimmed message.
namespace erros {
extern const QString ERROR_0001, ERROR_0002, ERROR_0003, ERROR_0004, ERROR_0005, ERROR_0006, ERROR_0007,
    ERROR_0008, ERROR_0009, ERROR_0010, ERROR_0011, ERROR_0012, ERROR_0013, ERROR_0014, ERROR_0015,
    ERROR_0016, ERROR_0017, ERROR_0018, ERROR_0019, ERROR_0020, ERROR_0021, ERROR_0022, ERROR_0023,
    ERROR_0024, ERROR_0025, ERROR_0026, ERROR_0027, ERROR_9992, ERROR_9993, ERROR_9994, ERROR_9995,
    ERROR_9996, ERROR_9997, ERROR_9998, ERROR_9999;
}  // namespace erros

// A registered box's answer to a controller that waits for one.
inline const QString kRespostaOk = QStringLiteral("200: Transação OK");

// The 35 messages in catalogue order.
const QStringList& catalogoErros();

// The catalogue message of a code (1..27, 9992..9999), empty for any other code.
QString mensagemDoCodigo(int codigo);

// The code at positions 7 to 10 of the trimmed message; 0 when those characters are not a number.
int codigoDaMensagem(const QString& mensagem);

// Code 0022 as the lot control raises it: the blocking order and the weight it still lacks.
QString mensagemFaltaPesarOP(const QString& idOrdem, double pesoRestante);

}  // namespace pa::production
