#pragma once
// The client's reply contract, kept by the service too: a reply from a model server is cut to it
// before it is stored (first 5 valid actions, first 12 sources; an action with a key it does not
// know is dropped).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tendora {

struct IvraChecked {
  std::string content;
  nlohmann::json sources = nlohmann::json::array();
  nlohmann::json actions = nlohmann::json::array();
};

// None when the reply is not an object with text `content`.
std::optional<IvraChecked> check_ivra_reply(const nlohmann::json& reply);

// One action in the contract's shape, or none (unknown type, extra key, a value out of range).
std::optional<nlohmann::json> check_ivra_action(const nlohmann::json& action);

}  // namespace tendora
