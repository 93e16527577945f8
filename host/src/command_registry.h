// Host commands offered to the web client: one table of names, argument
// schemas and bodies. Arguments are checked here, before a body runs.
//
// No GTK here; the bridge in gtk_bridge.cpp runs bodies on worker threads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"

namespace tendora {

enum class ArgType { Boolean, String, Integer, Bytes };

struct ArgSchema {
    std::string name;
    ArgType type;
    bool optional = false;
    // Integers only: the accepted range, both ends included.
    std::int64_t min = INT32_MIN;
    std::int64_t max = INT32_MAX;
};

using CommandValue = nlohmann::ordered_json;
using CommandResult = Result<CommandValue>;

// A body receives arguments that already match its schema. It may run on
// any thread and must keep no state between calls.
using CommandBody = std::function<CommandResult(const nlohmann::json& args)>;

struct Command {
    std::string name;
    std::vector<ArgSchema> args;
    CommandBody body;
};

class CommandRegistry {
  public:
    void add(Command command);

    // The command and its arguments, or the error string the caller gets:
    // unknown name, arguments not an object, a missing or mistyped argument.
    Result<const Command*> check(const std::string& name, const nlohmann::json& args) const;

    // check, then the body, on the calling thread.
    CommandResult invoke(const std::string& name, const nlohmann::json& args) const;

  private:
    std::map<std::string, Command, std::less<>> commands_;
};

std::string command_not_found(const std::string& name);

// Typed readers for bodies; they assume check() passed.
std::vector<std::uint8_t> bytes_arg(const nlohmann::json& args, const char* name);
std::optional<std::int64_t> optional_integer_arg(const nlohmann::json& args, const char* name);

}  // namespace tendora
