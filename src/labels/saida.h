#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace pa::labels {

// Where a failed output stopped: the label job tells the operator which of them it was.
enum class FaseSaida { Abrir, Enviar, Fechar };

class ErroSaida : public std::runtime_error {
public:
  ErroSaida(FaseSaida fase, const QString& detalhe, int codigo = 0)
      : std::runtime_error(detalhe.toStdString()), fase_(fase), detalhe_(detalhe), codigo_(codigo) {}
  FaseSaida fase() const { return fase_; }
  // The system's or the scheduler's error number, when there is one.
  int codigo() const { return codigo_; }
  const QString& detalhe() const { return detalhe_; }

private:
  FaseSaida fase_;
  QString detalhe_;
  int codigo_;
};

// One printer output: sends a whole label, or throws ErroSaida. Nothing is reported sent that was
// not sent whole. Each output is used by one thread at a time.
class SaidaImpressora {
public:
  virtual ~SaidaImpressora() = default;
  virtual void enviar(const QByteArray& bytes) = 0;
  // Why this output has nowhere to send to right now; empty when it has somewhere. Asked before a
  // label file is read, so that a missing printer is what the operator hears of first.
  virtual QString semDestino() const { return {}; }

  // Asked by an output that first has to reach its printer (a network printer's connection), once
  // it has, right before the first byte goes: false drops the label, and enviar() returns with
  // nothing sent. Reaching a printer is where a send spends its time.
  void definirAntesDosBytes(std::function<bool()> aindaQuer) { aindaQuer_ = std::move(aindaQuer); }

protected:
  bool aindaQuer() const { return !aindaQuer_ || aindaQuer_(); }

private:
  std::function<bool()> aindaQuer_;
};

}  // namespace pa::labels
