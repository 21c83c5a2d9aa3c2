// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's presentation on its own, in a scene of two play buttons and nothing else: the
// buttons hide by 1.3 of their own heights and come back, and the parts the scene lacks (the
// settings buttons, rattles, characters and notes) are left out without a fault.
#include "game/menu_presentation.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

class MenuPresentationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    load(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Abc", "rect": {"anchored": [0, 100], "size": [300, 200]}, "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Count", "rect": {"anchored": [0, -100], "size": [300, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
  }
  engine::Button& button(const std::string& name) {
    return *at("/Canvas/" + name).getComponent<engine::Button>();
  }
  float height(const std::string& name) { return slidePosition(button(name)).y; }
};

TEST_F(MenuPresentationTest, ThePlayButtonsHideByOnePointThreeOfTheirHeightsAndComeBack) {
  MenuPresentation menu;
  engine::Button& abc = button("Abc");
  engine::Button& count = button("Count");
  MenuPresentation::Parts parts;
  parts.button_play_abc = abc.handleAs(&abc);
  parts.button_play_123 = count.handleAs(&count);
  menu.attach(abc, parts);
  menu.recordButtonPositions();
  EXPECT_EQ(menu.off_pos_button_play_abc.y, 100.0f + 1.3f * 200.0f);
  EXPECT_EQ(menu.off_pos_button_play_123.y, -100.0f - 1.3f * 100.0f);

  menu.menuShow(false);
  menu.swayAvatars(engine::settings());
  menu.showNotes();
  EXPECT_TRUE(menu.are_notes_active);
  menu.mainButtonsShow(false);
  frames(30);
  EXPECT_EQ(height("Abc"), menu.off_pos_button_play_abc.y);
  EXPECT_EQ(height("Count"), menu.off_pos_button_play_123.y);

  menu.hideNotes();
  EXPECT_FALSE(menu.are_notes_active);
  menu.mainButtonsShow(true);
  frames(30);
  EXPECT_EQ(height("Abc"), 100.0f);
  EXPECT_EQ(height("Count"), -100.0f);
}

}  // namespace
