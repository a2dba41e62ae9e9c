#pragma once

#include "production/sources/fonte_enlace.h"

#include <QByteArray>

namespace pa::production {

// A Torfresma controller: it connects to the line's listening port, sends one reading per box and
// waits for the box's answer on the same connection until its own time-out.
class FonteTorfresma final : public FonteEnlace {
public:
  FonteTorfresma(AmbienteFonte ambiente, quint16 porta) : FonteEnlace(std::move(ambiente)), porta_(porta) {}

  Preparo preparar() override;  // ssServerAutomatizacao
  quint16 portaServidor() const override;
  PerfilFonte perfil() const override { return {false, true, true}; }
  Leitura proximaLeitura() override { return GetValueTorfresma(); }
  bool responder(const QString& resposta) override { return responderTorfresma(resposta); }
  void Aguardando() override;
  void Sincronizar() override;
  void esquecerLeitura() override;

private:
  Leitura GetValueTorfresma();
  // The box's one answer; it goes only while the controller still waits for it (prazoVencido).
  // True when it went out.
  bool responderTorfresma(const QString& resposta);
  bool enviarResposta(const QByteArray& resposta);
  bool prazoVencido() const { return prazo_.vencido(); }

  quint16 porta_;
  QString FStringAnterior;       // the last reading taken (the repeat check)
  QByteArray respostaAnterior_;  // the answer of the reading in FStringAnterior, when it went out
  // The current reading: the connection it came on, until when it may be answered, and whether
  // it has had its answer.
  quint64 conexaoAtual_ = 0;
  Prazo prazo_;
  bool respondida_ = false;
};

}  // namespace pa::production
