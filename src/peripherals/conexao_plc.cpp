/*
 * Drives one tag server session through the OPC library, from connection to release. The calls go
 * in order: the library is set, conectar obtains the connection and group, adicionarItem stores an
 * item handle per row, and escrever and ler look that handle up. One mutex serialises library
 * calls, while two atomic flags let a stop request be recorded without waiting for a set-up in
 * progress. liberar undoes it all and puts the connection handle back to -1, the value that means
 * no connection.
 */
#include "peripherals/conexao_plc.h"

namespace pa::peripherals {

ConexaoPLC::~ConexaoPLC() {
  desconectar();
  // Releasing the link leaves the row values in place, so what they hold is freed here.
  for (auto& [linha, dado] : dados_) OpcVariantClear(&dado);
}

void ConexaoPLC::definirBiblioteca(std::shared_ptr<BibliotecaOPC> biblioteca) {
  const std::lock_guard lock(lock_);
  biblioteca_ = std::move(biblioteca);
}

// Keeps only the low byte of each UTF-16 unit: U+00E7 becomes 0xE7, but U+20AC becomes 0xAC.
QByteArray ConexaoPLC::nomeParaBiblioteca(const QString& nome) {
  QByteArray bytes;
  const QString corte = nome.left(kTamanhoNome);
  bytes.reserve(corte.size());
  for (QChar c : corte) bytes.append(static_cast<char>(c.unicode() & 0xFF));
  return bytes;
}

namespace {
[[noreturn]] void semBiblioteca() {
  throw ErroOPC(QStringLiteral("Biblioteca \"libopcclient.so\" não carregada").toStdString());
}
}  // namespace

bool ConexaoPLC::conectar(const QString& servidor) {
  const std::lock_guard lock(lock_);
  if (!biblioteca_) semBiblioteca();
  myrate = 0;
  mydeadband = 0;
  myconnectionhandle = biblioteca_->ConnectOPC(QByteArray(), nomeParaBiblioteca(servidor), -1);
  // Zero and negative handles all become -1, because the other methods test for that value alone.
  if (myconnectionhandle <= 0) {
    myconnectionhandle = -1;
    return false;
  }
  if (encerrado_.load()) return true;  // stopped while connecting: nothing more to ask the server
  mygrouphandle = biblioteca_->AddOPCGroup(myconnectionhandle, QByteArray(), &myrate, &mydeadband);
  const int32_t quantidade = biblioteca_->NumberOfOPCItems(myconnectionhandle);
  itensServidor_.clear();
  for (int32_t i = 0; i < std::min<int32_t>(quantidade, 100); ++i)
    itensServidor_ << QString::fromLatin1(biblioteca_->GetOPCItemName(myconnectionhandle, i, kTamanhoNome));
  return true;
}

void ConexaoPLC::adicionarItem(const QString& tag, int linha) {
  const std::lock_guard lock(lock_);
  ++mynumselecteditems;
  const QByteArray myitemname = nomeParaBiblioteca(tag);
  // Other rows are ignored without an error: row 40 returns here, and a later read of it throws in
  // handleDaLinha.
  if (!((linha >= 0 && linha <= kQtdeTagLeitura) || linha == kLinhaEscrita || linha == kLinhaIdentificador)) return;
  if (!biblioteca_) semBiblioteca();
  if (myconnectionhandle == -1)
    throw ErroOPC(QStringLiteral("Sem conexão com o servidor de tags").toStdString());
  handles_[linha] = biblioteca_->AddOPCItem(myconnectionhandle, mygrouphandle, myitemname);
}

int32_t ConexaoPLC::handleDaLinha(int linha) const {
  if (!biblioteca_) semBiblioteca();
  // The flag is tested too, since the handle stays valid between the stop request and the release.
  if (encerrado_.load() || myconnectionhandle == -1)
    throw ErroOPC(QStringLiteral("Sem conexão com o servidor de tags").toStdString());
  const auto it = handles_.find(linha);
  if (it == handles_.end())
    throw ErroOPC(QStringLiteral("Tag da linha %1 não registrada").arg(linha).toStdString());
  return it->second;
}

void ConexaoPLC::escrever(int linha, const QString& valor) {
  const std::lock_guard lock(lock_);
  const int32_t item = handleDaLinha(linha);
  biblioteca_->WriteOPCItem(myconnectionhandle, mygrouphandle, item, valor);
}

LeituraOPC ConexaoPLC::ler(int linha) {
  const std::lock_guard lock(lock_);
  const int32_t item = handleDaLinha(linha);
  OpcVariant& dado = dados_.try_emplace(linha).first->second;  // zero-filled: empty
  return biblioteca_->ReadOPCItem(myconnectionhandle, mygrouphandle, item, dado);
}

void ConexaoPLC::desconectar() {
  // Set before the mutex is taken, so that calls already queued on it fail instead of starting
  // another round trip.
  encerrado_.store(true);
  // Either the set-up's end sees encerrado_ or this sees it over (both flags sequentially
  // consistent): the link is released exactly once, and never waited for here.
  if (preparando_.load()) return;
  const std::lock_guard lock(lock_);
  liberar();
}

void ConexaoPLC::concluirPreparo() {
  const std::lock_guard lock(lock_);
  // Must come before the test of encerrado_: in the reverse order, a stop arriving between the two
  // would leave the release to this thread, which had already looked.
  preparando_.store(false);
  if (encerrado_.load()) liberar();
}

void ConexaoPLC::liberar() {
  if (myconnectionhandle == -1 || !biblioteca_) return;
  for (const auto& [linha, item] : handles_) biblioteca_->RemoveOPCItem(myconnectionhandle, mygrouphandle, item);
  biblioteca_->RemoveOPCGroup(myconnectionhandle, mygrouphandle);
  biblioteca_->DisconnectOPC(myconnectionhandle);
  handles_.clear();
  mynumselecteditems = 0;
  myconnectionhandle = -1;
}

bool ConexaoPLC::conectado() const {
  // Tested before locking, because conectar holds the mutex during its round trips.
  if (preparando_.load()) return false;
  const std::lock_guard lock(lock_);
  return myconnectionhandle != -1 && !encerrado_.load();
}

}  // namespace pa::peripherals
