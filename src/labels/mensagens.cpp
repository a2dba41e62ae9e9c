/*
 * Keeps the process-wide destination of operator messages and implements the recording one used by
 * default. One mutex guards the destination pointer, and each recorder has its own for its list,
 * so showing a message never holds the process-wide lock.
 */
#include "labels/mensagens.h"

#include <QLoggingCategory>
#include <QStringList>

namespace pa::labels {
namespace {

Q_LOGGING_CATEGORY(lcEtiquetas, "pa.etiquetas")

std::mutex& travaDestino() {
  static std::mutex m;
  return m;
}

std::shared_ptr<MensagensOperador>& destinoAtual() {
  static std::shared_ptr<MensagensOperador> d = std::make_shared<MensagensRegistradas>();
  return d;
}

}  // namespace

void MensagensRegistradas::mostrar(const MensagemOperador& mensagem) {
  // Carriage returns become blanks in the log line only; the recorded message keeps them.
  qCWarning(lcEtiquetas).noquote() << "mensagem ao operador:" << QString(mensagem.texto).replace(QLatin1Char('\r'), QLatin1Char(' '));
  std::lock_guard lock(mutex_);
  mensagens_.push_back(mensagem);
}

std::vector<MensagemOperador> MensagensRegistradas::mensagens() const {
  std::lock_guard lock(mutex_);
  return mensagens_;
}

QStringList MensagensRegistradas::textos() const {
  std::lock_guard lock(mutex_);
  QStringList l;
  for (const auto& m : mensagens_) l << m.texto;
  return l;
}

void MensagensRegistradas::limpar() {
  std::lock_guard lock(mutex_);
  mensagens_.clear();
}

std::shared_ptr<MensagensOperador> mensagensOperador() {
  std::lock_guard lock(travaDestino());
  // The caller gets its own shared pointer, so its destination stays alive even if another is
  // installed meanwhile.
  return destinoAtual();
}

void definirMensagensOperador(std::shared_ptr<MensagensOperador> destino) {
  std::lock_guard lock(travaDestino());
  // A null destination installs a fresh recorder with an empty list, so the pointer is never null.
  destinoAtual() = destino ? std::move(destino) : std::make_shared<MensagensRegistradas>();
}

}  // namespace pa::labels
