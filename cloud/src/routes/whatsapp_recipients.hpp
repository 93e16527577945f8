#pragma once
// The shop's WhatsApp alert numbers and the alerts sent to them.
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"

namespace tendora {

void add_whatsapp_recipient_routes(App& app);

// The alert key of a notification catalogue event, for the events WhatsApp numbers can choose.
std::optional<std::string> whatsapp_alert_of(const std::string& event_id);

// The recipients an alert goes to, in sending order: verified, active, not opted out, having chosen
// the alert (no list means every alert); the primary first, then the oldest.
std::vector<json> alert_recipients(std::vector<json> recipients, const std::string& alert);

// After-write step: a write that is an alert's event (a new order, a product falling low or out of
// stock, an invoice paid) hands the alert to each recipient who wants it.
void send_whatsapp_alerts(App& app, WriteTx& tx, const std::string& shop, const std::string& table, const json* before,
                          const json& after);

}  // namespace tendora
