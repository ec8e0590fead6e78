/*
 * Turns the link's enumerations and a title description into text. The description's text embeds
 * the title state's, so a changed state name shows there too.
 */
#include "link/LinkTypes.h"

#include <cstdio>

#include "link/TitleStateDescription.h"

namespace Haldor::Network::Client {

std::string ToString(ConnectionState p_state) {
  switch (p_state) {
    case ConnectionState::NotInitialized:
      return "NotInitialized";
    case ConnectionState::Initialized:
      return "Initialized";
    case ConnectionState::Discovering:
      return "Discovering";
    case ConnectionState::Disconnecting:
      return "Disconnecting";
    case ConnectionState::Connecting:
      return "Connecting";
    case ConnectionState::Reconnecting:
      return "Reconnecting";
    case ConnectionState::Connected:
      return "Connected";
  }
  // A value outside the enumeration, such as 7, falls through the switch and comes back as its
  // number.
  return std::to_string(static_cast<int>(p_state));
}

std::string ToString(TitleState p_state) {
  switch (p_state) {
    case TitleState::NotLaunch:
      return "NotLaunch";
    case TitleState::Constrained:
      return "Constrained";
    case TitleState::Focused:
      return "Focused";
  }
  return std::to_string(static_cast<int>(p_state));
}

std::string TitleStateDescription::ToString() const {
  // Eight hex digits and the terminating null: 0x1A2B prints as 00001A2B.
  char id[9];
  std::snprintf(id, sizeof(id), "%08X", static_cast<unsigned>(titleId));
  // Client:: is needed because plain ToString here finds this member, which takes no argument.
  return "TitleStateDescription : [DisplayName:" + displayName + "|GameId:" + gameId + "|TitleId:0x" + id +
         "|State:" + Client::ToString(TitleState) + "]";
}

}  // namespace Haldor::Network::Client
