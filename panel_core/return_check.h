#pragma once

#include <string>

namespace fancfg::panel {

// Whether the controller that answers on a port that came back is the one that was lost: the
// firmware of its last well-formed firmware reply is kept, and after a comeback the next such
// reply is compared with it. A unit whose firmware was never heard cannot be told apart, and a
// unit of the same firmware neither. Lives on the user-interface thread.
class ReturnCheck {
  public:
    enum class Verdict {
        NotAwaited,  // no comeback waits for this reply
        SameUnit,
        OtherUnit,
    };

    // A fresh connection, or none: nothing is known of the unit.
    void Reset() {
        firmware_.clear();
        pending_ = false;
    }
    // The link came back. True when the returning unit's firmware is to be compared before
    // anything more is sent to it.
    bool Returned() {
        pending_ = !firmware_.empty();
        return pending_;
    }
    bool Pending() const { return pending_; }
    // A well-formed firmware reply. Another unit's leaves the check open: nothing is to be sent
    // to it until the connection ends.
    Verdict Heard(const std::string& firmware) {
        if (!pending_) {
            firmware_ = firmware;
            return Verdict::NotAwaited;
        }
        if (firmware != firmware_) {
            return Verdict::OtherUnit;
        }
        pending_ = false;
        return Verdict::SameUnit;
    }
    // The firmware of the unit this connection talks to, as it last said.
    const std::string& Known() const { return firmware_; }

  private:
    std::string firmware_;
    bool pending_ = false;
};

}  // namespace fancfg::panel
