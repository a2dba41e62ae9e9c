#pragma once

#include <QVariant>
#include <optional>

namespace pa::module {

// A value in the text form the server reads back whatever the target column's type: numbers with
// a "." decimal point and no grouping, dates as ISO timestamps, texts unchanged. Null stays null.
// std::nullopt for types that have no text form here.
std::optional<QVariant> textoParaBind(const QVariant& valor);

}  // namespace pa::module
