#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace pa::production {

// Until when a reading may still be answered. A controller gives up on a box after its own
// time-out and moves on to the next; whatever is done with the reading after that would be
// answered to another box. Judged by the link's clock, so tests move time without sleeping.
// A controller that waits for its answer sends nothing before it has one or gave up: a newer
// message on the same connection (superada) ends the wait as the deadline does.
struct Prazo {
  using Relogio = std::chrono::steady_clock;
  std::optional<Relogio::time_point> ate;  // none: the reading is never answered, so never late
  std::function<Relogio::time_point()> agora;
  std::function<bool()> superada;  // any thread; none: nothing comes after it

  bool vencido() const { return (superada && superada()) || (ate && (agora ? agora() : Relogio::now()) > *ate); }
  // There is still `duracao` left before the deadline (always, without one), and nothing newer came.
  bool cobre(std::chrono::milliseconds duracao) const {
    if (superada && superada()) return false;
    return !ate || (agora ? agora() : Relogio::now()) + duracao <= *ate;
  }
};

// One reading as its source hands it to the box cycle: the start of the box in flight. A source
// makes a fresh one for every reading; nothing of it outlives its box.
struct Leitura {
  // FRetorno: the reading in the common layout (product 1-9, pre-label 10-19, pieces 23-24, grams
  // from 26); empty when the source has no reading text for the outcome it decided.
  QString texto;
  // The text is the message as the equipment sent it, not in the common layout: it names no
  // pre-label, whatever stands at positions 10 to 19.
  bool textoBruto = false;
  // The outcome the source already decided (vERRO): an unreadable message, a controller's error
  // code, a PLC fault, no weight from the scale. Empty when the box goes on to its rules.
  QString erro;
  // The line the source found for the pre-label (an Aplipack message names its pre-label by an
  // alphanumeric id, looked up in the source); 0 when it found none.
  qint64 idLinhaProducao = 0;
  Prazo prazo;
  // The equipment is gone for good: the run ends, with this reason, once this box is logged.
  QString encerrarLinha;
  // Not a whole message of the controller (a piece taken when the line went quiet): nobody can
  // tell which box it belongs to, so it is logged as unreadable with what came, never answered
  // nor labelled, and stores no pre-label. A missing answer costs one box its time-out; a wrong
  // one would put every answer after it out of step.
  bool incompleta = false;

  // Nothing to do: the source was stopped, or the reading was a repeat it has dealt with itself.
  bool vazia() const { return texto.isEmpty() && erro.isEmpty(); }
};

// What the box rules must know of the equipment behind a reading, instead of its kind.
struct PerfilFonte {
  bool exigeQuantidadePecas = false;  // only the PLC counts pieces: a missing count rejects the box (ERROR_0010)
  bool fechaItemProduzido = true;     // registration closes the order item at its quantity (every kind but the PLC)
  bool respondeCaixa = false;         // the controller waits for each box's answer (Torfresma)
};

}  // namespace pa::production
