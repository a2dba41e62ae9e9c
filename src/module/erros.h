#pragma once

#include <QString>
#include <stdexcept>

namespace pa::module {

// Errors raised by the shared routines themselves. what() is the operator's text, so the error
// dialog and the worker's log show it as it stands.
class ErroModulo : public std::runtime_error {
public:
  explicit ErroModulo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

private:
  QString mensagem_;
};

// A sequence that could not give its next value, whatever the server said about it.
class SequenciaInexistente : public ErroModulo {
public:
  explicit SequenciaInexistente(const QString& nome)
      : ErroModulo(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!")) {}
};

// A list value whose type has no column in tovra.clausula_in.
class TipoDadoInvalido : public ErroModulo {
public:
  TipoDadoInvalido() : ErroModulo(QStringLiteral("Tipo de dado inválido!")) {}
};

// A statement addressed to a connection that the module does not have.
class BancoDesconhecido : public ErroModulo {
public:
  explicit BancoDesconhecido(const QString& nome)
      : ErroModulo(QStringLiteral("Banco de dados desconhecido: ") + nome) {}
};

}  // namespace pa::module
