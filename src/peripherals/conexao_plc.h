#pragma once

#include "peripherals/biblioteca_opc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace pa::peripherals {

// One worker's link to its line's PLC: the tag server connection, its group and the handle of
// each registered tag row (98: DSR, the module's ready flag; 99: DTR, the PLC's; 0..31: the
// reading's characters). Shared between the worker's thread (reads) and the user-interface
// thread (handshake writes, stop); every member may be called from either.
class ConexaoPLC {
 public:
  static constexpr int kLinhaEscrita = 98;      // DSR
  static constexpr int kLinhaIdentificador = 99;  // DTR
  static constexpr int kQtdeTagLeitura = 31;    // highest character row
  static constexpr int kTamanhoNome = 100;

  ConexaoPLC() = default;
  ~ConexaoPLC();
  ConexaoPLC(const ConexaoPLC&) = delete;
  ConexaoPLC& operator=(const ConexaoPLC&) = delete;

  void definirBiblioteca(std::shared_ptr<BibliotecaOPC> biblioteca);

  // Connects the tag server and adds the group; enumerates the server's items and keeps their
  // names. Returns false when the server could not be reached (connection handle -1). Throws
  // ErroOPC when the library cannot be called or the group cannot be added.
  bool conectar(const QString& servidor);
  // Registers `tag` under `linha`. Throws ErroOPC when it cannot be registered.
  void adicionarItem(const QString& tag, int linha);
  // Throws ErroOPC when the write fails or the link is closed.
  void escrever(int linha, const QString& valor);
  // Throws ErroOPC when the read fails or the link is closed; the quality is the caller's to test.
  LeituraOPC ler(int linha);
  // Removes every registered item, the group, and the connection, in that order. Later calls
  // fail at once; safe to repeat, from either thread. During the set-up it only marks the link
  // closed and returns at once: the set-up's thread releases what it got in concluirPreparo().
  void desconectar();

  // The set-up (conectar, adicionarItem) runs on a thread of its own between these two calls,
  // so that no other thread waits on its round trips: meanwhile the link counts as not connected.
  void iniciarPreparo() { preparando_.store(true); }
  void concluirPreparo();

  bool conectado() const;
  bool encerrado() const { return encerrado_.load(); }  // desconectar() was called

  // The first `kTamanhoNome` characters, each as its low 8 bits: the library's name buffers.
  static QByteArray nomeParaBiblioteca(const QString& nome);

 private:
  int32_t handleDaLinha(int linha) const;  // under lock_
  void liberar();                          // under lock_: items, group, connection

  mutable std::mutex lock_;
  std::shared_ptr<BibliotecaOPC> biblioteca_;
  int32_t myconnectionhandle = -1;
  int32_t mygrouphandle = 0;
  int32_t myrate = 0;
  float mydeadband = 0;
  int mynumselecteditems = 0;
  std::map<int, int32_t> handles_;          // row -> item handle
  std::map<int, OpcVariant> dados_;         // row -> last value read (myitemdataN)
  QStringList itensServidor_;               // kept, as the server offers them; nothing reads them
  std::atomic<bool> encerrado_{false};
  std::atomic<bool> preparando_{false};
};

}  // namespace pa::peripherals
