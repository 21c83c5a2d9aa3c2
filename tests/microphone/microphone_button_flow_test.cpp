// SPDX-License-Identifier: GPL-3.0-or-later
// A grown-up turns listening on and off with the microphone button, held for a moment: a
// child's tap does nothing, the choice is stored, a refused or missing microphone leaves the
// button off with one line, and the stored choice asks for the microphone at the next start.
#include <gmock/gmock.h>

#include <string>

#include "engine/draw_list.h"
#include "engine/hold_button.h"
#include "engine/microphone.h"
#include "engine/ring_fill.h"
#include "game/game_fixture.h"
#include "game/microphone_button.h"

namespace {

constexpr const char* BUTTON = "/Canvas/ButtonMicrophone";

// A microphone that answers as a test tells it: granted, refused after a moment (a prompt the
// grown-up answers), or missing at once.
class TestMicrophone : public engine::Microphone {
 public:
  enum class Answer { Grant, RefuseLater, Missing };
  Answer answer = Answer::Grant;
  int opened = 0;
  int closed = 0;
  // Mutable, like state_, because the pending prompt moves on inside the const state().
  mutable int frames_asking = 0;

  void open() override {
    ++opened;
    if (answer == Answer::Missing) {
      state_ = engine::MicrophoneState::Missing;
    } else if (answer == Answer::RefuseLater) {
      state_ = engine::MicrophoneState::Asking;
      frames_asking = 0;
    } else {
      state_ = engine::MicrophoneState::Listening;
    }
  }
  void close() override {
    ++closed;
    state_ = engine::MicrophoneState::Off;
  }
  engine::MicrophoneState state() const override {
    // The prompt is answered a few frames after it was shown.
    if (state_ == engine::MicrophoneState::Asking && ++frames_asking > 10)
      state_ = engine::MicrophoneState::Refused;
    return state_;
  }
  std::string problem() const override {
    return state_ == engine::MicrophoneState::Refused ? "the permission was refused" : "no capture device";
  }
  // Gives no samples, so nothing here depends on sound being heard.
  std::size_t read(float*, std::size_t) override { return 0; }

 private:
  mutable engine::MicrophoneState state_ = engine::MicrophoneState::Off;
};

class MicrophoneButtonTest : public GameTest {
 protected:
  TestMicrophone* withMicrophone() {
    makeEngine();
    auto mic = std::make_unique<TestMicrophone>();
    // The platform owns the microphone after the move. This pointer only watches it, so it must
    // not be used once that object is gone.
    TestMicrophone* raw = mic.get();
    fixture_platform->setMicrophone(std::move(mic));
    return raw;
  }
  void menu() { startAtMenu(); }
  void hold(double seconds) {
    // Keeps the highest ring count over all holds of a test. The call is qualified because this
    // one-argument hold hides the other name.
    ring_seen = std::max(ring_seen, SceneDriver::hold(BUTTON, seconds));
    frames(1);
  }
  std::string picture() { return component<engine::Image>(BUTTON).sprite->path; }
  int stored() { return engine::settings().getInt(MicrophoneButton::KEY_LISTEN); }
  std::vector<std::string> micLines() {
    std::vector<std::string> out;
    // rfind from position 0 can only match at the very start, so a line with the prefix further in
    // is not counted.
    for (const std::string& l : lines())
      if (l.rfind("microphone:", 0) == 0) out.push_back(l);
    return out;
  }
  int ring_seen = 0;
};

TEST_F(MicrophoneButtonTest, AHoldTurnsListeningOnAndOffAndATapDoesNothing) {
  TestMicrophone* mic = withMicrophone();
  menu();
  ASSERT_TRUE(at(BUTTON).activeInHierarchy()) << "shown in the menu";
  EXPECT_EQ(picture(), "images/ui/button_microphone_off") << "off by default";
  // Being off by default is not written down: the key stays absent until a choice is made.
  EXPECT_FALSE(engine::settings().hasKey(MicrophoneButton::KEY_LISTEN));

  tap(BUTTON);
  frames(5);
  // The fixed times here need hold_seconds to lie above 1.0 and not above 1.6; a new value outside
  // that range breaks these tests.
  hold(1.0);
  EXPECT_EQ(mic->opened, 0) << "a tap and a short hold do nothing";
  EXPECT_GE(ring_seen, 12) << "the ring filled while held";
  EXPECT_EQ(picture(), "images/ui/button_microphone_off");

  // Takes the time from the button itself, so a hold of exactly the required length must be
  // enough.
  hold(component<engine::HoldButton>(BUTTON).hold_seconds);
  EXPECT_EQ(mic->opened, 1) << "the platform is asked for the microphone";
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(picture(), "images/ui/button_microphone_on");

  hold(1.6);
  EXPECT_EQ(mic->closed, 1) << "held again: off, the microphone let go";
  EXPECT_EQ(stored(), 0);
  EXPECT_EQ(picture(), "images/ui/button_microphone_off");
  EXPECT_TRUE(micLines().empty());

  // During a song the button is away with the settings buttons.
  tap("/Canvas/ButtonPlayAbc");
  frames(30);
  EXPECT_FALSE(at(BUTTON).activeInHierarchy());
}

TEST_F(MicrophoneButtonTest, ARefusedOrMissingMicrophoneLeavesTheButtonOffWithOneLine) {
  struct Row {
    TestMicrophone::Answer answer;
    const char* says;
  };
  for (const Row& r : {Row{TestMicrophone::Answer::RefuseLater, "the permission was refused"},
                       Row{TestMicrophone::Answer::Missing, "no capture device"}}) {
    TestMicrophone* mic = withMicrophone();
    mic->answer = r.answer;
    menu();
    // Drops what the start logged, so that only lines caused by the hold are counted.
    clearLines();
    hold(1.6);
    // Leaves time for the refusal, which comes only after repeated reads of state().
    frames(20);
    // A choice left at 1 would ask for the microphone again at the next start.
    EXPECT_EQ(stored(), 0) << r.says;
    EXPECT_EQ(picture(), "images/ui/button_microphone_off") << r.says;
    // ElementsAre with one matcher wants exactly one line, so silence fails and so does a message
    // repeated every frame.
    EXPECT_THAT(micLines(), ::testing::ElementsAre(::testing::HasSubstr(r.says))) << "one line";
    // The game plays as without it.
    tap("/Canvas/ButtonPlayAbc");
    EXPECT_TRUE(runUntil([&] { return song().isPlaying(); }, 10.0)) << r.says;
    // Ends this row's game; the next row builds its own engine and microphone, and mic is not used
    // past this point.
    engine.reset();
  }
}

TEST_F(MicrophoneButtonTest, APlatformWithoutAMicrophoneSaysSoOnceAndStaysOff) {
  makeEngine();
  menu();
  clearLines();
  hold(1.6);
  EXPECT_EQ(stored(), 0);
  EXPECT_EQ(picture(), "images/ui/button_microphone_off");
  EXPECT_THAT(micLines(), ::testing::ElementsAre(::testing::HasSubstr("has none")));
}

TEST_F(MicrophoneButtonTest, TheStoredChoiceAsksForTheMicrophoneAgainAtTheNextStart) {
  TestMicrophone* mic = withMicrophone();
  storeAsThisVersion(0, 0);
  // Written before menu(), since the start is what reads it; no hold follows, so the one open()
  // comes from the start alone.
  engine::settings().setInt(MicrophoneButton::KEY_LISTEN, 1);
  menu();
  EXPECT_EQ(mic->opened, 1);
  EXPECT_EQ(picture(), "images/ui/button_microphone_on");
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), 0) << "the five settings as they were";
}

