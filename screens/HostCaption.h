// Texts of a discovered host, which come from the network: the caption of its button (control
// characters removed, cut to a length that fits a row) and its text form for the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "link/INetworkController.h"

// At most p_maxChars characters of the name without control characters; a longer name ends in
// "…". Invalid UTF-8 bytes are dropped.
std::string HostCaption(std::string_view p_name, std::size_t p_maxChars = 32);
// "<name> (<hardware id>) at <host>", escaped for a log line.
std::string DeviceText(const Haldor::Network::Client::IConsole& p_device);
