#pragma once
// One service for a whole fuzzing run: the demo shop in a temporary data directory, served from
// memory (no connection is ever made), with its owner signed in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app.hpp"

namespace tendora::fuzz {

struct Service {
  std::unique_ptr<App> app;
  std::string owner_token;
  std::vector<std::string> record_ids;  // ids of stored records, for {id} in route patterns
  int64_t checked_stamp = 0;            // stored records up to here were checked
};

Service& service();
// The request as the client sends it: Host of the service, JSON type, the owner's token when asked.
std::string request(const Service& s, const std::string& method, const std::string& path, const std::string& body,
                    bool signed_in);
// Every record stored since the last check must read back and serialise again; aborts otherwise.
void check_stored(Service& s);

}  // namespace tendora::fuzz