TEST_F(MicrophoneButtonTest, TheButtonShowsAChoiceStoredFromElsewhere) {
  // Another tab or window of the game writes the stored choice: the button follows it.
  withMicrophone();
  menu();
  // The button starts off, so 1, 0, 1 makes every step a change and a picture that stays put
  // fails.
  for (const int choice : {1, 0, 1}) {
    engine::settings().setInt(MicrophoneButton::KEY_LISTEN, choice);
    frames(2);
    EXPECT_EQ(picture(), choice == 1 ? "images/ui/button_microphone_on" : "images/ui/button_microphone_off");
  }
}

TEST_F(MicrophoneButtonTest, TheButtonNeverCoversAnotherOnAnyLandscapeScreen) {
  // Landscape screens from 5:4 to 21:9 and two phones.
  const engine::Vec2 screens[] = {{1280, 1024}, {1024, 768}, {1280, 800}, {1280, 720},
                                  {844, 390},   {800, 360},  {2560, 1080}};
  struct Box {
    // Starts inside out, so the first corner sets all four sides.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  };
  const auto boxesOf = [](const engine::DrawList& list, const std::string& sprite) {
    std::vector<Box> out;
    for (const engine::DrawQuad& q : list.quads) {
      if (q.sprite == nullptr || q.sprite->path != sprite) continue;
      Box b;
      for (const engine::Vec2& c : q.corners) {
        b.x0 = std::min(b.x0, c.x);
        b.y0 = std::min(b.y0, c.y);
        b.x1 = std::max(b.x1, c.x);
        b.y1 = std::max(b.y1, c.y);
      }
      out.push_back(b);
    }
    return out;
  };
  menu();
  // Shared by all screens; the check for exactly one microphone box would fail if quads from the
  // screen before were still in it.
  engine::DrawList list;
  for (const engine::Vec2 size : screens) {
    fixture_platform->setScreenSize(size);
    frames(2);
    engine::buildDrawList(*engine, list);
    const std::string name =
        std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    const std::vector<Box> mic = boxesOf(list, "images/ui/button_microphone_off");
    // Must stop the test on failure, because mic[0] is read next.
    ASSERT_EQ(mic.size(), 1u) << name;
    const Box m = mic[0];
    EXPECT_TRUE(m.x0 >= 0.0f && m.y0 >= 0.0f && m.x1 <= size.x && m.y1 <= size.y)
        << name << ": on the screen";
    for (const char* other : {"images/ui/button_abc", "images/ui/button_123", "images/ui/button_speed_slow",
                              "images/ui/button_lang_english", "images/ui/button_board", "images/ui/bells"}) {
      const std::vector<Box> boxes = boxesOf(list, other);
      // Without this, a button that is not drawn would pass, as the loop below would have nothing
      // to compare.
      EXPECT_FALSE(boxes.empty()) << name << ": " << other << " is drawn";
      for (const Box& o : boxes) {
        // Two boxes are apart if one ends before the other begins on either axis. Touching counts
        // as apart: m.x1 = 100 and o.x0 = 100 pass, while o.x0 = 99 needs one of the other three
        // gaps.
        const bool apart = m.x1 <= o.x0 || o.x1 <= m.x0 || m.y1 <= o.y0 || o.y1 <= m.y0;
        EXPECT_TRUE(apart) << name << ": the microphone button and " << other;
      }
    }
  }
}

}  // namespace
