/*
 * Picks the reading source for the selected line and hands it the connection settings its
 * equipment needs. A PLC line is settled first, from the supplier text alone; the others open the
 * worker's line row, resolve the kind and take host and port from the matching row. Nothing is
 * connected here: the source gets its values through its constructor and uses them in its set-up.
 */
#include "production/sources/fabrica_fonte.h"

#include "db/query.h"
#include "db/registro.h"
#include "production/sources/fonte_aplipack.h"
#include "production/sources/fonte_asuan.h"
#include "production/sources/fonte_serial.h"
#include "production/sources/fonte_torfresma.h"
#include "production/textos_tela.h"

namespace pa::production {

namespace {

Esteira esteiraDoFornecedor(const db::Registro& linha) {
  return esteiraDe(linha.field(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString());
}

bool todasAsLinhas(const db::Registro& linha) {
  return linha.field(QStringLiteral("descricao")).asString() == QLatin1String("TODAS");
}

// Null, zero, negative or above 65535 all give 0, the value FonteAplipack's set-up reports as not
// configured. The range is tested before narrowing, since 70000 cast to quint16 would wrap to
// 4464.
quint16 portaDe(const db::Registro& linha) {
  const qint64 porta = linha.field(QStringLiteral("port_automatizacao")).isNull()
                           ? 0
                           : static_cast<qint64>(linha.field(QStringLiteral("port_automatizacao")).asFloat());
  return (porta > 0 && porta <= 65535) ? static_cast<quint16>(porta) : 0;
}

}  // namespace

Esteira esteiraDaLinha(const ContextoLinha& contexto) {
  const Esteira esteira = esteiraDoFornecedor(contexto.linha);
  // The PLC kind wins even on a "TODAS" row; an Aplipack line is preferred to a Torfresma one, and
  // with neither the row's own kind stands.
  if (esteira == Esteira::Asuan || !todasAsLinhas(contexto.linha)) return esteira;
  if (!contexto.primeiraAplipack.isEmpty()) return Esteira::Aplipack;
  if (!contexto.primeiraTorfresma.isEmpty()) return Esteira::Torfresma;
  return esteira;
}

// Every kind but the PLC: the worker's line row stands on the selected line, "TODAS" resolves to
// a kind, and the kind's source opens its equipment when it is set up (preparar).
std::unique_ptr<FonteLeitura> VerificarPerifericos(const AmbienteFonte& ambiente) {
  const ContextoLinha& contexto = ambiente.contexto;
  const db::Registro& selecionada = contexto.linha;
  db::Query& linhaProducao = ambiente.linhaProducao;
  linhaProducao.setParam(QStringLiteral("id_linha_producao"),
                         QVariant(qlonglong(selecionada.field(QStringLiteral("id_linha_producao")).asInteger())));
  linhaProducao.open();
  const bool todas = todasAsLinhas(selecionada);
  // Must follow open(), as it copies the row the query stands on.
  const db::Registro linhaAtual = db::Registro::daLinhaAtual(linhaProducao);
  switch (esteiraDaLinha(contexto)) {
    case Esteira::Torfresma:
      return std::make_unique<FonteTorfresma>(ambiente, portaDe(todas ? contexto.primeiraTorfresma : linhaAtual));
    case Esteira::Aplipack: {
      // On "TODAS" host and port both come from the first Aplipack line, so they always belong to
      // the same controller.
      const db::Registro& linha = todas ? contexto.primeiraAplipack : linhaAtual;
      return std::make_unique<FonteAplipack>(ambiente, linha.field(QStringLiteral("host_automatizacao")).asString().trimmed(),
                                             portaDe(linha));
    }
    case Esteira::Serial:
    case Esteira::Asuan:
      break;
  }
  return std::make_unique<FonteSerial>(ambiente, selecionada.field(QStringLiteral("codigo_empresa")).asInteger());
}

std::unique_ptr<FonteLeitura> criarFonte(const AmbienteFonte& ambiente) {
  // The PLC's set-up (VerificarPLC) runs instead of VerificarPerifericos.
  if (esteiraDoFornecedor(ambiente.contexto.linha) == Esteira::Asuan) return std::make_unique<FonteAsuan>(ambiente);
  return VerificarPerifericos(ambiente);
}

QString tituloMonitor(const db::Registro& linha) {
  // An empty row gets the serial caption without its supplier being read.
  const bool asuan = !linha.isEmpty() && esteiraDoFornecedor(linha) == Esteira::Asuan;
  return textos::texto(asuan ? textos::kTituloAsuan : textos::kTituloSerial);
}

}  // namespace pa::production
