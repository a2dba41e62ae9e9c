#pragma once

#include <QChar>
#include <QStringView>
#include <optional>

// Number fields of the equipment's messages (weights, piece counts, pre-label numbers, product
// codes). A field is digits '0' to '9', nothing else: no sign, exponent, blank, grouping mark or
// word ("NaN", "inf"). A general number reading would take "208e2" for 20800 grams or "+000310119"
// for a pre-label; a field that is not digits is unreadable, not a number.
namespace pa::peripherals {

// Not empty and only '0' to '9'.
bool somenteAlgarismos(QStringView campo);

// The whole number of a field of digits; nothing when it is not one or has more than 18 digits.
std::optional<qint64> inteiroDoCampo(QStringView campo);

// Digits with at most one decimal point (any of `pontos`) between digits; nothing otherwise, and
// nothing for more digits than a double holds.
std::optional<double> decimalDoCampo(QStringView campo, QStringView pontos);

}  // namespace pa::peripherals
