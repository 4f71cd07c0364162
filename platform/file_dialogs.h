#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "panel_core/file_choosers.h"

class QWidget;

namespace fancfg::platform {

// The file choosers of the configuration file actions. Tests substitute their own.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // An existing file, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(QWidget* owner, std::string_view filterName,
                                                      std::string_view suffix) = 0;
    // The chosen path (the suffix appended to a typed name without one; overwriting confirmed),
    // or nothing when the user cancels.
    virtual std::optional<std::string> ChooseSaveFile(QWidget* owner, std::string_view filterName,
                                                      std::string_view suffix,
                                                      std::string_view initialName) = 0;
};

// Qt's own file dialogs.
class QtFileDialogs : public FileDialogs {
  public:
    std::optional<std::string> ChooseOpenFile(QWidget* owner, std::string_view filterName,
                                              std::string_view suffix) override;
    std::optional<std::string> ChooseSaveFile(QWidget* owner, std::string_view filterName,
                                              std::string_view suffix,
                                              std::string_view initialName) override;
};

// The panel core's file choosers: these file dialogs, each owned by one window.
class WindowFileChoosers final : public panel_core::FileChoosers {
  public:
    WindowFileChoosers(FileDialogs& dialogs, QWidget* owner) : dialogs_(dialogs), owner_(owner) {}
    std::optional<std::string> ChooseOpenFile(std::string_view filterName,
                                              std::string_view suffix) override {
        return dialogs_.ChooseOpenFile(owner_, filterName, suffix);
    }
    std::optional<std::string> ChooseSaveFile(std::string_view filterName, std::string_view suffix,
                                              std::string_view initialName) override {
        return dialogs_.ChooseSaveFile(owner_, filterName, suffix, initialName);
    }

  private:
    FileDialogs& dialogs_;
    QWidget* owner_;
};

}  // namespace fancfg::platform
