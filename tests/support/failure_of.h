// What a call of the program's code ends with: the failure it throws, or none.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dos/failure.h"

namespace skorvel::testing {

inline std::optional<dos::Failure> FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const dos::Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

/// The failure's message, or "no failure".
inline std::string FailureMessageOf(const std::function<void()>& call) {
  const std::optional<dos::Failure> failure = FailureOf(call);
  return failure ? std::string(dos::MessageOf(failure->code)) : "no failure";
}

}  // namespace skorvel::testing
