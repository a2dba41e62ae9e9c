/*
 * Prints a label as a single CUPS job, from choosing the queue to closing the document. The check
 * for a destination and the send both go through nomeDestino(), so they choose by the same rule,
 * each from a destination list fetched for that call alone. A send then creates the job, opens its
 * document, writes the bytes and finishes the document, in that order. A step that fails throws
 * ErroSaida with the phase it stopped in.
 */
#include "labels/saida_cups.h"

#include <QLoggingCategory>

#include <cups/cups.h>

namespace pa::labels {
namespace {

Q_LOGGING_CATEGORY(lcSaidaCups, "pa.etiquetas.saida")

struct Destinos {
  cups_dest_t* lista = nullptr;
  int n = 0;
  Destinos() { n = cupsGetDests2(CUPS_HTTP_DEFAULT, &lista); }
  // CUPS allocates the list, so it is released here; a copy would free the same list twice, hence
  // the deleted copy operations.
  ~Destinos() { cupsFreeDests(n, lista); }
  Destinos(const Destinos&) = delete;
  Destinos& operator=(const Destinos&) = delete;
};

QString ultimoErroCups() {
  return QStringLiteral("CUPS %1: %2").arg(static_cast<int>(cupsLastError())).arg(QString::fromUtf8(cupsLastErrorString()));
}

}  // namespace

SaidaCups::SaidaCups(DestinoCups destino, QString fragmento, bool texto, QString titulo)
    : destino_(destino), fragmento_(std::move(fragmento)), texto_(texto), titulo_(std::move(titulo)) {}

QString SaidaCups::nomeDestino(QString* erro) const {
  Destinos d;
  if (destino_ == DestinoCups::NomeContendo) {
    const QString f = fragmento_.toUpper();
    for (int i = 0; i < d.n; ++i) {
      const QString nome = QString::fromUtf8(d.lista[i].name);
      // Entries with an instance are saved option sets of a queue and are skipped. Upper-casing
      // both sides makes "generic" match "Generic_Text".
      if (!d.lista[i].instance && nome.toUpper().contains(f)) return nome;
    }
  }
  if (cups_dest_t* padrao = cupsGetDest(nullptr, nullptr, d.n, d.lista)) return QString::fromUtf8(padrao->name);
  if (erro) *erro = d.n == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? ultimoErroCups() : QStringLiteral("nenhuma impressora padrão");
  return {};
}

QString SaidaCups::semDestino() const {
  QString erro;
  return nomeDestino(&erro).isEmpty() ? erro : QString();
}

void SaidaCups::enviar(const QByteArray& bytes) {
  QString erro;
  const QString nome = nomeDestino(&erro);
  if (nome.isEmpty()) throw ErroSaida(FaseSaida::Abrir, erro);
  const QByteArray n = nome.toUtf8();
  const QByteArray t = titulo_.toUtf8();
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, n.constData(), t.constData(), 0, nullptr);
  if (job <= 0) throw ErroSaida(FaseSaida::Abrir, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  // The final 1 marks this as the job's last document.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, n.constData(), job, t.constData(), texto_ ? CUPS_FORMAT_TEXT : CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), job, 0);
    throw ErroSaida(FaseSaida::Abrir, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  }
  if (!bytes.isEmpty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) != HTTP_STATUS_CONTINUE) {
    // The document request is still open on this connection, so it is ended before the cancel
    // request uses the same one.
    cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, n.constData(), job, 0);
    throw ErroSaida(FaseSaida::Enviar, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, n.constData()) != IPP_STATUS_OK)
    throw ErroSaida(FaseSaida::Fechar, nome + QStringLiteral(": ") + ultimoErroCups(), static_cast<int>(cupsLastError()));
  qCDebug(lcSaidaCups) << "job" << job << "on" << nome << bytes.size() << "bytes";
}

}  // namespace pa::labels
