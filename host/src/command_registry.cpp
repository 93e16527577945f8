/*
 * Keeps the commands by name and stands between a caller's JSON and the command bodies. invoke
 * runs a body only after check has found the command and matched the arguments to its schemas. The
 * checks and the typed readers share as_integer, so a value that passes, such as 9100.0, is later
 * read as the same number. Arguments that no schema names are not examined and reach the body as
 * they came.
 */
#include "command_registry.h"

#include <cmath>

namespace tendora {

namespace {

// An explicit null counts as absent, so it satisfies an optional argument and fails a required
// one.
bool present(const nlohmann::json& args, const std::string& name) {
    const auto it = args.find(name);
    return it != args.end() && !it->is_null();
}

// JSON numbers from the page carry no int/float distinction: 9100 and 9100.0
// are the same value there.
std::optional<std::int64_t> as_integer(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // Unsigned values above INT64_MAX would turn negative in the conversion below and could
        // then slip into a range that allows negatives.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Below 9.0e15, just under 2^53, a double holds each whole number exactly, so the cast
        // loses nothing. 9100.5 fails the trunc test.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::string range_text(const ArgSchema& schema) {
    return "an integer from " + std::to_string(schema.min) + " to " + std::to_string(schema.max);
}

// Returns the end of a sentence that check begins with the argument's name, or nullopt when the
// value fits.
std::optional<std::string> check_arg(const ArgSchema& schema, const nlohmann::json& value) {
    switch (schema.type) {
        case ArgType::Boolean:
            if (!value.is_boolean()) return "must be a boolean";
            return std::nullopt;
        case ArgType::String:
            if (!value.is_string()) return "must be a string";
            return std::nullopt;
        case ArgType::Integer: {
            const auto n = as_integer(value);
            if (!n || *n < schema.min || *n > schema.max) return "must be " + range_text(schema);
            return std::nullopt;
        }
        case ArgType::Bytes: {
            if (!value.is_array()) return "must be an array of integers from 0 to 255";
            // Stops at the first bad item and names its zero-based index: [1, 300] gives "(item 1
            // is 300)".
            for (std::size_t i = 0; i < value.size(); ++i) {
                const auto n = as_integer(value[i]);
                if (!n || *n < 0 || *n > 255) {
                    return "must be an array of integers from 0 to 255 (item " + std::to_string(i) +
                           " is " + value[i].dump() + ")";
                }
            }
            return std::nullopt;
        }
    }
    return "has an unknown type";
}

}  // namespace

std::string command_not_found(const std::string& name) {
    return "command " + name + " not found";
}

void CommandRegistry::add(Command command) {
    // Copied before the move, since the call below moves the whole command, name included. Adding
    // a name again replaces the earlier command.
    std::string name = command.name;
    commands_.insert_or_assign(std::move(name), std::move(command));
}

Result<const Command*> CommandRegistry::check(const std::string& name,
                                              const nlohmann::json& args) const {
    const auto it = commands_.find(name);
    if (it == commands_.end()) return Error{command_not_found(name)};
    const Command& command = it->second;
    if (!args.is_object() && !args.is_null()) {
        return Error{"invalid arguments for command " + name +
                     ": expected an object of named arguments"};
    }
    for (const ArgSchema& schema : command.args) {
        // Null arguments stand for an empty object, so only commands without required arguments
        // accept them.
        if (args.is_null() || !present(args, schema.name)) {
            if (schema.optional) continue;
            return Error{"invalid arguments for command " + name + ": missing required argument `" +
                         schema.name + "`"};
        }
        if (auto problem = check_arg(schema, args.at(schema.name))) {
            return Error{"invalid arguments for command " + name + ": argument `" + schema.name +
                         "` " + *problem};
        }
    }
    // Points into the map, so it is valid only as long as the registry lives.
    return &command;
}

CommandResult CommandRegistry::invoke(const std::string& name, const nlohmann::json& args) const {
    auto checked = check(name, args);
    if (!checked) return Error{checked.error()};
    // The body is given an object even when the caller passed null, so it can look names up
    // directly.
    return checked.value()->body(args.is_null() ? nlohmann::json::object() : args);
}

std::vector<std::uint8_t> bytes_arg(const nlohmann::json& args, const char* name) {
    std::vector<std::uint8_t> bytes;
    const auto& array = args.at(name);
    bytes.reserve(array.size());
    // The dereference and the narrowing both rely on check having accepted the array. An optional
    // argument that was left out makes at() throw above, so a body must test for it first.
    for (const auto& item : array) bytes.push_back(static_cast<std::uint8_t>(*as_integer(item)));
    return bytes;
}

std::optional<std::int64_t> optional_integer_arg(const nlohmann::json& args, const char* name) {
    if (!present(args, name)) return std::nullopt;
    return as_integer(args.at(name));
}

}  // namespace tendora
