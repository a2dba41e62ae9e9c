#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// What the worker and the reading sources put on the monitor's status line and in its set-up
// warnings, in Portuguese as the log keeps it. The window translates each text when it shows it
// (module/textos_tela.h); %1 and %2 stand for a detail that is shown as it came.
namespace pa::production::textos {

// -- status line
inline constexpr char kErpAguardando[] = QT_TRANSLATE_NOOP("TextosTela", "ERP Disponível - Aguardando...");
inline constexpr char kLendoPeso[] = QT_TRANSLATE_NOOP("TextosTela", "Lendo Peso...");
// A serial station whose scale the set-up could not reach: it waits and weighs without a weight.
inline constexpr char kErpAguardandoSemPeso[] =
    QT_TRANSLATE_NOOP("TextosTela", "ERP Disponível - Aguardando... (peso não é lido)");
inline constexpr char kPesoNaoLido[] = QT_TRANSLATE_NOOP("TextosTela", "Peso não lido – %1");
inline constexpr char kBalancaSemPorta[] =
    QT_TRANSLATE_NOOP("TextosTela", "Balança sem porta de comunicação parametrizada");
inline constexpr char kBalancaFalhaAbrir[] = QT_TRANSLATE_NOOP("TextosTela", "Balança: falha ao abrir a porta %1: %2");
inline constexpr char kAguardandoAplipack[] =
    QT_TRANSLATE_NOOP("TextosTela", "ERP Disponível - Aguardando Retorno Server Aplipack...");
inline constexpr char kExecutandoProcesso[] = QT_TRANSLATE_NOOP("TextosTela", "Executando Processo...");
inline constexpr char kAguardandoRetorno[] = QT_TRANSLATE_NOOP("TextosTela", "ERP Disponível - Aguardando Retorno...");
inline constexpr char kProcessandoRetorno[] = QT_TRANSLATE_NOOP("TextosTela", "Processando Retorno...");
inline constexpr char kConectandoClp[] = QT_TRANSLATE_NOOP("TextosTela", "Conectando ao CLP...");
inline constexpr char kEquipamentoPerdido[] = QT_TRANSLATE_NOOP("TextosTela", "Conexão com o equipamento perdida: %1");
inline constexpr char kBalancaDesconectada[] = QT_TRANSLATE_NOOP("TextosTela", "Balança desconectada: %1");
inline constexpr char kBalancaReconectada[] = QT_TRANSLATE_NOOP("TextosTela", "Balança reconectada");
inline constexpr char kBalancaRedeDesconectada[] = QT_TRANSLATE_NOOP("TextosTela", "Balança de rede desconectada: %1");

// -- set-up warnings
inline constexpr char kSemBalancas[] =
    QT_TRANSLATE_NOOP("TextosTela", "ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.");
inline constexpr char kSemPortaSerial[] =
    QT_TRANSLATE_NOOP("TextosTela", "ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.");
inline constexpr char kBalancaNaoLocalizada[] = QT_TRANSLATE_NOOP(
    "TextosTela",
    "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!");
inline constexpr char kRegraEstabilidadeImpossivel[] = QT_TRANSLATE_NOOP(
    "TextosTela",
    "A regra de estabilidade da balança nunca pode ser atendida (%1): todos os pesos serão recusados (ERROR_0002) "
    "até que seja corrigida. Corrija a parametrização da balança.");
inline constexpr char kPortaNaoParametrizada[] =
    QT_TRANSLATE_NOOP("TextosTela", "Porta de automatização não parametrizada para a linha");
inline constexpr char kHostPortaNaoParametrizados[] =
    QT_TRANSLATE_NOOP("TextosTela", "Host ou porta de automatização não parametrizados para a linha");
inline constexpr char kEnderecoBalancaInvalido[] = QT_TRANSLATE_NOOP("TextosTela", "Endereço da balança inválido");

// -- the monitor's caption, by the line's kind
inline constexpr char kTituloAsuan[] = QT_TRANSLATE_NOOP("TextosTela", "Produção Automática - Asuan");
inline constexpr char kTituloSerial[] =
    QT_TRANSLATE_NOOP("TextosTela", "Produção Automática - Conexão Balança/Leitor Serial");

// The Portuguese text of a model above.
inline QString texto(const char* modelo) { return QString::fromUtf8(modelo); }

// Every model the worker, the sources and the peripherals they use show, the narrowest first.
const std::vector<const char*>& modelos();

}  // namespace pa::production::textos
