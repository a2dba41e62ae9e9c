#pragma once

#include <QString>
#include <stdexcept>

namespace pa::labels {

// A label failure whose what() is the operator's text as it stands.
class ErroEtiqueta : public std::runtime_error {
public:
  explicit ErroEtiqueta(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

private:
  QString mensagem_;
};

// The printer itself (its port, the network printer, the spooler) did not take the label, as
// opposed to a label that could not be made.
class ErroImpressora : public ErroEtiqueta {
public:
  using ErroEtiqueta::ErroEtiqueta;
};

}  // namespace pa::labels
