/*
 * Paints each equipment's state as a coloured dot and a short name, with the details on hover. The
 * constructor creates the labels hidden, and mostrar later reveals those whose equipment applies.
 * The "estado" property of a label is both what outsiders read and the record of what was last
 * painted, so mostrar compares against it to decide on a rewrite. linkELeitor uses that too: it
 * clears the property when the name changes, and the new name appears with the next mostrar.
 */
#include "ui/window/indicadores_saude.h"

#include "ui/window/formato_tela.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

namespace pa::production::window {

namespace {

QString nomeCurto(Equipamento e) {
  switch (e) {
    case Equipamento::Banco:
      return QCoreApplication::translate("IndicadoresSaude", "Banco");
    case Equipamento::Esteira:
      return QCoreApplication::translate("IndicadoresSaude", "Esteira");
    case Equipamento::Balanca:
      return QCoreApplication::translate("IndicadoresSaude", "Balança");
    case Equipamento::Impressora:
      return QCoreApplication::translate("IndicadoresSaude", "Impressora");
    case Equipamento::CLP:
      return QCoreApplication::translate("IndicadoresSaude", "CLP");
  }
  // Reached only by a value that is none of the enumerators. With no default case, a compiler that
  // checks enum switches can point out an equipment added later.
  return {};
}

// Object names stay ASCII and never change with the language.
const char* nomeObjeto(Equipamento e) {
  switch (e) {
    case Equipamento::Banco:
      return "saudeBanco";
    case Equipamento::Esteira:
      return "saudeEsteira";
    case Equipamento::Balanca:
      return "saudeBalanca";
    case Equipamento::Impressora:
      return "saudeImpressora";
    case Equipamento::CLP:
      return "saudeCLP";
  }
  return "";
}

const char* nomeEstado(EstadoSaude estado) {
  switch (estado) {
    case EstadoSaude::Ok:
      return "ok";
    case EstadoSaude::Falha:
      return "falha";
    case EstadoSaude::Desconhecido:
      break;
  }
  // Desconhecido breaks out of the switch to share this return with a value outside the
  // enumeration.
  return "desconhecido";
}

QString corDoEstado(EstadoSaude estado) {
  switch (estado) {
    case EstadoSaude::Ok:
      return QStringLiteral("#1a9c1a");
    case EstadoSaude::Falha:
      return QStringLiteral("#d01010");
    case EstadoSaude::Desconhecido:
      break;
  }
  return QStringLiteral("#9a9a9a");
}

// Builds the hover text line by line: state and last answer come first, the weightless boxes join
// only when their count is above zero, the reason only when there is one. With 3 such boxes and a
// limit of 5 the third line ends in "3 (vermelho a partir de 5)".
QString dica(const SaudeEquipamento& s, int limiteSemPeso) {
  QStringList linhas;
  switch (s.estado) {
    case EstadoSaude::Ok:
      linhas << QCoreApplication::translate("IndicadoresSaude", "Respondendo");
      break;
    case EstadoSaude::Falha:
      linhas << QCoreApplication::translate("IndicadoresSaude", "Com falha");
      break;
    case EstadoSaude::Desconhecido:
      linhas << QCoreApplication::translate("IndicadoresSaude", "Aguardando resposta");
      break;
  }
  linhas << (s.ultimaResposta.isValid()
                 ? QCoreApplication::translate("IndicadoresSaude", "Última resposta: %1").arg(dataHoraNaTela(s.ultimaResposta))
                 : QCoreApplication::translate("IndicadoresSaude", "Nenhuma resposta ainda"));
  if (s.caixasSemPeso > 0)
    linhas << QCoreApplication::translate("IndicadoresSaude", "Caixas seguidas sem peso: %1 (vermelho a partir de %2)").arg(inteiroNaTela(s.caixasSemPeso), inteiroNaTela(limiteSemPeso));
  // The reason in the words of whoever found out (the log has it too).
  if (!s.motivo.isEmpty()) linhas << QCoreApplication::translate("IndicadoresSaude", "Motivo: %1").arg(s.motivo);
  return linhas.join(QLatin1Char('\n'));
}

}  // namespace

IndicadoresSaude::IndicadoresSaude(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("indicadoresSaude"));
  auto* linha = new QHBoxLayout(this);
  linha->setContentsMargins(6, 0, 0, 0);
  linha->setSpacing(10);
  for (Equipamento e : kEquipamentos) {
    auto* rotulo = new QLabel(this);
    rotulo->setObjectName(QString::fromLatin1(nomeObjeto(e)));
    rotulo->setTextFormat(Qt::RichText);
    rotulo->setVisible(false);
    linha->addWidget(rotulo);
    // The enumerator's value is the index into both arrays, which hold kEquipamentos.size()
    // entries, so the values must stay below that size.
    rotulos_[static_cast<std::size_t>(e)] = rotulo;
    nomes_[static_cast<std::size_t>(e)] = nomeCurto(e);
  }
}

void IndicadoresSaude::linkELeitor(bool leitor) {
  const std::size_t i = static_cast<std::size_t>(Equipamento::Esteira);
  const QString nome = leitor ? QCoreApplication::translate("IndicadoresSaude", "Leitor") : nomeCurto(Equipamento::Esteira);
  // An unchanged name returns before the property is cleared, which spares the label a needless
  // rewrite.
  if (nomes_[i] == nome) return;
  nomes_[i] = nome;
  rotulos_[i]->setProperty("estado", QVariant());  // written again at the next show
}

void IndicadoresSaude::mostrar(const SaudeEquipamentos& saude) {
  for (Equipamento e : kEquipamentos) mostrar(saude, e);
}

void IndicadoresSaude::mostrar(const SaudeEquipamentos& saude, Equipamento e) {
  QLabel* rotulo = rotulos_[static_cast<std::size_t>(e)];
  const SaudeEquipamento& s = saude.de(e);
  const QString& nome = nomes_[static_cast<std::size_t>(e)];
  rotulo->setVisible(s.aplica);
  // A label that does not apply keeps its old text and property. Should it apply again in the same
  // state, that text still holds, since a change of name would have cleared the property.
  if (!s.aplica) return;
  const char* estado = nomeEstado(s.estado);
  // Repainted only when the state changed; the hover text follows every answer.
  if (rotulo->property("estado").toByteArray() != estado) {
    rotulo->setProperty("estado", QByteArray(estado));
    // The label is rich text, so the name is escaped before it goes in. Both places are filled by
    // one arg call, so a "%1" inside a name would not be substituted again.
    rotulo->setText(QStringLiteral("<span style=\"color:%1\">&#9679;</span>&nbsp;%2")
                        .arg(corDoEstado(s.estado), nome.toHtmlEscaped()));
  }
  rotulo->setToolTip(nome + QLatin1Char('\n') + dica(s, saude.limiteSemPeso()));
}

}  // namespace pa::production::window
