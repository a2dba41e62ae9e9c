#pragma once

#include "opcclient/opcclient.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace pa::peripherals {

// A call into the PLC client library that did not do its job: an entry point the library does
// not export, a call that reported failure, or a connection that is not (or no longer) there.
// The connection it was made on is of no further use.
class ErroOPC : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one read of a tag gave.
struct LeituraOPC {
  QString texto;        // the value as text; empty for an empty tag
  int32_t qualidade = OPC_QUALITY_BAD;
  double dataHora = 0;  // the source time stamp as an OLE date (local time)

  bool boa() const { return (qualidade & OPC_QUALITY_GOOD) == OPC_QUALITY_GOOD; }
};

// The PLC client library "libopcclient.so", loaded at run time and shared by every worker of the
// module. Each call takes the one module-wide lock: the worker's reads and the user-interface
// thread's handshake writes reach the library one at a time. A library, once loaded, stays
// loaded for the life of the process, so no call can outlive its code.
class BibliotecaOPC {
 public:
  static constexpr const char* kArquivo = "libopcclient.so";

  // Loads "libopcclient.so" from `pasta`. Throws std::runtime_error with the operator's text when
  // the file is not there or does not load. Entry points the library lacks stay empty; calling
  // one throws ErroOPC.
  static std::shared_ptr<BibliotecaOPC> carregar(const QString& pasta);

  int32_t ConnectOPC(const QByteArray& maquina, const QByteArray& servidor, int32_t habilitaBuffer);
  int32_t AddOPCGroup(int32_t conexao, const QByteArray& grupo, int32_t* taxa, float* bandaMorta);
  int32_t NumberOfOPCItems(int32_t conexao);
  QByteArray GetOPCItemName(int32_t conexao, int32_t indice, int32_t tamanho);
  int32_t AddOPCItem(int32_t conexao, int32_t grupo, const QByteArray& item);
  // Reads into `dado`, cleared first: a failed read never leaves an earlier value behind.
  LeituraOPC ReadOPCItem(int32_t conexao, int32_t grupo, int32_t item, OpcVariant& dado);
  void WriteOPCItem(int32_t conexao, int32_t grupo, int32_t item, const QString& valor);
  // The teardown calls report nothing: a teardown goes on whatever one of its calls did.
  void RemoveOPCItem(int32_t conexao, int32_t grupo, int32_t item) noexcept;
  void RemoveOPCGroup(int32_t conexao, int32_t grupo) noexcept;
  void DisconnectOPC(int32_t conexao) noexcept;

  struct Entradas;
  explicit BibliotecaOPC(std::unique_ptr<Entradas> entradas);
  ~BibliotecaOPC();

 private:
  template <typename F>
  F entrada(F ponteiro, const char* nome) const;
  [[noreturn]] void falhou(const char* nome) const;

  std::unique_ptr<Entradas> e_;
};

// The text of a value read from a tag, as the module compares and decodes it: whole numbers in
// decimal, an OLE string as it stands, an empty or null tag as an empty text.
QString textoDoValor(const OpcVariant& valor);

// Where the worker looks for the library: the host executable's folder, unless a tool or a test
// that runs the worker outside the host named another one.
void definirPastaBibliotecaOPC(const QString& pasta);
QString pastaBibliotecaOPC(const QString& pastaExecutavel);

}  // namespace pa::peripherals
