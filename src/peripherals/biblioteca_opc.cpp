/*
 * Loads the PLC client library at run time, looks up its entry points by name and wraps them in
 * C++ methods. carregar fills one Entradas table per library file; a call then takes the
 * module-wide lock, lets entrada refuse a missing entry and, where the result is checked, goes to
 * falhou on failure. The teardown methods skip missing entries and ignore results instead. Values
 * read come back as text through textoDoValor. A separate lock guards only the folder override.
 */
#include "peripherals/biblioteca_opc.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace pa::peripherals {

struct BibliotecaOPC::Entradas {
  OpcConnectFn connect = nullptr;
  OpcAddGroupFn addGroup = nullptr;
  OpcNumberOfItemsFn numberOfItems = nullptr;
  OpcGetItemNameFn getItemName = nullptr;
  OpcAddItemFn addItem = nullptr;
  OpcReadItemFn readItem = nullptr;
  OpcConvertFileTimeFn convertFileTime = nullptr;
  OpcWriteItemFn writeItem = nullptr;
  OpcRemoveItemFn removeItem = nullptr;
  OpcRemoveGroupFn removeGroup = nullptr;
  OpcDisconnectFn disconnect = nullptr;
  OpcLastErrorFn lastError = nullptr;  // optional: gives the reason of a failed call
};

namespace {

// Not recursive: a method holding this lock must not call another one that takes it, or the thread
// blocks on itself. entrada and falhou therefore take no lock.
std::mutex& travaOPC() {
  static std::mutex trava;
  return trava;
}

std::mutex& travaPasta() {
  static std::mutex trava;
  return trava;
}

// Hands out a reference, so callers must hold travaPasta for as long as they use it.
QString& pastaSobreposta() {
  static QString pasta;
  return pasta;
}

// Gives null for a name the library does not export. dlsym knows nothing of types, so F must match
// the entry's real signature.
template <typename F>
F resolver(void* handle, const char* nome) {
  return reinterpret_cast<F>(dlsym(handle, nome));
}

}  // namespace

BibliotecaOPC::BibliotecaOPC(std::unique_ptr<Entradas> entradas) : e_(std::move(entradas)) {}
BibliotecaOPC::~BibliotecaOPC() = default;

std::shared_ptr<BibliotecaOPC> BibliotecaOPC::carregar(const QString& pasta) {
  const QString arquivo = QDir(pasta).filePath(QString::fromLatin1(kArquivo));
  if (!QFileInfo::exists(arquivo))
    throw std::runtime_error(
        QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica \"libopcclient.so\"!").toStdString());

  // One library per file for the life of the process: a worker that still holds an older one
  // keeps calling code that is there.
  static std::mutex trava;
  static std::map<QString, std::shared_ptr<BibliotecaOPC>> carregadas;
  const std::lock_guard lock(trava);
  // The resolved path is the key, so a symbolic link and its target share one loaded library.
  // Taken after the existence check, since a missing file has an empty canonical path.
  const QString chave = QFileInfo(arquivo).canonicalFilePath();
  if (auto it = carregadas.find(chave); it != carregadas.end()) return it->second;

  // Empties any older loader message, so the one read below belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes unresolved functions fail here rather than in the middle of a later call;
  // RTLD_LOCAL keeps the library's symbols out of the lookup of others loaded afterwards. The
  // handle is never closed.
  void* handle = dlopen(QFile::encodeName(chave).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* motivo = dlerror();
    throw std::runtime_error(motivo ? motivo : "dlopen failed");
  }
  auto e = std::make_unique<Entradas>();
  e->connect = resolver<OpcConnectFn>(handle, OPC_ENTRY_CONNECT);
  e->addGroup = resolver<OpcAddGroupFn>(handle, OPC_ENTRY_ADD_GROUP);
  e->numberOfItems = resolver<OpcNumberOfItemsFn>(handle, OPC_ENTRY_NUMBER_OF_ITEMS);
  e->getItemName = resolver<OpcGetItemNameFn>(handle, OPC_ENTRY_GET_ITEM_NAME);
  e->addItem = resolver<OpcAddItemFn>(handle, OPC_ENTRY_ADD_ITEM);
  e->readItem = resolver<OpcReadItemFn>(handle, OPC_ENTRY_READ_ITEM);
  e->convertFileTime = resolver<OpcConvertFileTimeFn>(handle, OPC_ENTRY_CONVERT_FILE_TIME);
  e->writeItem = resolver<OpcWriteItemFn>(handle, OPC_ENTRY_WRITE_ITEM);
  e->removeItem = resolver<OpcRemoveItemFn>(handle, OPC_ENTRY_REMOVE_ITEM);
  e->removeGroup = resolver<OpcRemoveGroupFn>(handle, OPC_ENTRY_REMOVE_GROUP);
  e->disconnect = resolver<OpcDisconnectFn>(handle, OPC_ENTRY_DISCONNECT);
  e->lastError = resolver<OpcLastErrorFn>(handle, OPC_ENTRY_LAST_ERROR);
  auto biblioteca = std::make_shared<BibliotecaOPC>(std::move(e));
  // Stored only once loading has succeeded, so a failed attempt throws and the next call tries
  // again.
  carregadas.emplace(chave, biblioteca);
  return biblioteca;
}

