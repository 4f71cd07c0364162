#pragma once

#include <string>

#include "protocol/reply_reader.h"

namespace fancfg::journal {

// The firmware a journal entry names: that of the last firmware reply heard from the unit now on
// the port, for the panel and fancfg-cli alike. What a window shows is no source: it is blanked
// on the way (a file opened, a row verified) while the unit stays the same. Bytes that are no
// well-formed reply are no firmware either.
class UnitFirmware {
  public:
    // A reply from the unit; only a well-formed firmware reply changes what is known.
    void Heard(const protocol::Reply& reply);
    // The unit may be another one now (the port closed, the link lost): nothing is known until
    // it answers again.
    void Forget() { text_.clear(); }
    // Without the blanks around it; empty while none was heard.
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace fancfg::journal
