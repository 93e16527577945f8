#pragma once
// An invoice as a PDF document (A4), drawn with cairo's PDF surface. No storage or HTTP here.
#include <nlohmann/json.hpp>
#include <string>

namespace tendora {

// `invoice` as stored (or as read); `seller` the shop's record for the letterhead.
std::string invoice_pdf(const nlohmann::json& invoice, const nlohmann::json& seller);

// 1234.5 as "1,234.50".
std::string money_text(double amount);
// 12 as "12", 2.5 as "2.5".
std::string quantity_text(double quantity);
// An ISO time as "21 Dec 2026" in Kenyan time, or "" when it is none.
std::string day_text(const std::string& iso);

}  // namespace tendora
