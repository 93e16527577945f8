#include "body_encoding.hpp"

#include <gtest/gtest.h>

namespace tendora {
namespace {

TEST(BodyEncoding, ChoosesFromAcceptEncoding) {
  struct Case {
    const char* header;
    const char* chosen;
  };
  for (const auto& c : std::initializer_list<Case>{{"", ""},
                                                   {"gzip, deflate, br, zstd", "br"},
                                                   {"gzip", "gzip"},
                                                   {"GZIP", "gzip"},
                                                   {"br;q=0, gzip", "gzip"},
                                                   {"br;q=0.2, gzip;q=0.8", "gzip"},
                                                   {"gzip;q=0", ""},
                                                   {"*", "br"},
                                                   {"*;q=0", ""},
                                                   {"identity", ""},
                                                   {"broccoli", ""}})
    EXPECT_EQ(choose_encoding(c.header), c.chosen) << c.header;
}

TEST(BodyEncoding, CompressesOnlyTextLikeTypes) {
  EXPECT_TRUE(compressible_type("application/json"));
  EXPECT_TRUE(compressible_type("text/csv; charset=utf-8"));
  EXPECT_FALSE(compressible_type("text/event-stream"));
  EXPECT_FALSE(compressible_type("image/png"));
  EXPECT_FALSE(compressible_type("application/octet-stream"));
}

}  // namespace
}  // namespace tendora
