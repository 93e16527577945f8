#pragma once
// The demo shop's books: money accounts, a month of expenses and the settlement transactions of its orders.
#include <string>

#include "store/store.hpp"

namespace tendora {

void seed_finance(WriteTx& tx, const std::string& shop);

}  // namespace tendora