template <typename F>
F BibliotecaOPC::entrada(F ponteiro, const char* nome) const {
  if (!ponteiro)
    throw ErroOPC(QStringLiteral("Função \"%1\" não encontrada na biblioteca \"libopcclient.so\"")
                      .arg(QString::fromLatin1(nome))
                      .toStdString());
  return ponteiro;
}

void BibliotecaOPC::falhou(const char* nome) const {
  // Called under the library lock, on the thread that made the call: the reason is still its own.
  QString motivo;
  if (e_->lastError) {
    // Zero-filled, so a library that writes no reason leaves an empty text and the message ends
    // after the name.
    char texto[512] = {};
    e_->lastError(texto, sizeof texto);
    motivo = QString::fromUtf8(texto);
  }
  QString mensagem = QStringLiteral("Falha em \"%1\"").arg(QString::fromLatin1(nome));
  if (!motivo.isEmpty()) mensagem += QStringLiteral(": ") + motivo;
  throw ErroOPC(mensagem.toStdString());
}

// The result goes back unchecked, whereas AddOPCGroup and AddOPCItem throw for a handle of 0 or
// less; the caller has to judge it.
int32_t BibliotecaOPC::ConnectOPC(const QByteArray& maquina, const QByteArray& servidor, int32_t habilitaBuffer) {
  const std::lock_guard lock(travaOPC());
  return entrada(e_->connect, OPC_ENTRY_CONNECT)(maquina.constData(), servidor.constData(), habilitaBuffer);
}

int32_t BibliotecaOPC::AddOPCGroup(int32_t conexao, const QByteArray& grupo, int32_t* taxa, float* bandaMorta) {
  const std::lock_guard lock(travaOPC());
  const int32_t h = entrada(e_->addGroup, OPC_ENTRY_ADD_GROUP)(conexao, grupo.constData(), taxa, bandaMorta);
  if (h <= 0) falhou(OPC_ENTRY_ADD_GROUP);
  return h;
}

int32_t BibliotecaOPC::NumberOfOPCItems(int32_t conexao) {
  const std::lock_guard lock(travaOPC());
  const int32_t n = entrada(e_->numberOfItems, OPC_ENTRY_NUMBER_OF_ITEMS)(conexao);
  // Only a negative count is a failure; 0 is a valid answer for a connection without items.
  if (n < 0) falhou(OPC_ENTRY_NUMBER_OF_ITEMS);
  return n;
}

QByteArray BibliotecaOPC::GetOPCItemName(int32_t conexao, int32_t indice, int32_t tamanho) {
  QByteArray nome(tamanho, '\0');
  const std::lock_guard lock(travaOPC());
  if (entrada(e_->getItemName, OPC_ENTRY_GET_ITEM_NAME)(conexao, indice, nome.data(), tamanho) < 0)
    falhou(OPC_ENTRY_GET_ITEM_NAME);
  // Cuts the zero padding: with tamanho 32 and a 5-byte name the result has 5 bytes. qstrnlen
  // stops at tamanho, so a name that fills the buffer without a terminator is kept whole.
  nome.truncate(qstrnlen(nome.constData(), static_cast<uint>(tamanho)));
  return nome;
}

int32_t BibliotecaOPC::AddOPCItem(int32_t conexao, int32_t grupo, const QByteArray& item) {
  const std::lock_guard lock(travaOPC());
  const int32_t h = entrada(e_->addItem, OPC_ENTRY_ADD_ITEM)(conexao, grupo, item.constData());
  if (h <= 0) falhou(OPC_ENTRY_ADD_ITEM);
  return h;
}

