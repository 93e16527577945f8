#pragma once
// The server engine: PostgreSQL through libpq, for several cloud processes behind one database.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "store/db.hpp"

namespace tendora {

bool is_postgres_url(std::string_view target);

// The SQL as PostgreSQL spells it: `?N` placeholders become `$N`, IFNULL becomes COALESCE, LIKE
// matches without case as SQLite's does, REAL is a double, and a JSON value used as a sort key
// keeps its type. Answers the text and the highest placeholder number.
std::pair<std::string, int> postgres_sql(std::string_view sql);

Result<std::unique_ptr<Db>> open_postgres(const std::string& url);

}  // namespace tendora
