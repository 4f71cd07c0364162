#pragma once

#include <string>
#include <string_view>

#include "serial/message_sink.h"

namespace fancfg::cli {

// Keeps the transport's failure text for the tool's own report instead of showing it.
class KeptMessage final : public serial::MessageSink {
  public:
    void ShowMessage(std::string_view text) override { text_ = text; }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace fancfg::cli
