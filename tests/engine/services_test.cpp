// SPDX-License-Identifier: GPL-3.0-or-later
// A run's services: one of each type, found again by type, replaced in place, and gone in the
// reverse of the order they came in, each finding as it goes only those still there.
#include "engine/services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_gone;

struct Loader {
  int value = 0;
};
struct Catalog {
  // Made on top of the loader: it asks for it as it goes.
  engine::Services* services = nullptr;
  ~Catalog() {
    g_gone.push_back(services != nullptr && services->find<Loader>() != nullptr ? "catalog, loader there"
                                                                                : "catalog, no loader");
  }
};
struct Analytics {
  engine::Services* services = nullptr;
  ~Analytics() {
    g_gone.push_back(services != nullptr && services->find<Catalog>() == nullptr
                         ? "analytics, catalog gone"
                         : "analytics, catalog there");
  }
};

TEST(ServicesTest, OneOfEachTypeFoundAgainAndReplacedInPlace) {
  engine::Services a, b;
  EXPECT_EQ(a.find<Loader>(), nullptr);
  Loader& loader = a.get<Loader>();
  loader.value = 7;
  EXPECT_EQ(&a.get<Loader>(), &loader) << "made once";
  EXPECT_EQ(a.find<Catalog>(), nullptr) << "another type is not the loader";
  EXPECT_EQ(b.find<Loader>(), nullptr) << "another run's set is its own";
  b.get<Loader>().value = 3;
  EXPECT_EQ(a.find<Loader>()->value, 7);

  auto replacement = std::make_unique<Loader>();
  replacement->value = 9;
  a.put(std::move(replacement));
  EXPECT_EQ(a.find<Loader>()->value, 9);
  a.clear();
  EXPECT_EQ(a.find<Loader>(), nullptr);
  EXPECT_EQ(a.get<Loader>().value, 0) << "made again, empty, after a clear";
}

TEST(ServicesTest, GoInTheReverseOfTheOrderTheyCameIn) {
  g_gone.clear();
  {
    engine::Services s;
    s.get<Loader>();
    s.get<Catalog>().services = &s;
    s.get<Analytics>().services = &s;
  }
  EXPECT_EQ(g_gone, (std::vector<std::string>{"analytics, catalog there", "catalog, loader there"}));

  // Put in the other order: the catalog goes first and the analytics, going after it, finds it
  // gone.
  g_gone.clear();
  {
    engine::Services s;
    s.get<Analytics>().services = &s;
    s.get<Catalog>().services = &s;
  }
  EXPECT_EQ(g_gone, (std::vector<std::string>{"catalog, no loader", "analytics, catalog gone"}));
}

}  // namespace
