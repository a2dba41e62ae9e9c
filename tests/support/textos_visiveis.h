#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace pa::test {

// One text a person can read, and where: the path of object names (or class names with their
// position among same-class siblings) from the walked window, and which text of it ("title",
// "text", "toolTip", "item 2", "header 0"...). Two walks of the same window, or of two windows
// built alike, give the same places.
struct TextoVisivel {
  QString onde;
  QString texto;
};

// Every caption of a window and of what it owns: window titles, labels, buttons, check and radio
// boxes, group boxes, tool tips, placeholder texts, combo box items, tab texts, the horizontal
// headers of item views, and the texts of actions and menus (context menus included). Hidden
// widgets count too: a caption shown later must be translated as well. Texts without a letter
// ("10%", "<=", "...") are left out; edited and data contents (line edits, text edits, cells) too.
QList<TextoVisivel> textosVisiveis(QWidget* janela);

// A text as compared between languages: without mnemonic marks, digit runs as '#'
// ("&Página 3 de 12" -> "Página # de #").
QString normalizado(const QString& texto);

// The places whose text in `traduzidos` is still the one in `originais` (the same window in the
// source language), as "place: text" lines. `iguais` lists texts allowed to stay (data such as
// column names, and words the languages share); they are compared normalized.
QStringList naoTraduzidos(const QList<TextoVisivel>& originais, const QList<TextoVisivel>& traduzidos,
                          const QStringList& iguais);

}  // namespace pa::test
