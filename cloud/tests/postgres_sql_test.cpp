// SQL written once in SQLite's spelling, as the PostgreSQL engine sends it.
#include <gtest/gtest.h>

#include "store/postgres.hpp"

namespace tendora {
namespace {

// The second value returned is the highest parameter number in the text, not a count of marks: the
// case using only ?3 and ?1 expects 3, and text without marks expects 0.
TEST(PostgresSql, RewritesOnlyTheDialectAndLeavesQuotedTextAlone) {
  struct Case {
    const char* sqlite;
    const char* postgres;
    int params;
  };
  // Quoted text has to pass through byte for byte, whether in single or double quotes. A doubled
  // quote does not end a literal, so in 'it''s ?1' the mark stays as it is while the ?1 after the
  // literal becomes $1. The json_extract cases show that position decides: it turns into json_sort
  // as a bare sort key, but stays in a select list or inside a CAST.
  const Case cases[] = {
      {"SELECT body FROM docs WHERE shop=?1 AND id=?2", "SELECT body FROM docs WHERE shop=$1 AND id=$2", 2},
      {"UPDATE t SET a=?3 WHERE b=?1", "UPDATE t SET a=$3 WHERE b=$1", 3},
      {"SELECT 'why?1', \"col?2\" FROM t WHERE x=?1", "SELECT 'why?1', \"col?2\" FROM t WHERE x=$1", 1},
      {"SELECT 'it''s ?1' WHERE a=?1", "SELECT 'it''s ?1' WHERE a=$1", 1},
      {"IFNULL(json_extract(body,'$.a'),'')", "COALESCE(json_extract(body,'$.a'),'')", 0},
      {"x LIKE ?2 ESCAPE '\\'", "x ILIKE $2 ESCAPE '\\'", 2},
      {"CAST(x AS REAL)", "CAST(x AS DOUBLE PRECISION)", 0},
      {"SELECT 'REAL LIKE IFNULL'", "SELECT 'REAL LIKE IFNULL'", 0},
      // A JSON sort key keeps its type (numbers by number); a cast one is already typed.
      {"ORDER BY json_extract(body, ?3) DESC, id DESC LIMIT 5", "ORDER BY json_sort(body, $3) DESC, id DESC LIMIT 5",
       3},
      {"ORDER BY created_at, json_extract(body,'$.n')", "ORDER BY created_at, json_sort(body,'$.n')", 0},
      {"ORDER BY CAST(json_extract(body,'$.total') AS REAL) ASC",
       "ORDER BY CAST(json_extract(body,'$.total') AS DOUBLE PRECISION) ASC", 0},
      {"SELECT json_extract(body,'$.a'), b FROM t ORDER BY b", "SELECT json_extract(body,'$.a'), b FROM t ORDER BY b",
       0},
      {"ON CONFLICT(id) DO UPDATE SET clock = shops.clock + 1 RETURNING clock",
       "ON CONFLICT(id) DO UPDATE SET clock = shops.clock + 1 RETURNING clock", 0},
  };
  for (const auto& c : cases) {
    // The original text is attached to both checks because the table has no case names.
    const auto [sql, params] = postgres_sql(c.sqlite);
    EXPECT_EQ(sql, c.postgres) << c.sqlite;
    EXPECT_EQ(params, c.params) << c.sqlite;
  }
}

}  // namespace
}  // namespace tendora
