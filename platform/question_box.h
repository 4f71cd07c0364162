#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace fancfg::platform {

// Asks a yes-or-no question in a modal box with the application's title as caption, on the
// user-interface thread. "No" is the default button, so Enter and Escape both answer No: a
// question that guards against a mistake never lets the quick keystroke through. Tests replace
// the presenter to answer instead of showing the box.
class Questions {
  public:
    // Returns true for Yes.
    using Presenter = std::function<bool(const std::string& text)>;

    explicit Questions(QWidget* owner);
    bool AskYesNo(std::string_view text);
    void SetPresenter(Presenter presenter);  // empty: the real QMessageBox

  private:
    QWidget* owner_;
    Presenter presenter_;
};

}  // namespace fancfg::platform
