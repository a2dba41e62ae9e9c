#pragma once

#include <QString>

// The pre-label a source looks up before the box goes on: its line, and whether it is a sample.
namespace pa::production::sql {

const QString& sqlPreEtiquetaPorId();      // :id_pre_etiqueta (a barcode's pre-label number)
const QString& sqlPreEtiquetaPorIdAlfa();  // :vIdAlfanumerico (an Aplipack message's id)

}  // namespace pa::production::sql
