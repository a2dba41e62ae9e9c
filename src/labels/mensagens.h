#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace pa::labels {

// One operator message of a label job: the text, its font size in points and whether the error
// sound goes with it.
struct MensagemOperador {
  QString texto;
  int tamanhoFonte = 20;
  bool som = true;
};

// How a label job's messages reach the operator. The window installs one that shows the message
// dialog on the user-interface thread; without a window (tests, a job run headless) they are
// recorded and logged instead of blocking.
class MensagensOperador {
public:
  virtual ~MensagensOperador() = default;
  // -- label job's thread: returns once the message has been taken (the operator closed the
  //    dialog, or it was recorded). Never throws.
  virtual void mostrar(const MensagemOperador& mensagem) = 0;
};

// Records every message and logs it; never blocks.
class MensagensRegistradas : public MensagensOperador {
public:
  void mostrar(const MensagemOperador& mensagem) override;
  std::vector<MensagemOperador> mensagens() const;
  QStringList textos() const;
  void limpar();

private:
  mutable std::mutex mutex_;
  std::vector<MensagemOperador> mensagens_;
};

// The process-wide destination of label job messages (a recording one until a window installs
// its own). Jobs read it when they start.
std::shared_ptr<MensagensOperador> mensagensOperador();
void definirMensagensOperador(std::shared_ptr<MensagensOperador> destino);

}  // namespace pa::labels
