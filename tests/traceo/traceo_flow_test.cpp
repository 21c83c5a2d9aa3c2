// SPDX-License-Identifier: GPL-3.0-or-later
// Flow tests on the real connect-the-dots scene: a finger presses the start marker and drags,
// and the tests check what the child sees and hears.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "traceo_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* FISH_NAME = "Shape3Fish";
constexpr const char* FISH = "/Canvas/Shape3Fish";

// The vector must not be zero, since its length is the divisor.
engine::Vec3 unit(engine::Vec3 v) { return v * (1.0f / engine::length(v)); }

// Compares x and y only; a difference in z goes unnoticed.
void expectNear(engine::Vec3 a, engine::Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

// Adds to the fixture what these tests ask again and again: where a dot is, where the arrow
// points, which phase the child sees and hears, and how many segments finish a shape.
class TraceoFlowTest : public TraceoTest {
 protected:
  // The index counts the shape's children from 0 and has to be in range; it is not the number in a
  // dot's name.
  engine::Vec3 dot(const std::string& shape, int i) {
    return at(shape).children()[static_cast<std::size_t>(i)]->transform().position();
  }

  // Where the arrow's picture points: its local down axis, turned with the arrow.
  engine::Vec3 arrowPointing() {
    // Turning the down axis (0, -1) by a gives (sin a, -cos a): at 90 degrees that is (1, 0), an
    // arrow pointing right.
    const float a = at(ARROW).transform().rotation() * std::numbers::pi_v<float> / 180.0f;
    return {std::sin(a), -std::cos(a), 0.0f};
  }

  // Looks at both halves of each pair, so a change that turns the good side on but leaves the bad
  // side on fails too.
  void expectGoodPhase() {
    EXPECT_TRUE(playing(MUSIC_GOOD));
    EXPECT_FALSE(playing(MUSIC_BAD));
    EXPECT_TRUE(shown(BG_GOOD));
    EXPECT_FALSE(shown(BG_BAD));
    EXPECT_TRUE(shown(FACE_HAPPY));
    EXPECT_FALSE(shown(FACE_SAD));
  }
  void expectBadPhase() {
    EXPECT_FALSE(playing(MUSIC_GOOD));
    EXPECT_TRUE(playing(MUSIC_BAD));
    EXPECT_FALSE(shown(BG_GOOD));
    EXPECT_TRUE(shown(BG_BAD));
    EXPECT_FALSE(shown(FACE_HAPPY));
    EXPECT_TRUE(shown(FACE_SAD));
  }

  // Traces segments until the shape is celebrated; returns how many it took.
  int traceShape() {
    int segments = 0;
    // The limit of 20 ends the loop when no celebration comes; the count returned then shows the
    // failure to the caller.
    while (!shown(CELEBRATION) && segments < 20) {
      traceSegment();
      ++segments;
    }
    return segments;
  }

  // The position is local to the eye, so the sign of x tells which way the friend looks, wherever
  // the friend stands.
  engine::Vec3 pupil() { return at("/CanvasBack/Buddy/EyeLeft/Pupil").transform().localPosition(); }
};

TEST_F(TraceoFlowTest, ASetUpShapeShowsItsMarkersOnTheFirstTwoDotsAndTheGoodPhase) {
  startAt(FISH_NAME);
  EXPECT_THAT(shownShapes(), ElementsAre("Shape3Fish"));
  expectNear(world(START), dot(FISH, 0));
  expectNear(world(END), dot(FISH, 1));
  for (engine::Object* d : at(FISH).children()) {
    // The dots stay active objects, so it is the alpha that tells whether they can be seen.
    EXPECT_EQ(d->getComponent<engine::Image>()->color.a, 0.0f) << "only the markers show where to go";
  }
  EXPECT_TRUE(shown(START));
  EXPECT_TRUE(shown(END));
  ASSERT_TRUE(shown(ARROW));
  expectNear(world(ARROW), (dot(FISH, 0) + dot(FISH, 1)) * 0.5f);
  expectNear(arrowPointing(), unit(dot(FISH, 1) - dot(FISH, 0)), 1e-4f);
  expectGoodPhase();
  EXPECT_FALSE(shown(BG_COMPLETE));
  EXPECT_FALSE(shown(CELEBRATION));
  EXPECT_FALSE(liveLine().enabled);
  EXPECT_EQ(heard.count(MUSIC_GOOD, "play"), 1);
  EXPECT_GT(pupil().x, 0.0f) << "the friend looks toward the start marker";
}

TEST_F(TraceoFlowTest, AReachedSegmentIsFixedFromMarkerToMarkerAndTheMarkersMoveOn) {
  startAt(FISH_NAME);
  // Both positions are kept from before the drag, because the markers move on as soon as the
  // segment is reached.
  const engine::Vec3 s0 = world(START);
  const engine::Vec3 e0 = world(END);
  const engine::Vec3 dir = unit(e0 - s0);

  // Beside the marker, then parallel to the segment: the direction is judged from the press point.
  const engine::Vec3 pressed = s0 + engine::Vec3(0.5f, -0.6f, 0.0f);
  press(pressed);
  EXPECT_EQ(heard.count("/Audio/LineStart", "play"), 1);
  // The start marker hangs under /Canvas while a trace runs and goes back to /CanvasAbove when the
  // segment is done, so the tests look it up by name and not by path.
  EXPECT_EQ(at(START).parent(), &at("/Canvas"));
  ASSERT_TRUE(liveLine().enabled);
  expectNear(liveLine().getPosition(0), pressed);
  dragTo(pressed + dir * 2.5f);
  ASSERT_EQ(liveLine().positionCount(), 2);
  expectNear(liveLine().getPosition(1), pressed + dir * 2.5f);
  expectGoodPhase();
  EXPECT_GT(pupil().x, 0.0f);

  // Off the end marker's centre but still inside its box, whose edge is about 0.75 away on each
  // axis. The fixed line must join the marker centres all the same, not the points the finger
  // touched.
  dragTo(e0 + engine::Vec3(0.6f, 0.5f, 0.0f));
  const auto fixed = fixedLines();
  ASSERT_EQ(fixed.size(), 1u);
  ASSERT_EQ(fixed[0]->positionCount(), 2);
  expectNear(fixed[0]->getPosition(0), s0, 1e-5f);
  expectNear(fixed[0]->getPosition(1), e0, 1e-5f);
  EXPECT_TRUE(fixed[0]->enabled);
  EXPECT_EQ(heard.count("/Audio/LineEnd", "play"), 1);
  EXPECT_FALSE(liveLine().enabled);
  expectNear(world(START), e0);
  expectNear(world(END), dot(FISH, 2));
  EXPECT_EQ(at(START).parent(), &at("/CanvasAbove"));
  expectNear(world(ARROW), (e0 + dot(FISH, 2)) * 0.5f);
  expectNear(arrowPointing(), unit(dot(FISH, 2) - e0), 1e-4f);

  // Still held: nothing more happens until the next press.
  dragTo(dot(FISH, 2));
  lift();
  EXPECT_EQ(fixedLines().size(), 1u);
  expectNear(world(END), dot(FISH, 2));
}

TEST_F(TraceoFlowTest, DraggingTheWrongWayTurnsTheSceneSadUntilTheDirectionIsGoodAgain) {
  startAt(FISH_NAME);
  const engine::Vec3 s0 = world(START);
  const engine::Vec3 dir = unit(world(END) - s0);
  // The segment's direction turned by a quarter turn: (x, y) becomes (-y, x).
  const engine::Vec3 side{-dir.y, dir.x, 0.0f};
  press(s0);

  dragTo(s0 - dir * 0.8f);  // backwards, but still inside the start zone (radius 1)
  expectGoodPhase();
  dragTo(s0 - dir * 3.0f);  // straight back: 180 degrees
  expectBadPhase();
  dragTo(s0 - dir * 0.5f);  // back into the start zone
  expectGoodPhase();
  EXPECT_EQ(heard.count(MUSIC_GOOD, "play"), 2) << "the good music starts again after the bad phase";
  dragTo(s0 + side * 2.0f);  // square to the segment: 90 > 45 degrees
  expectBadPhase();
  dragTo(s0 + (dir * 2.0f + side * 1.0f));  // about 27 degrees off: good
  expectGoodPhase();
  dragTo(s0 + dir * 3.0f);
  expectGoodPhase();
  const int bad_plays = heard.count(MUSIC_BAD, "play");
  dragTo(s0 + dir * 3.1f);
  EXPECT_EQ(heard.count(MUSIC_BAD, "play"), bad_plays);
  // One play at set-up and one after each of the two bad phases make three; the two drags along
  // the segment after that add none.
  EXPECT_EQ(heard.count(MUSIC_GOOD, "play"), 3) << "staying in a phase does not restart its music";
}

TEST_F(TraceoFlowTest, LiftingTheFingerEarlyAbandonsTheTraceAndTheNextPressStartsAfresh) {
  startAt(FISH_NAME);
  const engine::Vec3 s0 = world(START);
  const engine::Vec3 e0 = world(END);
  press(s0);
  dragTo({-1.0f, 6.0f, 0.0f});  // up and to the left of the friend's eyes
  expectBadPhase();
  EXPECT_LT(pupil().x, 0.0f) << "the friend follows the finger";
  lift();

  EXPECT_FALSE(liveLine().enabled);
  expectGoodPhase();
  EXPECT_GT(pupil().x, 0.0f) << "the friend looks back at the start marker";
  EXPECT_TRUE(fixedLines().empty());
  // An abandoned trace leaves the markers on the same segment, so the child tries that one again.
  expectNear(world(START), s0);
  expectNear(world(END), e0);

  const engine::Vec3 pressed = s0 + engine::Vec3(-0.4f, 0.3f, 0.0f);
  press(pressed);
  expectNear(liveLine().getPosition(0), pressed);
  dragTo(e0);
  ASSERT_EQ(fixedLines().size(), 1u);
  // The live line began at the press point, beside the marker, but the fixed one starts at the
  // marker's centre.
  expectNear(fixedLines()[0]->getPosition(0), s0, 1e-5f);
}

TEST_F(TraceoFlowTest, AFingerLiftedInAFrameWithoutATickIsStillNoticed) {
  startAt(FISH_NAME);
  press(world(START));
  dragTo(world(START) + (world(END) - world(START)) * 0.5f);
  ASSERT_TRUE(liveLine().enabled);
  // Frames are 1/60 s and ticks 1/50 s, so about one frame in six has no tick.
  const double tick = engine->time().fixed_delta;
  // Works out how many ticks will be due once the next frame is over and runs that frame while the
  // answer is more than the ticks already done. With 5 ticks done at 0.1 s, the next frame ends at
  // about 0.1167 s, 5.83 ticks in, so no tick is due and the loop stops. The 1e-9 keeps a time
  // that lies exactly on a tick from being rounded down to the one before.
  while (std::floor((engine->time().time + 1.0 / 60.0) / tick + 1e-9) >
         static_cast<double>(engine->time().fixed_count))
    frames(1);
  const auto ticks_before = engine->time().fixed_count;
  engine->input().pointerUp(screenOf(world(START)));
  frames(1);
  // Guards the test's own premise: had a tick run in the release frame, the checks below would
  // prove nothing about a frame without one.
  ASSERT_EQ(engine->time().fixed_count, ticks_before) << "the release frame had no tick";
  // Two frames last 1/30 s, longer than a tick of 1/50 s, so at least one tick follows the
  // release.
  frames(2);
  EXPECT_FALSE(liveLine().enabled) << "the live line does not stay drawn, frozen";
  expectGoodPhase();
}

TEST_F(TraceoFlowTest, APressAndReleaseWithinOneFrameAbandonTheTrace) {
  startAt(FISH_NAME);
  const engine::Vec3 s0 = world(START);
  const engine::Vec3 e0 = world(END);
  // The tap lands and lifts between two frames, so both arrive in the same frame, in frames with
  // and without a fixed tick.
  for (int attempt = 0; attempt < 6; ++attempt) {
    engine->input().pointerDown(screenOf(s0));
    engine->input().pointerUp(screenOf(s0));
    frames(3);  // the press frame, and at least one fixed tick after it
    EXPECT_FALSE(liveLine().enabled) << "attempt " << attempt << ": the live line goes with the finger";
    // An attempt takes 4 or 5 frames in turn, while the pattern of frames and ticks repeats every
    // 6 frames. The taps therefore land at offsets 0, 4, 3, 1, 0 and 4 in that pattern, not always
    // at the same one.
    frames(1 + attempt % 2);
  }
  // A touch straight on the end marker is no drag from the start: nothing is fixed.
  engine->input().pointerDown(screenOf(e0));
  frames(3);
  engine->input().pointerUp(screenOf(e0));
  frames(3);
  EXPECT_TRUE(fixedLines().empty()) << "a segment needs a drag from the start marker";
  expectNear(world(START), s0);
  expectGoodPhase();
}

TEST_F(TraceoFlowTest, TheEndMarkerCountsAsReachedOnlyStrictlyInsideItsBox) {
  startAt(FISH_NAME);
  struct Case {
    float dx, dy;
    bool reached;
  };
  const Case cases[] = {{0.76f, 0.0f, false},  {-0.76f, 0.0f, false}, {0.0f, 0.76f, false},
                        {0.0f, -0.76f, false}, {0.74f, 0.76f, false}, {0.74f, -0.74f, true}};
  for (const Case& c : cases) {
    const engine::Vec3 e = world(END);
    const engine::Vec3 d(c.dx, c.dy, 0.0f);
    press(world(START));
    // Round the marker well away from it, then straight towards it, stopping at the case's point:
    // no part of this way but its end can be in the box.
    dragTo(e + engine::Vec3(4.0f, -4.0f, 0.0f));
    dragTo(e + d * 4.0f);
    dragTo(e + d);
    EXPECT_EQ(fixedLines().size(), c.reached ? 1u : 0u) << c.dx << ", " << c.dy;
    lift();
  }
}

TEST_F(TraceoFlowTest, AClosedOutlineIsCelebratedAndThenTheNextShapeIsSetUp) {
  startAt("Shape1Triangle");
  ASSERT_THAT(shownShapes(), ElementsAre("Shape1Triangle"));
  // The triangle's outline has four dots, so three segments join dots 0 to 3 and a fourth closes
  // it from dot 3 to dot 0.
  for (int i = 0; i < 3; ++i) traceSegment();
  EXPECT_EQ(fixedLines().size(), 3u);
  EXPECT_TRUE(shown(START));
  press(world(START));
  dragTo(world(END));  // the closing segment, back to the first dot
  // The finger is still down here; the celebration must not wait for it to lift.
  ASSERT_TRUE(runUntil([&] { return shown(CELEBRATION); }, 0.1));
  const double celebrated_at = engine->time().time;
  const auto lines4 = fixedLines();
  ASSERT_EQ(lines4.size(), 4u);
  expectNear(lines4[3]->getPosition(0), dot("/Canvas/Shape1Triangle", 3), 1e-5f);
  expectNear(lines4[3]->getPosition(1), dot("/Canvas/Shape1Triangle", 0), 1e-5f);
  EXPECT_FALSE(shown(START));
  EXPECT_FALSE(shown(END));
  EXPECT_FALSE(shown(ARROW));
  EXPECT_TRUE(playing(MUSIC_COMPLETE));
  EXPECT_FALSE(playing(MUSIC_GOOD));
  EXPECT_FALSE(playing(MUSIC_BAD));
  EXPECT_TRUE(shown(BG_COMPLETE));
  EXPECT_FALSE(shown(BG_GOOD));
  EXPECT_FALSE(shown(BG_BAD));
  EXPECT_TRUE(shown(FACE_HAPPY));
  for (const char* p : {"ParticleFinishA", "ParticleFinishB", "ParticleFinishC"}) {
    auto* ps = at(std::string(CELEBRATION) + "/" + p).getComponent<engine::ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << p;
  }
  lift();

  // While it lasts: the friend jumps, the lines flash together in one new colour every 0.2 s.
  const float rest_y = at("/CanvasBack/Buddy").rect()->anchored_position.y;
  float highest = rest_y;
  int changes = 0;
  engine::Color last = lines4[0]->start_color;
  while (shown(CELEBRATION)) {
    frames(1);
    // The frame just run may have ended the celebration and set up the next shape, so the loop
    // leaves before it reads the old lines again.
    if (!shown(CELEBRATION)) break;
    highest = std::max(highest, at("/CanvasBack/Buddy").rect()->anchored_position.y);
    const engine::Color c = lines4[0]->start_color;
    if (!(c == last)) ++changes;
    last = c;
    if (changes == 0) continue;  // the lines keep their own colours until the first change
    for (engine::LineRenderer* l : lines4) {
      EXPECT_EQ(l->start_color, c);
      EXPECT_EQ(l->end_color, c);
    }
    EXPECT_EQ(c.a, 1.0f);
    ASSERT_LT(engine->time().time - celebrated_at, 5.0) << "the celebration ends";
  }
  const double lasted = engine->time().time - celebrated_at;
  EXPECT_GE(lasted, 4.0);
  EXPECT_LT(lasted, 4.1);
  // Four seconds with a change every 0.2 s make about 20 changes; the lower bound leaves some
  // slack.
  EXPECT_GE(changes, 17);
  EXPECT_LE(changes, 20);
  EXPECT_GT(highest - rest_y, 50.0f);

  // The next shape: the old lines are gone, the good phase is back.
  const std::vector<ScenePicture> pictures = scenePictures();
  const auto triangle = std::find_if(pictures.begin(), pictures.end(),
                                     [](const ScenePicture& p) { return p.name == "Shape1Triangle"; });
  // The test needs a picture after the triangle in play order, as it goes on to check that one's
  // set-up.
  ASSERT_TRUE(triangle != pictures.end() && triangle + 1 != pictures.end()) << "a picture after the triangle";
  const std::string next = "/Canvas/" + (triangle + 1)->name;
  EXPECT_THAT(shownShapes(), ElementsAre((triangle + 1)->name));
  frames(1);
  EXPECT_TRUE(fixedLines().empty());
  EXPECT_FALSE(shown(BG_COMPLETE));
  EXPECT_FALSE(playing(MUSIC_COMPLETE));
  EXPECT_FALSE(at(std::string(CELEBRATION) + "/ParticleFinishA").activeSelf());
  expectGoodPhase();
  EXPECT_TRUE(shown(START));
  expectNear(world(START), dot(next, 0));
  expectNear(world(END), dot(next, 1));
  EXPECT_TRUE(shown(ARROW));
}

TEST_F(TraceoFlowTest, AVisitPlaysFromTheRandomShapeToTheLastAndReturnsToTheMainScene) {
  struct Visit {
    int first;
    std::vector<std::string> shapes;
    std::vector<int> segments;
  };
  // The scene's pictures: a visit plays them by name from the first one on, one segment a dot,
  // and shows the arrow for as many as the scene says.
  const std::vector<ScenePicture> pictures = scenePictures();
  ASSERT_GE(pictures.size(), 2u);
  // A visit does not wrap round: with three pictures, starting at 1 plays 1 and 2 and never 0.
  const auto visitFrom = [&](int first) {
    Visit v{first, {}, {}};
    for (std::size_t i = static_cast<std::size_t>(first); i < pictures.size(); ++i) {
      v.shapes.push_back(pictures[i].name);
      v.segments.push_back(pictures[i].dots);
    }
    return v;
  };
  // The shortest visit, the last picture alone, and the longest, all of them.
  const Visit visits[] = {visitFrom(static_cast<int>(pictures.size()) - 1), visitFrom(0)};
  for (const Visit& v : visits) {
    // Assigned in place, so the engine's pointer to the observer stays valid, while sounds and
    // scenes of the visit before are forgotten.
    heard = Heard();
    startAt(v.first);
    std::vector<bool> expected_arrows;
    // Arrows depend on a shape's place in the visit, not in the scene: i is 0 for whichever
    // picture the visit starts with.
    for (std::size_t i = 0; i < v.shapes.size(); ++i)
      expected_arrows.push_back(static_cast<int>(i) < manager().num_shapes_to_show_arrows);
    std::vector<std::string> shapes;
    std::vector<int> segments;
    std::vector<bool> arrows;
    // The bound on the size stops a visit that never returns, after one shape too many, which the
    // comparison below then reports.
    while (engine->scene().name() == "sceneTraceo" && shapes.size() <= pictures.size()) {
      const auto now = shownShapes();
      ASSERT_EQ(now.size(), 1u);
      shapes.push_back(now[0]);
      arrows.push_back(shown(ARROW));
      segments.push_back(traceShape());
      ASSERT_TRUE(
          runUntil([&] { return engine->scene().name() != "sceneTraceo" || !shown(CELEBRATION); }, 5.0));
    }
    EXPECT_EQ(shapes, v.shapes) << "first " << v.first;
    EXPECT_EQ(segments, v.segments) << "first " << v.first;
    EXPECT_EQ(arrows, expected_arrows) << "first " << v.first;
    EXPECT_EQ(engine->scene().name(), "sceneGame");
    EXPECT_EQ(heard.scenes.back(), "sceneGame");
  }
}

TEST_F(TraceoFlowTest, TheHomeButtonReturnsToTheMainScreenAtAnyMoment) {
  // The moments are: just after the start, after a half-drawn segment, and during the last
  // celebration.
  for (int moment = 0; moment < 3; ++moment) {
    heard = Heard();
    startAt(1);
    if (moment == 1) {  // in the middle of a trace
      press(world(START));
      dragTo(world(START) + (world(END) - world(START)) * 0.5f);
      // Lifted before the button is pressed, so the tap on it is a new press.
      lift();
    } else if (moment == 2) {  // during a celebration of the last picture
      startAt(static_cast<int>(scenePictures().size()) - 1);
      traceShape();
      ASSERT_TRUE(shown(CELEBRATION));
    }
    const engine::Vec2 home = engine::Ui::screenPosition(*engine, at("/CanvasHome/ButtonHome"));
    EXPECT_LT(home.x, 640.0f);
    EXPECT_LT(home.y, 360.0f) << "in the top left corner";
    // Down and up fall in separate frames, as in an ordinary tap.
    engine->input().pointerDown(home);
    frames(1);
    engine->input().pointerUp(home);
    frames(2);
    EXPECT_EQ(engine->scene().name(), "sceneGame") << "moment " << moment;
    EXPECT_EQ(heard.scenes.back(), "sceneGame");
    frames(60);  // the finger rests before the next visit, whose first moment takes no presses
  }
}

TEST_F(TraceoFlowTest, SixtySecondsWithoutATouchReturnToTheMainScreen) {
  startAt(1);
  // Forty seconds without a touch must not be enough to leave the scene.
  ASSERT_TRUE(runUntil([&] { return engine->scene().name() != "sceneTraceo"; }, 40.0) == false);
  // A touch starts the minute again.
  press(world(START) + engine::Vec3(3.0f, 0.0f, 0.0f));
  lift();
  // Taken after the lift, whose two frames fit within the tolerance of 0.1 s. Had the touch not
  // counted, the return would come about 20 s from here, since 40 s had already passed, and not
  // 60.
  const double touched = engine->time().time;
  ASSERT_TRUE(runUntil([&] { return engine->scene().name() != "sceneTraceo"; }, 70.0));
  EXPECT_EQ(engine->scene().name(), "sceneGame");
  EXPECT_NEAR(engine->time().time - touched, 60.0, 0.1);
}

TEST_F(TraceoFlowTest, APointerRayThatMissesTheWorldPlaneUsesTheOrigin) {
  startAt(FISH_NAME);
  at("/Main Camera").transform().setLocalPosition({8.0f, 3.5f, 10.0f});  // behind the plane z = 0
  press(world(START));
  ASSERT_TRUE(liveLine().enabled);
  // Both ends lie at the origin, the press point as well as the finger's present place, for
  // neither ray meets the plane in front of the camera.
  expectNear(liveLine().getPosition(0), {0.0f, 0.0f, 0.0f});
  expectNear(liveLine().getPosition(1), {0.0f, 0.0f, 0.0f});
}

}  // namespace
