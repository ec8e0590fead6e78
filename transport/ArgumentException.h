// An argument a caller got wrong, with the name of the parameter, as the sealing envelope reports
// wrong key sizes and ranges.
#pragma once

#include <stdexcept>
#include <string>

namespace Haldor::LiteNetNetworking {

class ArgumentException : public std::invalid_argument {
 public:
  ArgumentException(const std::string& p_message, std::string p_paramName)
      : std::invalid_argument(p_message + " (Parameter '" + p_paramName + "')"),
        message_(p_message),
        paramName_(std::move(p_paramName)) {}
  const std::string& Message() const { return message_; }
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string message_;
  std::string paramName_;
};

}  // namespace Haldor::LiteNetNetworking
