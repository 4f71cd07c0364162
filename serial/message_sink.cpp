#include "serial/message_sink.h"

#include <cstdio>

namespace fancfg::serial {

namespace {

class StandardErrorMessages final : public MessageSink {
  public:
    void ShowMessage(std::string_view text) override {
        // One call per message, so that lines from two threads never interleave.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
};

}  // namespace

MessageSink& StandardErrorSink() {
    static StandardErrorMessages sink;
    return sink;
}

}  // namespace fancfg::serial
