#pragma once

#include <QLineEdit>
#include <functional>

namespace pa::dialogs {

// A single-line edit for numbers. Focused, it shows the plain number and lets only a well-formed
// number be typed; unfocused, it draws the number itself with a fixed number of decimals and,
// optionally, thousands separators. With a range set it keeps the focus while out of range.
class TNumEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TNumEdit(QWidget* parent = nullptr);

  Qt::Alignment Alignment() const { return alinhamento_; }
  void setAlignment(Qt::Alignment a);  // left, right or centre
  int Decimals() const { return decimais_; }
  void setDecimals(int d);
  bool ShowSeparator() const { return separador_; }
  void setShowSeparator(bool s);
  // Reading parses the text: digits, and the first decimal separator; a leading "-" negates.
  double Value() const;
  void setValue(double v);
  double MinValue() const { return min_; }
  double MaxValue() const { return max_; }
  void setMinValue(double v) { min_ = v; }
  void setMaxValue(double v) { max_ = v; }
  // Called when the focus leaves with the value out of range; without it the system beeps.
  std::function<void(TNumEdit*)> OnOutOfRange;

  // The two number formats of the control, with the module's separators.
  QString textoFixo(double v) const;
  QString textoAgrupado(double v) const;
  // What the control draws when it does not have the focus.
  QString textoDesenhado() const;
  // Parses a text as Value reads it.
  static double lerValor(const QString& texto);

signals:
  void foraDoIntervalo();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  // The filter of one typed character; false when it is refused.
  bool filtrarCaractere(QChar c);
  void recusar();
  bool temIntervalo() const { return min_ != 0 || max_ != 0; }

  Qt::Alignment alinhamento_ = Qt::AlignRight;
  int decimais_ = 2;
  bool separador_ = true;
  double min_ = 0, max_ = 0;
  bool cliqueDeuFoco_ = false;
};

}  // namespace pa::dialogs
