/*
 * A line edit that filters typed keys down to a number with a fixed limit of decimals. The text is
 * the state: Value() parses it on demand and setValue() writes it back. Typed characters go
 * through filtrarCaractere, which changes the text itself, while navigation and clipboard keys
 * stay with QLineEdit. The range is checked as the focus leaves, and without the focus the control
 * paints its own form of the value.
 */
#include "ui/dialogs/num_edit.h"

#include "core/formato.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace pa::dialogs {

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
  QLineEdit::setAlignment(alinhamento_ | Qt::AlignVCenter);
  setText(textoFixo(0));
}

void TNumEdit::setAlignment(Qt::Alignment a) {
  alinhamento_ = a & Qt::AlignHorizontal_Mask;
  QLineEdit::setAlignment(alinhamento_ | Qt::AlignVCenter);
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::setDecimals(int d) {
  // The value is read before the setting changes and written back after it: going from 2 to 3
  // decimals, 12.50 becomes 12.500.
  const double v = Value();
  decimais_ = std::clamp(d, 0, 255);
  setValue(v);
}

void TNumEdit::setShowSeparator(bool s) {
  separador_ = s;
  update();
}

QString TNumEdit::textoFixo(double v) const {
  return formatarNumero(decimais_ > 0 ? QStringLiteral("0.") + QString(decimais_, QLatin1Char('0')) : QStringLiteral("0"), v);
}

QString TNumEdit::textoAgrupado(double v) const {
  return formatarNumero(decimais_ > 0 ? QStringLiteral("#,##0.") + QString(decimais_, QLatin1Char('0')) : QStringLiteral("#,##0"), v);
}

QString TNumEdit::textoDesenhado() const { return separador_ ? textoAgrupado(Value()) : textoFixo(Value()); }

// Keeps the digits and the first decimal separator and skips the rest, grouping marks included:
// with a comma as separator, "-1.234,50" is read as 1234.50 and then negated. Empty or unreadable
// text gives 0.
double TNumEdit::lerValor(const QString& texto) {
  const QChar sep = formato().separadorDecimal;
  QString limpo;
  bool temSeparador = false;
  for (const QChar c : texto) {
    if (c.isDigit()) {
      limpo += c;
    } else if (c == sep && !temSeparador) {
      limpo += QLatin1Char('.');
      temSeparador = true;
    }
  }
  bool ok = false;
  double v = limpo.toDouble(&ok);
  if (!ok) v = 0;
  if (v != 0 && texto.startsWith(QLatin1Char('-'))) v = -v;
  return v;
}

double TNumEdit::Value() const { return lerValor(text()); }

void TNumEdit::setValue(double v) {
  setText(textoFixo(v));
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::recusar() { QApplication::beep(); }

void TNumEdit::keyPressEvent(QKeyEvent* e) {
  // Keys that type no character (arrows, Home, Delete, Tab, ...) are the edit's own business, and
  // so are the clipboard keys.
  if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    // The filter refuses Backspace only when the cursor stands before a leading minus, where there
    // is nothing to delete.
    if (filtrarCaractere(QChar(0x08))) QLineEdit::keyPressEvent(e);
    return;
  }
  const QString t = e->text();
  if (t.isEmpty() || !t.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  // The filter inserts what it accepts, so the base handler is not called here; it would type the
  // character twice.
  for (const QChar c : t) {
    if (!filtrarCaractere(c)) {
      recusar();
      return;
    }
  }
}

bool TNumEdit::filtrarCaractere(QChar c) {
  const QChar sep = formato().separadorDecimal;
  const QChar backspace(0x08);
  // Comma and dot both count as the decimal separator in use, whichever key the keyboard offers.
  if (c == QLatin1Char(',') || c == QLatin1Char('.')) c = sep;
  if (!(c.isDigit() || c == QLatin1Char('-') || c == sep || c == backspace)) return false;

  QString t = text();
  int cursor = cursorPosition();
  const bool tudoSelecionado = hasSelectedText() && selectedText().size() == t.size();
  // Nothing but another minus may be typed ahead of the minus sign.
  if (c != QLatin1Char('-') && cursor == 0 && !hasSelectedText() && t.startsWith(QLatin1Char('-'))) return false;
  if (c == sep && decimais_ == 0) return false;

  // Minus switches the sign wherever the cursor is, and the cursor moves with its digit. At zero
  // it changes nothing. With everything selected it falls through and replaces the text.
  if (c == QLatin1Char('-') && !tudoSelecionado) {
    const double v = Value();
    if (v > 0) {
      setText(QLatin1Char('-') + t);
      setCursorPosition(cursor + 1);
    } else if (v < 0) {
      setText(t.mid(1));
      setCursorPosition(std::max(0, cursor - 1));
    }
    return true;
  }

  const int posSep = t.indexOf(sep);
  if (c == sep) {
    // A second separator is not inserted; the cursor jumps past the one already there.
    if (posSep >= 0 && !tudoSelecionado) {
      setCursorPosition(posSep + 1);
      return true;
    }
    // Digits beyond the allowed decimals are cut before the separator goes in: with 2 decimals,
    // "12345" and the cursor after the 1 becomes "123", then "1.23".
    if (!hasSelectedText() && t.size() - cursor > decimais_) {
      setText(t.left(cursor + decimais_));
      setCursorPosition(cursor);
    }
    insert(QString(sep));
    return true;
  }

  // With the decimals full, a digit typed among them pushes out the last one: "1.23" with the
  // cursor after the point and a 9 typed gives "1.2", then "1.92". At the very end there is no
  // room, so the key is refused.
  if (c != backspace && posSep >= 0 && cursor > posSep && !hasSelectedText() && t.size() - posSep - 1 >= decimais_) {
    if (cursor < t.size()) {
      setText(t.left(t.size() - 1));
      setCursorPosition(cursor);
    } else {
      return false;
    }
  }
  if (c == backspace) return true;  // the edit deletes
  insert(QString(c));
  return true;
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  setText(textoFixo(Value()));
  selectAll();
  // The application gives the focus before it delivers the click that caused it: that click must
  // not undo the selection.
  cliqueDeuFoco_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
  const double v = Value();
  // Switching windows or opening a popup does not count as leaving the field, so the range is not
  // enforced then.
  if (temIntervalo() && (v < min_ || v > max_) && e->reason() != Qt::ActiveWindowFocusReason &&
      e->reason() != Qt::PopupFocusReason) {
    QLineEdit::focusOutEvent(e);
    emit foraDoIntervalo();
    if (OnOutOfRange) OnOutOfRange(this);
    else recusar();
    // The focus change cannot be refused in Qt: the control takes the focus back at once.
    QTimer::singleShot(0, this, [this] {
      setFocus(Qt::OtherFocusReason);
      selectAll();
    });
    return;
  }
  QLineEdit::focusOutEvent(e);
  update();
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
  // The click that brings the focus only selects the whole number. Clearing the flag lets the next
  // click place the cursor.
  if (!hasFocus() || cliqueDeuFoco_) {
    cliqueDeuFoco_ = false;
    setFocus(Qt::MouseFocusReason);
    selectAll();
    e->accept();
    return;
  }
  QLineEdit::mousePressEvent(e);
}

void TNumEdit::paintEvent(QPaintEvent* e) {
  // With the focus the text being edited is shown as it is; otherwise the drawn form may differ
  // from text(), such as 1,234.50 for 1234.50.
  if (hasFocus()) {
    QLineEdit::paintEvent(e);
    return;
  }
  QPainter p(this);
  QStyleOptionFrame opcao;
  initStyleOption(&opcao);
  // The frame and background as the edit draws them, then the value in our own format.
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &p, this);
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &opcao, this).adjusted(2, 0, -2, 0);
  p.setFont(font());
  p.setPen(isEnabled() ? palette().color(QPalette::Text) : palette().color(QPalette::Disabled, QPalette::Text));
  p.setClipRect(area);
  p.drawText(area, static_cast<int>(alinhamento_ | Qt::AlignVCenter), textoDesenhado());
}

}  // namespace pa::dialogs
