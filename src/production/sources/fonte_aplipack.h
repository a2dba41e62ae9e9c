#pragma once

#include "production/sources/fonte_enlace.h"

#include <memory>

namespace pa::production {

// An Aplipack controller: a server the line connects to; it sends one message per box, names the
// pre-label by its alphanumeric id and takes no answer.
class FonteAplipack final : public FonteEnlace {
public:
  FonteAplipack(AmbienteFonte ambiente, QString host, quint16 porta);
  ~FonteAplipack() override;

  Preparo preparar() override;  // ssClientAutomatizacao
  Leitura proximaLeitura() override { return GetValueAplipack(); }
  // Nothing goes out; the box's outcome tells whether the same message again is a repeat.
  bool responder(const QString& resposta) override;
  void Aguardando() override;
  void Sincronizar() override;

private:
  Leitura GetValueAplipack();
  // Blocks until the link hands over a message other than the last one taken (vControleValor);
  // nothing when stopped.
  std::optional<Mensagem> esperarMensagemNova();

  QString host_;
  quint16 porta_;
  std::unique_ptr<db::Query> Q_Aux;
  QString vControleValor;  // the last message taken: the controller's repeats of it are no box
  // The last message's box was registered but its label failed (ERROR_9992): the same message
  // again is that box fed again, to complete what it owes.
  bool rotuloFalhou_ = false;
};

}  // namespace pa::production
