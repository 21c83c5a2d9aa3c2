// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_game_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "util/kel_mono.h"

namespace {

// root              renderer
// ├─ a              renderer
// │  └─ twin        renderer
// ├─ b (inactive)   renderer
// │  └─ b1          renderer
// └─ twin           no renderer
//    └─ c1          renderer
class KelGameObjectTest : public ::testing::Test {
 protected:
  KelGameObjectTest()
      : a(root.addChild("a")),
        a_twin(a.addChild("twin")),
        b(root.addChild("b")),
        b1(b.addChild("b1")),
        twin(root.addChild("twin")),
        c1(twin.addChild("c1")) {
    // twin is left out on purpose: the alpha test needs an object without a renderer.
    for (engine::Object* o : {&root, &a, &a_twin, &b, &b1, &c1}) {
      o->addComponent<engine::SpriteRenderer>();
    }
    // Gives the tests a subtree that a search of active objects passes over.
    b.setActive(false);
  }

  // Reads the renderer's own flag, whether or not the object is active, so it can tell a disabled
  // renderer from a deactivated object. The object must have a renderer, which rules out twin.
  static bool drawn(const engine::Object& o) { return o.getComponent<engine::SpriteRenderer>()->enabled; }

  // Must stay the first member: members are initialised in declaration order, and the references
  // below are bound to objects added beneath root.
  engine::Object root{"root"};
  engine::Object& a;
  engine::Object& a_twin;
  engine::Object& b;
  engine::Object& b1;
  engine::Object& twin;
  engine::Object& c1;
};

// The order matters: the search for renderers skips inactive objects, so deactivating root first
// would leave its descendants' renderers enabled.
TEST_F(KelGameObjectTest, HidingDisablesActiveRenderersThenDeactivates) {
  KelGameObject::showMe(&root, false);

  EXPECT_FALSE(root.activeSelf());
  for (const engine::Object* o : {&root, &a, &a_twin, &c1}) EXPECT_FALSE(drawn(*o)) << o->name();
  // The inactive subtree is not searched.
  EXPECT_TRUE(drawn(b));
  EXPECT_TRUE(drawn(b1));
  // Only the flag of the object passed in is cleared; the children keep theirs.
  EXPECT_TRUE(a.activeSelf());
}

// Hiding and then showing is not symmetrical: one call to show brings back root alone, and the
// descendants need a second.
TEST_F(KelGameObjectTest, ShowingAnInactiveObjectReenablesOnlyItsOwnRenderer) {
  KelGameObject::showMe(&root, false);
  KelGameObject::showMe(&root, true);

  EXPECT_TRUE(root.activeInHierarchy());
  EXPECT_TRUE(drawn(root));
  // The descendants were searched while the object was still inactive: nothing found.
  for (const engine::Object* o : {&a, &a_twin, &c1}) EXPECT_FALSE(drawn(*o)) << o->name();

  // Once active, showing again reaches the descendants, and activates an inactive child.
  KelGameObject::showMe(&root, true);
  for (const engine::Object* o : {&a, &a_twin, &c1}) EXPECT_TRUE(drawn(*o)) << o->name();
  // The earlier calls skipped b, so its renderer is still enabled. Switching it off first makes
  // the check below prove that showMe switched it on.
  b.getComponent<engine::SpriteRenderer>()->enabled = false;
  KelGameObject::showMe(&b, true);
  EXPECT_TRUE(b.activeInHierarchy());
  EXPECT_TRUE(drawn(b));
}

// Covers a null object, a null component and a handle whose object has been destroyed; each call
// must return without effect or exception.
TEST_F(KelGameObjectTest, MissingObjectsAreIgnored) {
  KelGameObject::showMe(nullptr, false);
  KelMono::showMe(nullptr, false);

  auto gone = std::make_unique<engine::Object>("gone");
  const engine::Handle<engine::Object> handle = gone->handle();
  gone.reset();
  KelGameObject::showMe(handle, false);

  // The counterpart to the dead handle: a live one must really hide its object, so that ignoring
  // every handle would not pass.
  engine::Handle<engine::Object> live = a.handle();
  KelGameObject::showMe(live, false);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_TRUE(root.activeSelf());
}

// The component stands for the object that owns it, so the result is that of hiding a directly:
// its subtree stops drawing while the parent stays as it was.
TEST_F(KelGameObjectTest, MonoShowMeActsOnTheComponentsObject) {
  KelMono::showMe(a.getComponent<engine::SpriteRenderer>(), false);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(drawn(a));
  EXPECT_FALSE(drawn(a_twin));
  EXPECT_TRUE(root.activeSelf());
  EXPECT_TRUE(drawn(root));
}

// The start object itself is tested before its children. Names must match exactly, including case;
// a name that is not found gives null, whereas a null start object throws.
TEST_F(KelGameObjectTest, GetChildSearchesDepthFirstIncludingInactive) {
  EXPECT_EQ(KelGameObject::getChild(&root, "root"), &root);
  // Depth first meets a/twin before the shallower root/twin.
  EXPECT_EQ(KelGameObject::getChild(&root, "twin"), &a_twin);
  EXPECT_EQ(KelGameObject::getChild(&twin, "twin"), &twin);
  EXPECT_EQ(KelGameObject::getChild(&root, "b1"), &b1);
  EXPECT_EQ(KelGameObject::getChild(&root, "c1"), &c1);
  EXPECT_EQ(KelGameObject::getChild(&a, "c1"), nullptr);
  EXPECT_EQ(KelGameObject::getChild(&root, "B1"), nullptr);
  EXPECT_EQ(KelGameObject::getChild(&root, ""), nullptr);
  EXPECT_THROW(KelGameObject::getChild(nullptr, "a"), std::invalid_argument);
}

TEST_F(KelGameObjectTest, SetXparChangesOnlyTheMaterialAlpha) {
  auto* sprite = a.getComponent<engine::SpriteRenderer>();
  sprite->color = {0.2f, 0.4f, 0.6f, 0.9f};
  sprite->material_color = {1.0f, 0.5f, 1.0f, 1.0f};

  KelGameObject::setXpar(&a, 0.25f);

  EXPECT_EQ(sprite->material_color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
  EXPECT_EQ(sprite->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.9f}));
  // twin has a child with a renderer, yet the call throws: descendants are not searched.
  EXPECT_THROW(KelGameObject::setXpar(&twin, 0.5f), std::invalid_argument);
  EXPECT_THROW(KelGameObject::setXpar(nullptr, 0.5f), std::invalid_argument);
}

}  // namespace
