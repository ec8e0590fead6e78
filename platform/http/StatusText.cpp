// Standard reason phrases, status-line parsing and the failure text of an HTTP status.
#include "platform/http/StatusText.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace Http {

namespace {

// A row pairs a code with a view of a string literal, so a phrase handed out by the lookup stays
// valid for the whole run.
struct ReasonPhrase {
  long code;
  std::string_view phrase;
};

// In ascending order of code, for the binary search.
constexpr ReasonPhrase kReasonPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {511, "Network Authentication Required"},
};
// A row inserted out of order stops the build here; without this check the binary search could
// miss codes that are in the table.
static_assert(std::is_sorted(std::begin(kReasonPhrases), std::end(kReasonPhrases),
                             [](const ReasonPhrase& p_a, const ReasonPhrase& p_b) { return p_a.code < p_b.code; }));

}  // namespace

std::string_view StandardReasonPhrase(long p_statusCode) {
  // The search lands on the first entry whose code is not below the one asked for, which need not
  // be a match: 306 lands on 307.
  const auto* found = std::lower_bound(std::begin(kReasonPhrases), std::end(kReasonPhrases), p_statusCode,
                                       [](const ReasonPhrase& p_entry, long p_code) { return p_entry.code < p_code; });
  // The end test comes first because a code above 511 leaves nothing to dereference. The equality
  // test then turns a near miss such as 306 into an empty view.
  if (found == std::end(kReasonPhrases) || found->code != p_statusCode) return {};
  return found->phrase;
}

std::string StatusFailureText(long p_statusCode, std::string_view p_serverPhrase) {
  std::string_view phrase = StandardReasonPhrase(p_statusCode);
  // The server's words count only for codes outside the table: 503 with "Busy" still gives "503
  // Service Unavailable", while 599 with "Busy" gives "599 Busy".
  if (phrase.empty()) phrase = p_serverPhrase;
  if (phrase.empty()) phrase = "Unknown Status";
  return std::to_string(p_statusCode) + " " + std::string(phrase);
}

std::optional<StatusLine> ParseStatusLine(std::string_view p_line) {
  while (!p_line.empty() && (p_line.back() == '\n' || p_line.back() == '\r')) p_line.remove_suffix(1);
  // Ordinary header lines leave here. The version after the slash is not examined, so "HTTP/2 200"
  // parses with an empty phrase.
  if (!p_line.starts_with("HTTP/")) return std::nullopt;
  const std::size_t space = p_line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::string_view rest = p_line.substr(space + 1);
  // Guards the conversion below, which reads exactly three characters.
  if (rest.size() < 3) return std::nullopt;
  StatusLine status;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + 3, status.code);
  // The conversion stops without an error at a non-digit, so "20x" is caught by the end position;
  // "099" and "-12" are caught by the lower bound.
  if (error != std::errc() || end != rest.data() + 3 || status.code < 100) return std::nullopt;
  rest.remove_prefix(3);
  if (!rest.empty()) {
    // A fourth digit fails here: "2000" reads as 200 followed by "0", not by a space.
    if (rest.front() != ' ') return std::nullopt;
    rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    status.phrase = std::string(rest);
  }
  return status;
}

}  // namespace Http
