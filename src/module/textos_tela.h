#pragma once

#include <QRegularExpression>
#include <QString>
#include <vector>

namespace pa::module {

// The one translation context of the texts that the parts below the windows (the worker, the
// reading sources, the peripherals, the label job) hand to the screen. Those parts write them in
// Portuguese, which is also what their log keeps, and mark them with
// QT_TRANSLATE_NOOP("TextosTela", ...); the window translates them when it shows them.
inline constexpr char kContextoTextosTela[] = "TextosTela";

// Translates finished screen texts back to their models. A model is a Portuguese text with %1
// (up to %3) where a detail goes: a port name, a library's error, a catalogue message. A text built
// from a model comes back as the model's translation with the same details, each detail itself
// translated when it is a screen text of the table; any other text (a catalogue message from the
// database, data) comes back as it is.
class TextosTela {
public:
  explicit TextosTela(const std::vector<const char*>& modelos);

  QString traduzir(const QString& texto) const;

private:
  struct Modelo {
    const char* fonte;
    QRegularExpression padrao;
  };
  QString traduzir(const QString& texto, int profundidade) const;

  std::vector<Modelo> modelos_;
};

}  // namespace pa::module
