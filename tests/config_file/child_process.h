#pragma once

#include <functional>
#include <optional>

namespace fancfg::config_file::testing {

// Exit code a child uses to say that it could not set up what the test needs.
inline constexpr int kChildCannotSetUp = 77;

// Runs `body` in a forked child and returns its exit code (or nullopt if it did not exit
// normally). The child never returns into the test framework.
std::optional<int> RunInChild(const std::function<int()>& body);

// Runs `body` as an unprivileged user: in a child that dropped to nobody when the test runs as
// root, in this process otherwise. Returns kChildCannotSetUp when privileges cannot be dropped.
std::optional<int> RunUnprivileged(const std::function<int()>& body);

}  // namespace fancfg::config_file::testing
