// Development pages, served to this machine only: the outbox of "delivered" codes and
// messages, and the hooks that settle simulated payments.
#include "app.hpp"
#include "sales.hpp"

namespace tendora {
namespace {

// Reads the whole outbox in one store read, oldest first by seq. The column numbers must follow
// the order of the SELECT list, and the keys set here are the ones the HTML page below looks up,
// so change all three together.
json outbox_rows(App& app) {
  return app.store->read([&](Db& db) {
    json rows = json::array();
    auto s = db.prepare("SELECT seq, recipient, channel, purpose, code, message, created_at FROM outbox ORDER BY seq");
    while (s.step())
      rows.push_back({{"id", s.integer(0)},
                      {"recipient", s.text(1)},
                      {"channel", s.text(2)},
                      {"purpose", s.text(3)},
                      {"code", s.text(4)},
                      {"message", s.text(5)},
                      {"created_at", s.text(6)}});
    return rows;
  });
}

}  // namespace

void add_dev_routes(App& app) {
  // Every route in this function uses these options, so the loopback gate covers the route that
  // settles payments as well as the pages.
  const RouteOptions local{Gate::Loopback, signed_in(), true};

  app.route("GET", "/dev/outbox", local, [](Ctx& c) -> Result<json> { return outbox_rows(c.app); });

  app.route("GET", "/dev/outbox.html", local, [](Ctx& c) -> Result<json> {
    std::string html =
        "<!doctype html><html><head><meta charset=utf-8><title>Outbox</title>"
        "<style>body{font-family:sans-serif;margin:2rem}td,th{padding:4px 8px;border-bottom:1px solid #ddd;"
        "text-align:left}code{font-size:1.2em}</style></head><body><h1>Delivered messages</h1>"
        "<table><tr><th>When</th><th>To</th><th>Channel</th><th>Purpose</th><th>Code</th><th>Message</th></tr>";
    const json rows = outbox_rows(c.app);
    // Walks the rows backwards so the newest message tops the page, while the JSON route keeps seq
    // order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      const json& r = *it;
      // Each value is escaped because recipients and messages are free text that would otherwise
      // be read as markup.
      html += "<tr><td>" + html_escape(r["created_at"].get<std::string>()) + "</td><td>" +
              html_escape(r["recipient"].get<std::string>()) + "</td><td>" +
              html_escape(r["channel"].get<std::string>()) + "</td><td>" +
              html_escape(r["purpose"].get<std::string>()) + "</td><td><code>" +
              html_escape(r["code"].get<std::string>()) + "</code></td><td>" +
              html_escape(r["message"].get<std::string>()) + "</td></tr>";
    }
    html += "</table></body></html>";
    c.res.set_content(html, "text/html; charset=utf-8");
    // The HTML is already in the response. The flag records that, and the empty JSON returned next
    // only satisfies the return type.
    c.wrote_response = true;
    return json();
  });

  // Decides a pending M-Pesa prompt or card checkout: {"status":"paid"} or {"status":"failed"}.
  app.route("POST", "/dev/payments/{id}", local, [](Ctx& c) -> Result<json> {
    const std::string status = c.body.value("status", "");
    // A missing status reads as an empty string and is refused here, before any write starts.
    if (status != "paid" && status != "failed") return bad_request("status must be paid or failed");
    // Without a reason, the decline reads as the card or M-Pesa network would word it.
    const std::string reason = c.body.value("failure_reason", "");
    // The outcome is passed as a bool, true for paid. A false return means nothing was settled and
    // becomes the 404 below.
    const bool settled = c.app.store->write(
        [&](WriteTx& tx) { return settle_payment(c.app, tx, c.param("id"), status == "paid", reason); });
    if (!settled) return not_found("No pending payment for this order");
    return json{{"success", true}, {"order_id", c.param("id")}, {"status", status}};
  });

  // The page a card checkout's address opens: a stand-in for the hosted card form.
  app.route("GET", "/dev/checkout/{id}", local, [](Ctx& c) -> Result<json> {
    // Escaped because the id from the address is printed in the page. The script never embeds it:
    // it swaps the path prefix, so /dev/checkout/abc posts to /dev/payments/abc, and the two
    // routes must keep the same id.
    const std::string id = html_escape(c.param("id"));
    std::string html =
        "<!doctype html><html><head><meta charset=utf-8><title>Card checkout</title></head><body>"
        "<h1>Simulated card checkout</h1><p>Order " +
        id +
        "</p>"
        "<button onclick=\"decide('paid')\">Pay</button> <button onclick=\"decide('failed')\">Decline</button>"
        "<p id=out></p><script>function decide(s){fetch(location.pathname.replace('/dev/checkout/','/dev/payments/'),"
        "{method:'POST',headers:{'Content-Type':'application/json'},body:JSON.stringify({status:s})})"
        ".then(r=>r.json()).then(j=>{document.getElementById('out').textContent=j.status||j.error})}</script>"
        "</body></html>";
    c.res.set_content(html, "text/html; charset=utf-8");
    c.wrote_response = true;
    return json();
  });
}

}  // namespace tendora
