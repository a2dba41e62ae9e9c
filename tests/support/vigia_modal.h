#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace pa::test {

// Plays the operator at modal windows: each time one is shown, `acao` runs with it from inside the
// window's own loop (posted by its show), so a test answers a window the moment it is up instead
// of looking for it on a timer. Watches the whole application while it lives.
class VigiaModal : public QObject {
public:
  explicit VigiaModal(std::function<void(QWidget*)> acao);
  ~VigiaModal() override;

protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

private:
  std::function<void(QWidget*)> acao_;
};

// For a VigiaModal where no modal window belongs (nobody is at the screen): one that shows up
// fails the test, with its title and texts, and is closed.
void falharNoModal(QWidget* modal);

}  // namespace pa::test