LeituraOPC BibliotecaOPC::ReadOPCItem(int32_t conexao, int32_t grupo, int32_t item, OpcVariant& dado) {
  LeituraOPC leitura;
  uint64_t tempoArquivo = 0;
  const std::lock_guard lock(travaOPC());
  OpcVariantClear(&dado);
  if (entrada(e_->readItem, OPC_ENTRY_READ_ITEM)(conexao, grupo, item, &dado, &tempoArquivo, &leitura.qualidade) < 0) {
    // falhou does not return, so whatever a failed call put in the variant must be released first.
    OpcVariantClear(&dado);
    falhou(OPC_ENTRY_READ_ITEM);
  }
  // The time stamp is kept for the log only; a library without the conversion still reads.
  if (e_->convertFileTime) e_->convertFileTime(&tempoArquivo, &leitura.dataHora);
  leitura.texto = textoDoValor(dado);
  return leitura;
}

void BibliotecaOPC::WriteOPCItem(int32_t conexao, int32_t grupo, int32_t item, const QString& valor) {
  OpcVariant v;
  OpcVariantInit(&v);
  v.vt = OPC_VT_BSTR;
  v.u.bstrVal = OpcSysAllocStringLen(reinterpret_cast<const uint16_t*>(valor.utf16()), static_cast<uint32_t>(valor.size()));
  // Frees the string on every way out, including the exceptions below. It is declared before the
  // lock, so the lock is released first.
  struct Liberar {
    OpcVariant& v;
    ~Liberar() { OpcVariantClear(&v); }
  } liberar{v};
  if (!v.u.bstrVal) throw ErroOPC("Sem memória para o valor a escrever");
  const std::lock_guard lock(travaOPC());
  if (entrada(e_->writeItem, OPC_ENTRY_WRITE_ITEM)(conexao, grupo, item, &v, 0) < 0) falhou(OPC_ENTRY_WRITE_ITEM);
}

// A missing entry is skipped rather than sent through entrada: an exception leaving a noexcept
// method would end the process.
void BibliotecaOPC::RemoveOPCItem(int32_t conexao, int32_t grupo, int32_t item) noexcept {
  const std::lock_guard lock(travaOPC());
  if (e_->removeItem) e_->removeItem(conexao, grupo, item);
}

void BibliotecaOPC::RemoveOPCGroup(int32_t conexao, int32_t grupo) noexcept {
  const std::lock_guard lock(travaOPC());
  if (e_->removeGroup) e_->removeGroup(conexao, grupo);
}

void BibliotecaOPC::DisconnectOPC(int32_t conexao) noexcept {
  const std::lock_guard lock(travaOPC());
  if (e_->disconnect) e_->disconnect(conexao);
}

QString textoDoValor(const OpcVariant& valor) {
  switch (valor.vt) {
    case OPC_VT_I1: return QString::number(valor.u.cVal);
    case OPC_VT_UI1: return QString::number(valor.u.bVal);
    case OPC_VT_I2: return QString::number(valor.u.iVal);
    case OPC_VT_UI2: return QString::number(valor.u.uiVal);
    case OPC_VT_I4: return QString::number(valor.u.lVal);
    case OPC_VT_UI4: return QString::number(valor.u.ulVal);
    case OPC_VT_I8: return QString::number(valor.u.llVal);
    case OPC_VT_UI8: return QString::number(valor.u.ullVal);
    // A flag tag of type Boolean reads as the digit a PLC's integer flag gives.
    case OPC_VT_BOOL: return valor.u.boolVal ? QStringLiteral("1") : QStringLiteral("0");
    // 9 significant digits tell any two floats apart, and 17 do so for doubles. The price is
    // visible rounding: a float 0.1 reads as "0.100000001".
    case OPC_VT_R4: return QString::number(double(valor.u.fltVal), 'g', 9);
    case OPC_VT_R8: return QString::number(valor.u.dblVal, 'g', 17);
    case OPC_VT_BSTR:
      return valor.u.bstrVal ? QString::fromUtf16(reinterpret_cast<const char16_t*>(valor.u.bstrVal),
                                                  OpcSysStringLen(valor.u.bstrVal))
                             : QString();
    default: return {};  // empty, null, or nothing a tag of this line holds
  }
}

// An empty folder removes the override, and pastaBibliotecaOPC falls back to the executable's
// folder again.
void definirPastaBibliotecaOPC(const QString& pasta) {
  const std::lock_guard lock(travaPasta());
  pastaSobreposta() = pasta;
}

QString pastaBibliotecaOPC(const QString& pastaExecutavel) {
  const std::lock_guard lock(travaPasta());
  return pastaSobreposta().isEmpty() ? pastaExecutavel : pastaSobreposta();
}

}  // namespace pa::peripherals
