#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui_invoker.h"
#include "serial/message_sink.h"

class QWidget;

namespace fancfg::platform {

inline constexpr std::string_view kApplicationTitle = "Morvane Fan Configuration Utility";

// Shows a message box with a single OK button and the application's title as caption, and
// returns when it is dismissed. From another thread the box is shown by the user-interface thread
// while the caller waits. Tests replace the presenter to capture texts instead of showing boxes.
class MessageBoxes : public serial::MessageSink {
  public:
    using Presenter = std::function<void(const std::string& text)>;

    MessageBoxes(UiInvoker& ui, QWidget* owner);
    void ShowMessage(std::string_view text) override;
    void SetPresenter(Presenter presenter);  // empty: the real QMessageBox
    // Told each text as its box is about to be shown, on the showing thread (a record of what
    // the user was told). Set it before any message can arrive.
    using Observer = std::function<void(std::string_view text)>;
    void SetObserver(Observer observer);

  private:
    UiInvoker& ui_;
    QWidget* owner_;
    Presenter presenter_;
    Observer observer_;
};

}  // namespace fancfg::platform
