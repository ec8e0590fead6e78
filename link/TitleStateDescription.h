// A game title the console link may accept, and its running state.
#pragma once

#include <cstdint>
#include <string>

#include "link/LinkTypes.h"

namespace Haldor::Network::Client {

// The string accessors return references, so a caller that outlives the title must copy the text.
class ITitleDescription {
 public:
  virtual ~ITitleDescription() = default;
  virtual const std::string& DisplayName() const = 0;
  virtual std::int32_t TitleId() const = 0;
  virtual const std::string& GameId() const = 0;
};

// Name and ids have no setters and stay as constructed; only the public TitleState, which starts
// at NotLaunch, is meant to change in place.
class TitleStateDescription final : public ITitleDescription {
 public:
  // Inline gives the program one shared string per id, so no definition is needed in a source
  // file.
  static inline const std::string GameId_QX_2020 = "QX_2020";
  static inline const std::string GameId_QX_2019 = "QX_2019";
  static inline const std::string GameId_RW_2019 = "RW_2019";
  static inline const std::string GameId_QX_2018 = "QX_2018";

  // The strings are taken by value and moved in, so a temporary costs no copy. Nothing is checked:
  // an empty name or a zero id is kept as given.
  TitleStateDescription(std::string p_displayName, std::int32_t p_titleId, std::string p_gameId)
      : displayName(std::move(p_displayName)), titleId(p_titleId), gameId(std::move(p_gameId)) {}

  const std::string& DisplayName() const override { return displayName; }
  std::int32_t TitleId() const override { return titleId; }
  const std::string& GameId() const override { return gameId; }
  // "TitleStateDescription : [DisplayName:..|GameId:..|TitleId:0x0000ABCD|State:NotLaunch]".
  std::string ToString() const;

  ::Haldor::Network::Client::TitleState TitleState = TitleState::NotLaunch;

 private:
  std::string displayName;
  std::int32_t titleId;
  std::string gameId;
};

}  // namespace Haldor::Network::Client
