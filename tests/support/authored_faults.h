#pragma once

#include <gtest/gtest.h>

#include "engine/platform/exceptions.h"

// Reads each case's `json` with `read` and expects a FormatException whose message is exactly the
// case's `message`; failures name the case's `name`.
template <class Cases, class Read>
void ExpectAuthoredFaults(const Cases& cases, Read read) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read(c.json);
      ADD_FAILURE() << "read without a fault";
    } catch (const engine::FormatException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}
