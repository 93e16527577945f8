#pragma once
// The assistant's answer to one message: plain text, the screens it drew on, and proposed drafts.
#include <string>

#include "app.hpp"

namespace tendora {

struct IvraReply {
  std::string content;
  json sources = json::array();
  json actions = json::array();
};

// Answers from the shop's own records with the built-in parser, or through the configured chat
// endpoint; either way the reply has the client's contract shape.
Result<IvraReply> ivra_reply(const Ctx& c, Db& db, const std::string& message, const json& page);

}  // namespace tendora
