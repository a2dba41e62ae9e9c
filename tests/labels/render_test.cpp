// Rendering of label layouts without a database: placeholders, record-layout statements and
// lines, box number masks, the character set a layout declares against the bytes it is sent in.
#include "labels/codificacao_layout.h"
#include "labels/erros.h"
#include "labels/expansao.h"
#include "labels/layout_registro.h"
#include "labels/numero_caixa.h"

#include <gtest/gtest.h>

namespace pa::labels {
namespace {

// Each row expands one template against the same two columns. Text that matches no column, or
// lacks its closing >>, must come out unchanged, so a typing error in a layout shows on the label
// and does not vanish.
TEST(ExpandirModelo, CaseRulesUnicodeAndUnknownPlaceholders) {
  // The NOME value is hexadecimal text of UTF-16 code units, low byte first: 4F00 is O, 6C00 is l,
  // E100 is á. Only the UNICODE form of the placeholder decodes it; <<NOME>> prints the digits
  // themselves.
  const std::vector<ColunaEtiqueta> colunas{{QStringLiteral("PESO"), QStringLiteral("12,5")},
                                            {QStringLiteral("NOME"), QStringLiteral("4F006C00E100")}};
  // In <<<<PESO>>>> only the inner pair with the name is consumed, which leaves the outer marks
  // around the value: <<12,5>>.
  struct Caso { const char* modelo; const char* esperado; } casos[] = {
      // Detection is case-sensitive: only a lower-case placeholder is not a placeholder.
      {"P=<<peso>>", "P=<<peso>>"},
      // Once detected, every occurrence is replaced whatever its case.
      {"<<PESO>>/<<peso>>/<<Peso>>", "12,5/12,5/12,5"},
      {"<<UNICODE NOME>>", "Olá"},
      {"<<unicode nome>><<UNICODE NOME>>", "OláOlá"},
      {"<<NOME>>", "4F006C00E100"},
      {"<<OUTRA>> <<PESO", "<<OUTRA>> <<PESO"},
      {"<<<<PESO>>>>", "<<12,5>>"},
      {"", ""},
  };
  // The limit of 1000 is far above every expected text, so it plays no part in these rows.
  for (const auto& c : casos)
    EXPECT_EQ(expandirModelo(QString::fromUtf8(c.modelo), colunas, 1000), QString::fromUtf8(c.esperado)) << c.modelo;
}

TEST(ExpandirModelo, ExpandsOnceAndCapsTheSize) {
  // A value that looks like a later column's placeholder is printed as it is, not expanded again.
  const std::vector<ColunaEtiqueta> colunas{{QStringLiteral("A"), QStringLiteral("<<B>>")}, {QStringLiteral("B"), QStringLiteral("x")}};
  // Replacing column by column over the growing text would turn the value of A into x and give
  // "x|x". Expected is "<<B>>|x", where only the <<B>> written in the template is replaced.
  EXPECT_EQ(expandirModelo(QStringLiteral("<<A>>|<<B>>"), colunas, 100), QStringLiteral("<<B>>|x"));

  const std::vector<ColunaEtiqueta> grande{{QStringLiteral("A"), QString(600, QLatin1Char('z'))}};
  // The limit is inclusive: 600 characters pass with a limit of 600.
  EXPECT_EQ(expandirModelo(QStringLiteral("<<A>>"), grande, 600).size(), 600);
  try {
    // The template has only 10 characters and each value fits alone, but the result would have
    // 1200. The limit therefore applies to the expanded text.
    expandirModelo(QStringLiteral("<<A>><<A>>"), grande, 1000);
    FAIL() << "a label over the limit was rendered";
  } catch (const ErroEtiqueta& e) {
    // The message must name the limit that was exceeded, not only say that rendering failed.
    EXPECT_TRUE(e.mensagem().contains(QLatin1String("excede o limite de 1000"))) << e.what();
  }
}

// The SQL expression depends on four things. Type C is a quoted constant, while V and U name a
// column; number and date columns go through TO_CHAR with the mask; fixo pads to the width with
// RPAD; trim uses TRIM instead, even when fixo is set. The spaces in the expected texts are
// compared too.
TEST(MontarColunaCampo, EveryKindOfField) {
  struct Caso {
    int fixo; const char* tipo; TipoColuna coluna; int trim; const char* esperado;
  } casos[] = {
      {1, "C", TipoColuna::Outro, 0, " RPAD('C', 10) AS X1"},
      {1, "C", TipoColuna::Outro, 1, " TRIM('C') AS X1"},
      {1, "V", TipoColuna::Numero, 0, " RPAD(TRIM(TO_CHAR(\"COL\", 'FM990,00')), 10) AS X1"},
      {1, "V", TipoColuna::Numero, 1, " TRIM(TO_CHAR(\"COL\", 'FM990,00')) AS X1"},
      {1, "V", TipoColuna::DataHora, 0, " RPAD(TO_CHAR(\"COL\" , 'FM990,00'), 10) AS X1"},
      {1, "U", TipoColuna::Texto, 0, " RPAD(\"COL\", 10) AS X1UNICODE"},
      {1, "V", TipoColuna::Texto, 1, " TRIM(\"COL\") AS X1"},
      {0, "C", TipoColuna::Outro, 0, "'C' AS X1"},
      {0, "C", TipoColuna::Outro, 1, " TRIM('C') AS X1"},
      {0, "V", TipoColuna::Numero, 0, " TO_CHAR(\"COL\", 'FM990,00') AS X1"},
      {0, "V", TipoColuna::Numero, 1, " TRIM( TO_CHAR(\"COL\", 'FM990,00')) AS X1"},
      {0, "V", TipoColuna::DataHora, 1, " TRIM( TO_CHAR(\"COL\" , 'FM990,00')) AS X1"},
      {0, "V", TipoColuna::Texto, 0, " \"COL\" AS X1"},
      {0, "V", TipoColuna::Outro, 0, ""},
  };
  for (const auto& c : casos) {
    // CampoLayout is filled by position, with trim before fixo, the reverse of their order in
    // Caso. Both are integers here, so a swap would compile and only show as wrong SQL.
    CampoLayout campo{QStringLiteral("1"), QString::fromLatin1(c.tipo), QStringLiteral("FM990,00"), QStringLiteral("10"),
                      QString::fromLatin1(c.tipo) == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("COL"), c.trim, c.fixo};
    // Declared inside the loop so that the U row cannot leave the flag set for the rows after it.
    bool unicode = false;
    EXPECT_EQ(MontarColunaCampo(campo, c.coluna, unicode), QString::fromUtf8(c.esperado)) << c.fixo << c.tipo << c.trim;
    EXPECT_EQ(unicode, QString::fromLatin1(c.tipo) == QLatin1String("U"));
  }
  // A U field sets Unicode mode even when its column gives no expression.
  bool unicode = false;
  // The returned text is empty while the flag is set, so a caller cannot conclude from an empty
  // expression that the field had no effect.
  EXPECT_TRUE(MontarColunaCampo({QStringLiteral("2"), QStringLiteral("U"), {}, {}, QStringLiteral("X"), 0, 0}, TipoColuna::Outro, unicode).isEmpty());
  EXPECT_TRUE(unicode);
}

TEST(MontarColunaCampo, NothingFromTheLayoutRowsIsSplicedRaw) {
  bool unicode = false;
  // Quotes in constants, column names and masks stay inside their literal or identifier.
  CampoLayout c{QStringLiteral("3"), QStringLiteral("C"), {}, {}, QStringLiteral("a'); drop table x; --"), 0, 0};
  // The quote after the a is doubled, so the literal does not end there and the semicolon and
  // dashes remain plain characters of the constant.
  EXPECT_EQ(MontarColunaCampo(c, TipoColuna::Outro, unicode), QStringLiteral("'a''); drop table x; --' AS X3"));
  c = {QStringLiteral("3"), QStringLiteral("V"), QStringLiteral("x'y"), {}, QStringLiteral("A\"B"), 0, 0};
  // Identifiers follow the same rule with double quotes: the column A"B is written "A""B".
  EXPECT_EQ(MontarColunaCampo(c, TipoColuna::Texto, unicode), QStringLiteral(" \"A\"\"B\" AS X3"));
  // Width and record order are integers, or the field is refused.
  c = {QStringLiteral("3"), QStringLiteral("C"), {}, QStringLiteral("1); drop table x; --"), QStringLiteral("C"), 0, 1};
  // With fixo set, the width becomes the second argument of RPAD, where no quoting protects it.
  // That is why it has to be an integer.
  EXPECT_THROW(MontarColunaCampo(c, TipoColuna::Outro, unicode), ErroEtiqueta);
  c = {QStringLiteral("3 or 1=1"), QStringLiteral("C"), {}, {}, QStringLiteral("C"), 0, 0};
  // The record order becomes part of the alias after AS X, so it is checked even for a plain
  // constant that uses no width.
  EXPECT_THROW(MontarColunaCampo(c, TipoColuna::Outro, unicode), ErroEtiqueta);
}

// G and D in an Oracle mask follow the session's locale. They are replaced by a fixed comma and
// point, and TRANSLATE then swaps the two characters: 1234.5 is formatted as 1,234.500 and ends as
// 1.234,500, whatever the session settings.
TEST(ExpressaoNumero, LocaleElementsAlwaysGiveCommaDecimals) {
  EXPECT_EQ(expressaoNumero(QStringLiteral("\"P\""), QStringLiteral("FM9G990D000")),
            QStringLiteral("TRANSLATE(TO_CHAR(\"P\", 'FM9,990.000'), '.,', ',.')"));
  // A D inside double quotes is literal text of the mask, not a decimal mark, so the mask stays as
  // it is and no TRANSLATE is added.
  EXPECT_EQ(expressaoNumero(QStringLiteral("\"P\""), QStringLiteral("\"D\"990")), QStringLiteral("TO_CHAR(\"P\", '\"D\"990')"));
  EXPECT_EQ(expressaoNumero(QStringLiteral("\"P\""), QStringLiteral("FM000000")), QStringLiteral("TO_CHAR(\"P\", 'FM000000')"));
}

TEST(MontarComandoRegistro, JoinsExpressionsAndWrapsTheQuery) {
  // With no expressions the statement still returns one row per data row, through a NULL column
  // called LINHA. The line break before the closing parenthesis keeps a query that ends in a --
  // comment from swallowing it.
  EXPECT_EQ(montarComandoRegistro(QStringLiteral("select 1"), {}), QStringLiteral("SELECT NULL LINHA FROM (select 1\n) DADOS"));
  // The empty expression, as given by a field without output, is left out together with its
  // separator; otherwise the list would hold two commas in a row.
  EXPECT_EQ(montarComandoRegistro(QStringLiteral("select 1"), {QStringLiteral(" A AS X1"), QString(), QStringLiteral(" B AS X2")}),
            QStringLiteral("SELECT  A AS X1, \r B AS X2   FROM (select 1\n) DADOS"));
}

// Neighbouring columns with the same record key are joined into one line, and a new key starts the
// next. Two rows with the records x1 and x2 therefore give four lines.
TEST(MontarLinhas, OneLinePerRecordTrimmedAtBothEnds) {
  const QStringList nomes{QStringLiteral("x1"), QStringLiteral("x1"), QStringLiteral("x2")};
  const std::vector<QStringList> linhas{{QStringLiteral("AB        "), QStringLiteral("C"), QStringLiteral(" fim ")},
                                        {QStringLiteral(" D"), QString(), QStringLiteral("E")}};
  // Trimming comes after joining. The padding of AB stays because C follows it, which keeps
  // fixed-width columns aligned; " D" and the null value next to it become "D".
  EXPECT_EQ(montarLinhas(nomes, linhas),
            (QStringList{QStringLiteral("AB        C"), QStringLiteral("fim"), QStringLiteral("D"), QStringLiteral("E")}));
  // The width-10 field last on its line loses its trailing blanks.
  EXPECT_EQ(montarLinhas({QStringLiteral("x1")}, {{QStringLiteral("AB        ")}}), QStringList{QStringLiteral("AB")});
  // A column name with a suffix after the underscore still belongs to the record before it.
  EXPECT_EQ(chaveRegistro(QStringLiteral("X1_1")), QStringLiteral("X1"));
  // "SELECT NULL LINHA": one empty line per data row.
  EXPECT_EQ(montarLinhas({QStringLiteral("linha")}, {{QString()}, {QString()}}), (QStringList{QString(), QString()}));
}

TEST(MontarTextoUnicode, AllRowsOneTextWithUnicodeColumnsDecoded) {
  // A column whose name ends in unicode is decoded from hexadecimal, and the others are copied.
  // Rows follow each other with no line break: ^FD and Olá from the first, | and A (4100) from the
  // second.
  EXPECT_EQ(montarTextoUnicode({QStringLiteral("x1"), QStringLiteral("x1unicode")},
                               {{QStringLiteral("^FD"), QStringLiteral("4F006C00E100")}, {QStringLiteral("|"), QStringLiteral("4100")}}),
            QStringLiteral("^FDOlá|A"));
}

// Digits fill the mask from the right. An unused 0 prints a zero and an unused # prints nothing,
// so #0000 with 42 gives 0042. Other characters stay in place, as in 00-00 with 123, which gives
// 01-23. A number longer than its mask is printed whole, never cut.
TEST(FormatarMascaraCaixa, DigitMasks) {
  struct Caso { const char* mascara; qint64 n; const char* esperado; } casos[] = {
      {"00000000", 4711, "00004711"}, {"000", 7, "007"}, {"####", 42, "42"}, {"#0000", 42, "0042"},
      {"00-00", 123, "01-23"}, {"000", 123456, "123456"}, {"AB0000", 5, "AB0005"}, {"00/00", 1234, "12/34"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(formatarMascaraCaixa(QString::fromLatin1(c.mascara), c.n), QString::fromLatin1(c.esperado)) << c.mascara;
}

TEST(CodificacaoLayout, ADeclaracaoDoLayoutContraOsBytesDoEnvio) {
  using enum CodificacaoEnvio;
  // End of the expected warning: the character set the bytes are really sent in, and the command
  // that would declare it.
  const QString utf8 = QStringLiteral("UTF-8: os acentos sairão trocados. Declare ^CI28.");
  const QString cp1252 = QStringLiteral("Windows-1252: os acentos sairão trocados. Declare ^CI27.");
  struct Caso {
    const char* zpl;
    CodificacaoEnvio enviada;
    const char* declarado;  // what the warning names; nullptr: no warning
  } casos[] = {
      {"^XA^CI28^FDFígado^FS^XZ", Utf8, nullptr},
      {"^XA^CI27^FDFígado^FS^XZ", Cp1252, nullptr},
      {"^XA^CI28^FDFígado^FS^XZ", Cp1252, "^CI28"},  // the record layout that printed "F?gado"
      {"^XA^CI27^FD^FS^XZ", Utf8, "^CI27"},
      {"^XA^FDsem declaração^FS^XZ", Cp1252, nullptr},  // the printer's own setting: nothing to contradict
      {"^XA^CI28,36,21^FD^FS^XZ", Utf8, nullptr},       // character remapping after the set
      {"^xa^ci0^fd^fs^xz", Utf8, "^CI0"},               // commands in any case
      {"^XA^CI28^FD^FS^XZ^XA^CI13^FD^FS^XZ", Utf8, "^CI13"},
  };
  // The row with ^CI28 followed by ^CI13 shows that a matching first declaration does not hide a
  // contradicting later one.
  for (const Caso& c : casos) {
    const QString aviso = avisoCodificacao(7, QString::fromUtf8(c.zpl), c.enviada);
    if (!c.declarado) {
      EXPECT_TRUE(aviso.isEmpty()) << c.zpl << " " << aviso.toStdString();
      continue;
    }
    // The whole message is compared, including the layout number 7 and the command in upper case,
    // even where the layout wrote ^ci0.
    EXPECT_EQ(aviso, QStringLiteral("Layout Etiqueta (7) declara ") + QLatin1String(c.declarado) +
                         QStringLiteral(", mas é enviado à impressora em ") + (c.enviada == Utf8 ? utf8 : cp1252))
        << c.zpl;
  }

  // A record layout's label file is Windows-1252 on every path but a raw GENERIC printer.
  const struct {
    bool spool;
    const char* porta;
    CodificacaoEnvio esperada;
  } envios[] = {
      {false, "tcp://127.0.0.1:9100", Cp1252}, {false, "/tmp/porta.prn", Cp1252}, {false, "TSPRN", Cp1252},
      {false, " generic ", Utf8},                {true, "GENERIC", Cp1252},
  };
  // GENERIC gives UTF-8 only when the spool flag is off; with it on, the same name gives
  // Windows-1252. Blanks and case around the port name do not matter.
  for (const auto& e : envios) EXPECT_EQ(codificacaoArquivoEtiqueta(e.spool, QString::fromLatin1(e.porta)), e.esperada) << e.porta;
}

}  // namespace
}  // namespace pa::labels
