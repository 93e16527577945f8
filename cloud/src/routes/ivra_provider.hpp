#pragma once
// Forwarding to an OpenAI-compatible chat endpoint named in the settings (a shop's own model server).
#include <string>

#include "config.hpp"
#include "domain/ivra_contract.hpp"
#include "domain/result.hpp"

namespace tendora {

// `facts` is what the built-in reader found in the shop's records for this message.
Result<IvraChecked> ask_ivra_provider(const Config& config, const std::string& message, const std::string& page_title,
                                      const std::string& facts);

}  // namespace tendora
