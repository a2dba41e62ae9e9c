/*
 * Collects the captions of a window and compares two such collections to find texts left
 * untranslated. Coletor walks the object tree: widget records one widget's texts and actions, and
 * filhos goes down to its children and calls widget again, extending the path at each step.
 * naoTraduzidos matches entries by that path, so both walks must meet the same object names and
 * the same sibling order.
 */
#include "textos_visiveis.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QWidget>

namespace pa::test {
namespace {

bool temLetra(const QString& t) {
  for (const QChar c : t)
    if (c.isLetter()) return true;
  return false;
}

class Coletor {
public:
  QList<TextoVisivel> textos;

  void widget(QWidget* w, const QString& caminho) {
    if (w->isWindow()) add(caminho, QStringLiteral("windowTitle"), w->windowTitle());
    add(caminho, QStringLiteral("toolTip"), w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(caminho, QStringLiteral("text"), l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(caminho, QStringLiteral("text"), b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(caminho, QStringLiteral("title"), g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(caminho, QStringLiteral("placeholderText"), e->placeholderText());
    if (auto* m = qobject_cast<QMenu*>(w)) add(caminho, QStringLiteral("title"), m->title());
    if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
      for (int i = 0; i < c->count(); ++i) add(caminho, QStringLiteral("item %1").arg(i), c->itemText(i));
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(caminho, QStringLiteral("tab %1").arg(i), t->tabText(i));
    // A view has no model until one is set, and then it has no headers to read either.
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
      for (int c = 0; c < v->model()->columnCount(); ++c)
        add(caminho, QStringLiteral("header %1").arg(c), v->model()->headerData(c, Qt::Horizontal).toString());
    const QList<QAction*> acoes = w->actions();
    // The index counts separators too, although acao skips them, so an action's place is its
    // position in the full list.
    for (int i = 0; i < acoes.size(); ++i) acao(acoes[i], caminho + QStringLiteral("/action %1").arg(i));
    filhos(w, caminho);
  }

private:
  void acao(QAction* a, const QString& caminho) {
    if (a->isSeparator()) return;
    add(caminho, QStringLiteral("text"), a->text());
    // QAction makes a tool tip from its text when none was set. A tip equal to the text without
    // '&' is left out, so the same caption is not listed twice.
    if (a->toolTip() != QString(a->text()).remove(QLatin1Char('&'))) add(caminho, QStringLiteral("toolTip"), a->toolTip());
  }

  // Widgets and the menus they own, each named by its object name or its class and position.
  void filhos(QObject* pai, const QString& caminho) {
    // Counts unnamed siblings per class, so two unnamed labels become QLabel#0 and QLabel#1. A new
    // class starts at 0.
    QHash<QString, int> vistos;
    // Dialogs and menus parented to the widget are among its children, shown or not, so the walk
    // reaches them as well.
    for (QObject* o : pai->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w) continue;
      const QString classe = QString::fromLatin1(w->metaObject()->className());
      // Names starting with "qt_" are ones Qt gives its internal widgets; they are treated as
      // unnamed.
      const QString nome = w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
                               ? classe + QLatin1Char('#') + QString::number(vistos[classe]++)
                               : w->objectName();
      widget(w, caminho + QLatin1Char('/') + nome);
    }
  }

  void add(const QString& caminho, const QString& qual, const QString& texto) {
    if (temLetra(texto)) textos.append({caminho + QLatin1Char(' ') + qual, texto});
  }
};

}  // namespace

QList<TextoVisivel> textosVisiveis(QWidget* janela) {
  Coletor c;
  c.widget(janela, janela->objectName().isEmpty() ? QString::fromLatin1(janela->metaObject()->className())
                                                  : janela->objectName());
  return c.textos;
}

QString normalizado(const QString& texto) {
  static const QRegularExpression digitos(QStringLiteral("\\d+"));
  QString t = texto;
  t.remove(QLatin1Char('&'));
  // Numbers that differ between two walks, such as a page count, then cannot make an untranslated
  // caption look translated.
  return t.replace(digitos, QStringLiteral("#")).trimmed();
}

QStringList naoTraduzidos(const QList<TextoVisivel>& originais, const QList<TextoVisivel>& traduzidos,
                          const QStringList& iguais) {
  QHash<QString, QString> original;
  // insert replaces an earlier entry, so a place that occurs twice keeps its last text.
  for (const TextoVisivel& t : originais) original.insert(t.onde, t.texto);
  QStringList permitidos;
  // Normalized once here, because each lookup below uses the normalized text.
  for (const QString& i : iguais) permitidos << normalizado(i);
  QStringList r;
  for (const TextoVisivel& t : traduzidos) {
    const auto o = original.constFind(t.onde);
    // A place unknown to the source language has nothing to compare with and is skipped. Otherwise
    // "&Salvar" against "Salvar" counts as unchanged and is reported unless permitted, while
    // "Save" passes.
    if (o == original.constEnd() || normalizado(*o) != normalizado(t.texto)) continue;
    if (!permitidos.contains(normalizado(t.texto))) r << t.onde + QStringLiteral(": ") + t.texto;
  }
  return r;
}

}  // namespace pa::test
