// The failure text of an HTTP answer whose status is not a success: the code and its standard
// reason phrase ("503 Service Unavailable"), whatever phrase the server sent, because callers
// map these exact texts to their own errors.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Http {

// The standard reason phrase of a status code; empty for a code without one.
std::string_view StandardReasonPhrase(long p_statusCode);

// "<code> <phrase>": the standard phrase, else the server's, else "Unknown Status".
std::string StatusFailureText(long p_statusCode, std::string_view p_serverPhrase);

struct StatusLine {
  long code = 0;
  std::string phrase;  // may be empty: servers may send none
};

// Parses "HTTP/1.1 503 Service Unavailable\r\n"; nothing when the line is not a status line.
std::optional<StatusLine> ParseStatusLine(std::string_view p_line);

}  // namespace Http
