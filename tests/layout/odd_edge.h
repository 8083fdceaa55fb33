#pragma once
// An edge where what the pointer finds departs on purpose from what is drawn,
// with its reason: each layout table's test lists its own as cases of OddEdges.

#include <gtest/gtest.h>

#include <ostream>

namespace trevola::layout {

struct OddEdge {
  const char* name;
  int edge;   // the edge as the pointer finds it
  int drawn;  // the edge as it is drawn
  int offset;
  const char* reason;
};

inline std::ostream& operator<<(std::ostream& out, const OddEdge& e) {
  return out << e.name;
}

class OddEdges : public ::testing::TestWithParam<OddEdge> {};

}  // namespace trevola::layout
