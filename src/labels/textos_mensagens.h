/*
 * Holds the label job's message templates as constant strings, plus a helper that turns one into a
 * QString. QT_TRANSLATE_NOOP only marks a text for Qt's translation tools under the context
 * "TextosTela" and leaves the string unchanged, so the Portuguese text is itself the key its
 * translation is found by. Changing even a space or a \r here therefore needs the same change in
 * the translations.
 */
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// The label job's messages to the operator, in Portuguese as its record and log keep them. The
// message dialog translates each when it shows it (module/textos_tela.h); %1 to %3 stand for a
// detail shown as it came (a layout number, a port, a technical code).
namespace pa::labels::textos {

// Being inline, each array is a single object across the program, so a pointer listed by modelos()
// equals the one other code gets from the constant.
inline constexpr char kLayoutInexistente[] = QT_TRANSLATE_NOOP("TextosTela", "Verifique a existência do Layout Informado(%1)!");
inline constexpr char kLayoutInativo[] =
    QT_TRANSLATE_NOOP("TextosTela", "O Layout Informado(%1) encontra-se inativo! Por favor, verifique!");
inline constexpr char kErroLayout[] =
    QT_TRANSLATE_NOOP("TextosTela", "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r%1 - %2!\r\r%3");
// Nothing separates %2 from "Total", so whatever fills %2 has to end with its own separator.
inline constexpr char kSemLinhas[] = QT_TRANSLATE_NOOP(
    "TextosTela", "Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: %2Total parametros: %3");
inline constexpr char kLerArquivo[] = QT_TRANSLATE_NOOP("TextosTela", "Problemas ao ler o arquivo de impressão \"%1\"!");
inline constexpr char kVaziaImpressora[] =
    QT_TRANSLATE_NOOP("TextosTela", "Etiqueta vazia: nada foi enviado para a impressora %1 !");
inline constexpr char kConexaoPorta[] =
    QT_TRANSLATE_NOOP("TextosTela", "Problemas ao abrir conexão com a porta %1 da impressora !");
inline constexpr char kAbrirPorta[] = QT_TRANSLATE_NOOP("TextosTela", "Problemas ao abrir a porta %1 da impressora !");
inline constexpr char kEnviar[] = QT_TRANSLATE_NOOP("TextosTela", "Problemas ao enviar dados para a impressora !");
inline constexpr char kFechar[] = QT_TRANSLATE_NOOP("TextosTela", "Problemas ao fechar a conexão com a impressora !");
// Adjacent literals are joined into one string, so the split across lines is not part of the key.
inline constexpr char kSemPadrao[] = QT_TRANSLATE_NOOP(
    "TextosTela",
    "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use impressão diretamente "
    "para porta da Impressora selecionando por exemplo a porta \"LPT1\"!");
inline constexpr char kTransferirFila[] = QT_TRANSLATE_NOOP(
    "TextosTela", "Problemas ao transferir dados da impressão para fila de Impressão!\r\rCódigo Técnico do Erro => %1");
// Unlike the printer's version of this message, this one has no %1 to fill.
inline constexpr char kVaziaFila[] = QT_TRANSLATE_NOOP("TextosTela", "Etiqueta vazia: nada foi enviado para a fila de Impressão!");
inline constexpr char kAdicionarFila[] = QT_TRANSLATE_NOOP(
    "TextosTela", "Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => %1");
inline constexpr char kEscalonarFila[] = QT_TRANSLATE_NOOP(
    "TextosTela", "Problemas ao escalonar impressão na fila de Impressão!\r\rCódigo Técnico do Erro => %1");

// The %1 markers are still in the result; the caller replaces them with arg().
inline QString texto(const char* modelo) { return QString::fromUtf8(modelo); }

// Every model above.
const std::vector<const char*>& modelos();

}  // namespace pa::labels::textos
