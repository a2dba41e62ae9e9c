/*
 * Holds the texts of the production errors and turns a text into its number and back.
 * catalogoErros gathers the constants into one list; mensagemDoCodigo walks that list and asks
 * codigoDaMensagem for the number of an entry, so the number is kept nowhere but in the text
 * itself. The Torfresma reading takes this path to turn a numeric error into vERRO, while the
 * Aplipack reading assigns the constants directly. mensagemFaltaPesarOP builds its text at run
 * time but keeps the prefix of the catalogue.
 */
#include "production/erros_producao.h"

#include "core/formato.h"

namespace pa::production {
// The texts are stored and answered as they are; screens show them translated (context
// "CatalogoErros").
namespace erros {
// The extern declarations in the included header give these constants external linkage; a const at
// namespace scope would otherwise be private to this file. A text must keep the shape ERROR_ plus
// four digits, because the digits are read by position.
const QString ERROR_0001 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0001: Não leitura de pré-etiqueta na balança"));
const QString ERROR_0002 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0002: Não leitura de peso na balança"));
const QString ERROR_0003 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0003: Peso fora do range ou diferente com o primário"));
const QString ERROR_0004 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"));
const QString ERROR_0005 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"));
const QString ERROR_0006 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0006: Código sem ordem de produção"));
const QString ERROR_0007 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0007: Peso médio não coincide com pesagem"));
const QString ERROR_0008 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0008: Peso abaixo do permitido"));
const QString ERROR_0009 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0009: Peso acima do permitido"));
const QString ERROR_0010 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0010: Não leitura de quantidade de peças"));
const QString ERROR_0011 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0011: Quantidade de peças abaixo do permitido"));
const QString ERROR_0012 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0012: Quantidade de peças acima do permitido"));
const QString ERROR_0013 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0013: Quantidade de OP acima do permitido"));
const QString ERROR_0014 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática"));
const QString ERROR_0015 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos"));
const QString ERROR_0016 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0016: Item já concluído!"));
const QString ERROR_0017 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!"));
const QString ERROR_0018 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0018: Coleta de amostra não realizada!"));
const QString ERROR_0019 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos."));
const QString ERROR_0020 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0020: Caixa selecionada para amostra."));
const QString ERROR_0021 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!"));
// Fixed wording of code 22. mensagemFaltaPesarOP gives the same code with the order and weight in
// the text, so compare codes, not whole texts, to recognise both.
const QString ERROR_0022 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0022: Falta pesar o restante da O.P"));
const QString ERROR_0023 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0023: Não leitura de pré-etiqueta na Aplipack"));
const QString ERROR_0024 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0024: Timeout do leitor (ERRO1) Torfresma"));
const QString ERROR_0025 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0025: Falha na leitura (ERRO2) Torfresma"));
const QString ERROR_0026 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma"));
const QString ERROR_0027 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_0027: Falha balança (ERRO4) Torfresma"));
// The numbering jumps from 0027 to 9992, so a code cannot serve as an index into the list.
const QString ERROR_9992 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9992: Erro na impressão da etiqueta testeira"));
const QString ERROR_9993 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente"));
const QString ERROR_9994 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros"));
const QString ERROR_9995 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9995: Tag referente ao servidor divergente ou não parametrizada"));
const QString ERROR_9996 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada"));
const QString ERROR_9997 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada"));
const QString ERROR_9998 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada"));
const QString ERROR_9999 = QStringLiteral(QT_TRANSLATE_NOOP("CatalogoErros", "ERROR_9999: Erro geral"));
}  // namespace erros

const QStringList& catalogoErros() {
  using namespace erros;
  // Built on the first call and shared by reference afterwards. A constant added above must be
  // added here too, or mensagemDoCodigo answers empty for its code.
  static const QStringList lista{
      ERROR_0001, ERROR_0002, ERROR_0003, ERROR_0004, ERROR_0005, ERROR_0006, ERROR_0007, ERROR_0008, ERROR_0009,
      ERROR_0010, ERROR_0011, ERROR_0012, ERROR_0013, ERROR_0014, ERROR_0015, ERROR_0016, ERROR_0017, ERROR_0018,
      ERROR_0019, ERROR_0020, ERROR_0021, ERROR_0022, ERROR_0023, ERROR_0024, ERROR_0025, ERROR_0026, ERROR_0027,
      ERROR_9992, ERROR_9993, ERROR_9994, ERROR_9995, ERROR_9996, ERROR_9997, ERROR_9998, ERROR_9999};
  return lista;
}

// In "ERROR_0023: ..." the four characters after the first six are "0023", which gives 23.
// Trimming comes first because a leading blank would shift the digits.
int codigoDaMensagem(const QString& mensagem) {
  // Whatever stands at positions 7 to 10, as a whole number; a shorter message gives what it has.
  const auto codigo = textoParaInteiro(mensagem.trimmed().mid(6, 4));
  // Zero stands for no code, and no catalogue text carries it.
  return codigo ? static_cast<int>(*codigo) : 0;
}

// Compares numbers, not digits as text: 4 finds ERROR_0004, while 28 runs through the whole list
// and yields an empty text. GetValueTorfresma stores the result in vERRO, where empty means no
// error, so a new equipment code needs its catalogue entry.
QString mensagemDoCodigo(int codigo) {
  for (const QString& m : catalogoErros())
    if (codigoDaMensagem(m) == codigo) return m;
  return {};
}

// The prefix puts 0022 at the same positions as in the catalogue, so codigoDaMensagem reads 22
// from this text as well. A remaining weight of 12.5 is shown with two decimals.
QString mensagemFaltaPesarOP(const QString& idOrdem, double pesoRestante) {
  return QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") + idOrdem + QStringLiteral(" ), falta pesar ") +
         formatarNumero(QStringLiteral("#,##0.00"), pesoRestante) + QStringLiteral(" Kg, é necessário concluir a mesma!");
}

}  // namespace pa::production
