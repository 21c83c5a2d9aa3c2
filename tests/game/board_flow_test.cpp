// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board on the real scenes: every tile of every language shows its picture in the
// letter box and says its name, keys do the same, and the board goes home when asked or when
// nobody touches it. The board stores nothing.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "characters/avatar.h"
#include "content/song_catalog.h"
#include "engine/draw_list.h"
#include "game/board_content.h"
#include "game/manager_board.h"
#include "game_fixture.h"
#include "support/asset_copy.h"

namespace {

namespace fs = std::filesystem;

// Both sceneBoard and sceneGame hold the letter box under these same paths, so the board tests and
// the main-screen tests share them. A tile is reached by adding "/" and its token to LETTERS or
// NUMBERS, as in "/Canvas/Tiles/Letters/CH".
constexpr const char* BOX = "/Canvas/LetterBoxWood";
constexpr const char* BOARD_LETTER = "/Canvas/LetterBoxWood/Letter";
constexpr const char* NAME = "/AudioName";
constexpr const char* LETTERS = "/Canvas/Tiles/Letters";
constexpr const char* NUMBERS = "/Canvas/Tiles/Numbers";

// The box takes these in the order red, green, blue and then starts over. They go through
// engine::toColor because the tests compare them with the box's own colour by EXPECT_EQ, with no
// tolerance.
const engine::Color kRed = engine::toColor({228, 0, 28, 255});
const engine::Color kGreen = engine::toColor({82, 148, 38, 255});
const engine::Color kBlue = engine::toColor({23, 121, 222, 255});

// root_ is the asset folder the next engine is made from. A test that wants files missing must
// call copyOfAssets and remove them before openBoard or menu, since those hand root_ to
// makeEngine.
class BoardTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // root_ has to be set before withEveryName, which may copy the folder root_ names and then
    // point it at the copy.
    root_ = SINGALONG_ASSETS_DIR;
    withEveryName();
  }

  // The game's assets, in a copy of the test's own where a name clip the catalog lists is not
  // there yet: each missing one is a short beep, so every tile has a clip to play.
  void withEveryName() {
    const fs::path real = SINGALONG_ASSETS_DIR;
    SongCatalog catalog;
    std::string error;
    std::ifstream file(real / SongCatalog::FILE);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(SongCatalog::parse(text, catalog, error)) << error;
    std::vector<std::string> missing;
    for (const SongCatalog::Language& lang : catalog.languages()) {
      // Tiles are asked for with the language's stored number, the same number the settings keep.
      // A tile's clip is a path without its ending, so ".ogg" is added to look for the file.
      const BoardContent board = boardContent(catalog, lang.stored);
      for (const auto* side : {&board.letters, &board.numbers}) {
        for (const NameTile& t : *side) {
          if (!fs::exists(real / (t.clip + ".ogg"))) missing.push_back(t.clip);
        }
      }
    }
    // With no clip missing, root_ stays on the real assets and no copy is made.
    if (missing.empty()) return;
    const AssetCopy& copy = copyOfAssets("assets");
    for (const std::string& clip : missing)
      copy.put(fs::path(SINGALONG_TEST_DATA_DIR) / "sounds" / "beep.ogg", clip + ".ogg");
  }

  // A copy of the assets in use, of the test's own and removed with it, which the game then
  // plays from.
  const AssetCopy& copyOfAssets(const std::string& purpose) {
    // The copy is made from root_ before root_ moves to it, so copies build on one another: a
    // test's "partial" copy still holds the beeps that withEveryName put into "assets". The vector
    // holds pointers, so a reference returned earlier stays good when another copy is added.
    copies_.push_back(std::make_unique<AssetCopy>("board_" + purpose, root_));
    root_ = copies_.back()->str();
    return *copies_.back();
  }

  // `on_platform` sets up the engine's platform before the board loads (files still coming).
  void openBoard(int lang, int content = 0, const std::function<void(FixturePlatform&)>& on_platform = {}) {
    // The order matters: the engine brings the platform that on_platform changes, and the language
    // and content must be stored before the scene loads and builds its side and tiles from them.
    // The record of writes is emptied last, so that a test expecting no writes does not see the
    // ones made here.
    makeEngine(root_);
    if (on_platform) on_platform(*fixture_platform);
    storeAsThisVersion(lang, 0);
    engine::settings().setInt(ManagerGame::KEY_CONTENT, content);
    seen.writes.clear();
    ASSERT_TRUE(engine->loadSceneNow("sceneBoard"));
    frames(3);
  }
  ManagerBoard& board() { return component<ManagerBoard>("/ManagerBoard"); }
  std::vector<std::string> tileNames(const char* side) {
    std::vector<std::string> out;
    for (const engine::Object* o : at(side).children()) out.push_back(o->name());
    return out;
  }
  // What the latest touch or key showed and said.
  std::string shownPicture() {
    // The record keeps its history, so this is the last picture put in the box even if the box has
    // been hidden since. Tests that care whether it can be seen check the box or the letter object
    // as well.
    const std::vector<Seen::Sprite> s = seen.spritesOn(BOARD_LETTER);
    return s.empty() ? std::string() : s.back().sprite;
  }
  std::string saidClip() {
    // Searches from the newest event back and passes over other objects and actions. The result is
    // empty when no name was played, and also when the latest play on the name source carried an
    // empty clip.
    for (auto a = seen.audio.rbegin(); a != seen.audio.rend(); ++a) {
      if (a->object == NAME && a->action == "play") return a->clip;
    }
    return {};
  }
  engine::Color boxColor() { return component<engine::Image>("/Canvas/LetterBoxWood/LetterBox").color; }
  // The frame after the key lets the game handle it, so the caller can check the outcome at once.
  void type(char32_t c) {
    engine->input().keyTyped(c);
    engine->frame();
  }
  std::string root_;
  std::vector<std::unique_ptr<AssetCopy>> copies_;
};

// One row of the language tests: the stored number opens the board, the code names the folder in
// "sounds/names/en/A" and the test itself, and the letters are the tiles expected, in order.
// PrintTo makes a failure show the code instead of raw bytes.
struct LanguageCase {
  int stored;
  const char* code;
  std::vector<std::string> letters;
  friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.code; }
};

std::vector<std::string> alphabet() {
  std::vector<std::string> out;
  for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
  return out;
}

std::vector<std::string> spanishAlphabet() {
  std::vector<std::string> out;
  // Each two-letter sign follows its single letter, which gives 26 + 4 = 30 tiles. NN is the token
  // for the letter ñ, as the key tests show.
  for (const std::string& l : alphabet()) {
    out.push_back(l);
    if (l == "C") out.push_back("CH");
    if (l == "L") out.push_back("LL");
    if (l == "N") out.push_back("NN");
    if (l == "R") out.push_back("RR");
  }
  return out;
}

class EveryLanguageBoardTest : public BoardTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(EveryLanguageBoardTest, EveryTileShowsItsPictureInTheBoxColourCycleAndSaysItsName) {
  const LanguageCase& lang = GetParam();
  openBoard(lang.stored);
  ASSERT_EQ(board().currentState(), ManagerBoard::STATE_PLAY);
  EXPECT_FALSE(at(BOX).activeSelf()) << "the box waits for a touch";
  EXPECT_TRUE(at(LETTERS).activeSelf());
  EXPECT_FALSE(at(NUMBERS).activeSelf());
  EXPECT_EQ(tileNames(LETTERS), lang.letters) << "the alphabet as its song sings it";

  // The count runs on across both sides, so changing sides must not restart the colours. In
  // English the 26 letters use counts 0 to 25 and the number 1 gets 26 % 3 = 2, blue; in Spanish
  // 30 letters come first, so it gets 30 % 3 = 0, red.
  const engine::Color cycle[] = {kRed, kGreen, kBlue};
  int shown = 0;
  const auto touchEvery = [&](const char* side, const std::string& folder) {
    for (const std::string& token : tileNames(side)) {
      tap(std::string(side) + "/" + token);
      EXPECT_TRUE(at(BOX).activeInHierarchy()) << token;
      EXPECT_EQ(shownPicture(), "images/" + folder + "/" + token);
      EXPECT_EQ(saidClip(), std::string("sounds/names/") + lang.code + "/" + token);
      EXPECT_EQ(boxColor(), cycle[shown % 3]) << token;
      ++shown;
    }
  };
  touchEvery(LETTERS, "letters");

  tap("/Canvas/ButtonNumbers");
  EXPECT_FALSE(at(LETTERS).activeSelf());
  EXPECT_TRUE(at(NUMBERS).activeSelf());
  EXPECT_FALSE(at("/Canvas/ButtonNumbers").activeSelf()) << "the way back to the letters shows instead";
  EXPECT_TRUE(at("/Canvas/ButtonLetters").activeSelf());
  EXPECT_THAT(tileNames(NUMBERS), ::testing::ElementsAre("1", "2", "3", "4", "5", "6", "7", "8", "9", "10"));
  touchEvery(NUMBERS, "numbers");

  tap("/Canvas/ButtonLetters");
  EXPECT_TRUE(at(LETTERS).activeSelf());
  EXPECT_TRUE(seen.writes.empty()) << "the board stores nothing";
  // The whole visit to both sides happens within one scene load; switching sides only shows and
  // hides tiles.
  EXPECT_EQ(seen.scenes, std::vector<std::string>{"sceneBoard"});
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguageBoardTest,
                         ::testing::Values(LanguageCase{0, "en", alphabet()},
                                           LanguageCase{1, "es", spanishAlphabet()},
                                           LanguageCase{2, "de", alphabet()}),
                         [](const ::testing::TestParamInfo<LanguageCase>& c) {
                           return std::string(c.param.code);
                         });

TEST_F(BoardTest, OpenedBeforeAnyLanguageIsStoredItShowsTheDevicesAndStoresNothing) {
  // This test does not use openBoard, because that would store a language first. The device
  // language is set before the engine is made, and the region in "es-MX" must not keep it from
  // matching Spanish.
  device_language = "es-MX";
  makeEngine(root_);
  ASSERT_TRUE(engine->loadSceneNow("sceneBoard"));
  frames(3);
  EXPECT_EQ(tileNames(LETTERS), spanishAlphabet());
  EXPECT_TRUE(seen.writes.empty());
}

TEST_F(BoardTest, TheSideOfTheLastSongComesFirst) {
  openBoard(0, ManagerGame::CONTENT_123);
  EXPECT_EQ(board().currentSide(), ManagerBoard::SIDE_NUMBERS);
  EXPECT_TRUE(at(NUMBERS).activeSelf());
  EXPECT_TRUE(at("/Canvas/ButtonLetters").activeSelf());
}

TEST_F(BoardTest, ATouchMakesTheCharactersJumpAMomentThenRockAgain) {
  openBoard(0);
  const engine::Object& bixo = at("/Canvas/BixoGroup/Bixo");
  const float rest_y = 0.0f;
  // Returns the greatest height above rest reached in n frames. The start value lies far below any
  // real position, so the first frame always replaces it, even when the character is under its
  // rest height.
  auto highest = [&](int n) {
    float most = -1e9f;
    for (int i = 0; i < n; ++i) {
      engine->frame();
      most = std::max(most, bixo.rect()->anchored_position.y - rest_y);
    }
    return most;
  };
  EXPECT_LE(highest(60), 5.01f) << "at rest the characters only sway";
  tap(std::string(LETTERS) + "/B");
  // At 60 frames a second the hop must pass 30 within 40 frames of the tap. After 30 more frames,
  // a little over a second in all, the two seconds that follow must stay within the sway of 5
  // again.
  EXPECT_GT(highest(40), 30.0f) << "they hop";
  frames(30);
  EXPECT_LE(highest(120), 5.01f) << "a moment later they sway again";
  tap("/Canvas/BixoGroup/Bixo");
  EXPECT_NE(seen.firstAudio("/Canvas/BixoGroup/Bixo", "play"), nullptr)
      << "a tapped character answers, as on the main screen";
  // The picture is still B from the tile tapped before, so the character's tap has put nothing new
  // in the box.
  EXPECT_EQ(shownPicture(), "images/letters/B") << "and shows no letter";
}

TEST_F(BoardTest, KeysShowAndSayTheirLetterOrNumberAndKeysTheLanguageLacksDoNothing) {
  struct KeyCase {
    int lang;
    char32_t key;
    const char* picture;  // empty: nothing happens
    const char* clip;
  };
  // The rows cover lower and upper case, the key 0 standing for the tile 10, and ñ in both cases
  // finding NN in Spanish. The same ñ does nothing in English, and ä and ß do nothing even in
  // German, whose board has the plain 26 letters.
  const KeyCase cases[] = {
      {0, U'a', "images/letters/A", "sounds/names/en/A"},
      {0, U'Q', "images/letters/Q", "sounds/names/en/Q"},
      {0, U'7', "images/numbers/7", "sounds/names/en/7"},
      {0, U'0', "images/numbers/10", "sounds/names/en/10"},
      {1, U'\u00F1', "images/letters/NN", "sounds/names/es/NN"},
      {1, U'\u00D1', "images/letters/NN", "sounds/names/es/NN"},
      {2, U'z', "images/letters/Z", "sounds/names/de/Z"},
      {0, U'\u00F1', "", ""},
      {2, U'\u00E4', "", ""},
      {2, U'\u00DF', "", ""},
      {0, U'?', "", ""},
      {0, U' ', "", ""},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(std::string("key U+") + std::to_string(static_cast<unsigned>(k.key)) + " in language " +
                 std::to_string(k.lang));
    // The record must be emptied for each row: shownPicture and saidClip look back through it, so
    // a key that does nothing would otherwise report the row before.
    seen = Seen{};
    openBoard(k.lang);
    type(k.key);
    EXPECT_EQ(shownPicture(), k.picture);
    EXPECT_EQ(saidClip(), k.clip);
    EXPECT_EQ(at(BOX).activeSelf(), *k.picture != '\0');
    EXPECT_TRUE(seen.writes.empty()) << "keys never change settings";
    engine.reset();
  }
}

TEST_F(BoardTest, TheHomeButtonGoesBackToTheMainScreenWithTheSettingsAndPlayCountAsTheyWere) {
  openBoard(1);
  // The play count is set after the board opens and the write record is emptied again, so any
  // write seen later comes from the tap, the way home or the main screen.
  engine::settings().setInt(ManagerGame::KEY_PLAYNUM, 7);
  seen.writes.clear();
  tap(std::string(LETTERS) + "/CH");
  tap("/Canvas/ButtonHome");
  frames(2);
  ASSERT_EQ(engine->scene().name(), "sceneGame");
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_PLAYNUM), 7);
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), 1);
  EXPECT_TRUE(seen.writes.empty());
  ASSERT_TRUE(runUntil([&] { return game().inMenu(); }, 2.0)) << "the menu comes up";
}

TEST_F(BoardTest, AMinuteWithoutATouchOrAKeyGoesBackToTheMainScreenByItself) {
  openBoard(0);
  // The waits are 50, 50 and 59 seconds, about 159 in all, yet no gap reaches a minute because the
  // tap and the key each restart it. Two more seconds make the last gap 61, and the board leaves.
  frames(50 * 60);  // 50 s
  tap(std::string(LETTERS) + "/K");
  frames(50 * 60);
  type(U'k');
  frames(59 * 60);
  EXPECT_EQ(engine->scene().name(), "sceneBoard") << "each touch and key starts the minute again";
  frames(2 * 60);
  EXPECT_EQ(engine->scene().name(), "sceneGame");
  EXPECT_EQ(seen.scenes, (std::vector<std::string>{"sceneBoard", "sceneGame"})) << "never connect-the-dots";
}

TEST_F(BoardTest, ABoardWhosePicturesCannotBeLoadedGoesBackToTheMainScreen) {
  // As in a browser offline when the board first opens: its pictures do not arrive.
  const AssetCopy& bare = copyOfAssets("bare");
  // Both folders go, because one loaded picture would be enough to keep the board open, as the
  // test with only some pictures missing shows.
  bare.remove("images/letters");
  bare.remove("images/numbers");
  openBoard(0);
  frames(2);
  EXPECT_EQ(engine->scene().name(), "sceneGame");
  EXPECT_THAT(lines(),
              ::testing::Contains("board: none of its pictures could be loaded; back to the main screen"));
}

TEST_F(BoardTest, ALetterWhosePictureCannotBeLoadedHasNoTileAndItsKeyDoesNothing) {
  // As in a browser whose connection broke while the board's files came: some are missing.
  const AssetCopy& partial = copyOfAssets("partial");
  partial.remove("images/letters/Q.png");
  partial.remove("images/numbers/3.png");
  openBoard(0);
  ASSERT_EQ(board().currentState(), ManagerBoard::STATE_PLAY);
  std::vector<std::string> letters = alphabet();
  std::erase(letters, "Q");
  EXPECT_EQ(tileNames(LETTERS), letters) << "no blank tile";
  EXPECT_THAT(tileNames(NUMBERS), ::testing::ElementsAre("1", "2", "4", "5", "6", "7", "8", "9", "10"));

  // Neither key may open the box, and as nothing was touched before them, an empty saidClip proves
  // that no name was played either.
  type(U'q');
  type(U'3');
  EXPECT_FALSE(at(BOX).activeSelf()) << "no empty box";
  EXPECT_EQ(saidClip(), "");
  type(U'r');
  EXPECT_EQ(shownPicture(), "images/letters/R");
  EXPECT_EQ(saidClip(), "sounds/names/en/R");
  tap("/Canvas/ButtonNumbers");
  // With 3 gone, the tile 4 is the third on its side. Pairing tiles with names by position in the
  // full list would make it speak as 3, which this and the clip check below would catch.
  tap(std::string(NUMBERS) + "/4");
  EXPECT_EQ(shownPicture(), "images/numbers/4") << "the tiles after a missing one say their own names";
  EXPECT_EQ(saidClip(), "sounds/names/en/4");
}

// One name clip missing from the assets costs only that name: the game starts and says which,
// the tile is there and shows its letter, silent, and the songs play.
TEST_F(BoardTest, ANameClipThatIsNotThereLeavesItsTileSilentAndTheGameWhole) {
  const AssetCopy& partial = copyOfAssets("no_k");
  partial.remove("sounds/names/en/K.ogg");
  openBoard(0);
  EXPECT_THAT(lines(), ::testing::Contains(::testing::HasSubstr(
                           "the clip \"names/en/K\" is missing; those names stay silent")));
  EXPECT_EQ(tileNames(LETTERS), alphabet());
  type(U'j');
  EXPECT_EQ(saidClip(), "sounds/names/en/J");
  type(U'k');
  EXPECT_EQ(shownPicture(), "images/letters/K");
  // J's play is still in the record, so an empty result here needs a later play whose clip is
  // empty. If K left no play event at all, saidClip would still return J.
  EXPECT_EQ(saidClip(), "") << "K says nothing";
  tap("/Canvas/ButtonHome");
  frames(2);
  ASSERT_EQ(engine->scene().name(), "sceneGame");
  ASSERT_TRUE(runUntil([&] { return menuReady(); }, 5.0));
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return song().isPlaying(); }, 2.0));
}

// However many pictures of the board are missing, they are said in one line with their count
// (a board of ten thousand missing pictures once printed a line for each).
TEST_F(BoardTest, ManyMissingPicturesAreSaidInOneLineWithTheirCount) {
  const AssetCopy& partial = copyOfAssets("many_missing");
  for (const char* letter : {"B", "C", "D", "E", "F"})
    partial.remove(std::string("images/letters/") + letter + ".png");
  partial.remove("images/numbers/7.png");
  openBoard(0);
  ASSERT_EQ(board().currentState(), ManagerBoard::STATE_PLAY);
  const std::vector<std::string> all = lines();
  // Counts log lines that name either picture folder, so letters and numbers must share the one
  // line. Six pictures are gone: the line names the first, B, and counts the other 5, and 26 - 5
  // leaves 21 letter tiles.
  const auto about = std::count_if(all.begin(), all.end(), [](const std::string& l) {
    return l.find("images/letters/") != std::string::npos || l.find("images/numbers/") != std::string::npos;
  });
  EXPECT_EQ(about, 1) << ::testing::PrintToString(all);
  EXPECT_THAT(all, ::testing::Contains(::testing::AllOf(
                       ::testing::HasSubstr("board: resources: cannot load the sprite \"images/letters/B\""),
                       ::testing::HasSubstr("(and 5 more pictures); their tiles are left out"))));
  EXPECT_EQ(tileNames(LETTERS).size(), 21u);
}

// In the browser a name clip may come slowly (or never): its tile is there and takes touches at
// once, silent, and says its name from the moment the clip has come.
TEST_F(BoardTest, ATileWhoseNameHasNotComeIsShownAndTouchableAtOnce) {
  // The platform's answer reads this flag by reference, so setting it later makes the clip arrive
  // while the board is already open. Every other file is reported as here from the start.
  bool k_here = false;
  openBoard(0, 0, [&](FixturePlatform& p) {
    p.file_files = [&](const std::string& path) {
      return k_here || path.find("sounds/names/en/K.ogg") == std::string::npos ? engine::Availability::Here
                                                                               : engine::Availability::Coming;
    };
  });
  ASSERT_EQ(board().currentState(), ManagerBoard::STATE_PLAY) << "the board does not wait for a name";
  EXPECT_EQ(tileNames(LETTERS), alphabet());
  tap(std::string(LETTERS) + "/K");
  EXPECT_EQ(shownPicture(), "images/letters/K");
  // K is the first tile tapped, so no earlier name can be in the record.
  EXPECT_EQ(saidClip(), "") << "K's name is still on its way";
  tap(std::string(LETTERS) + "/J");
  EXPECT_EQ(saidClip(), "sounds/names/en/J");
  k_here = true;
  frames(2);
  tap(std::string(LETTERS) + "/K");
  EXPECT_EQ(saidClip(), "sounds/names/en/K") << "K speaks once its name has come";
}

// The main screen: the board's button in the menu, keys in the menu.
class MainScreenBoardTest : public BoardTest {
 protected:
  // Does for the main screen what openBoard does for the board: the language is stored before the
  // scene starts, and the writes made on the way are cleared.
  void menu(int lang) {
    makeEngine(root_);
    storeAsThisVersion(lang, 0);
    startAtMenu();
    seen.writes.clear();
  }
};

TEST_F(MainScreenBoardTest, TheBoardButtonShowsWithTheSettingsAndOpensTheBoardFromTheMenuOnly) {
  menu(2);
  EXPECT_TRUE(at("/Canvas/ButtonBoard").activeSelf());
  engine::settings().setInt(ManagerGame::KEY_PLAYNUM, 4);
  seen.writes.clear();
  tap("/Canvas/ButtonBoard");
  frames(30);  // a new screen takes no presses in its first moment from the finger that opened it
  ASSERT_EQ(engine->scene().name(), "sceneBoard");
  EXPECT_EQ(tileNames(LETTERS).size(), 26u) << "German";
  tap("/Canvas/ButtonHome");
  frames(2);
  ASSERT_EQ(engine->scene().name(), "sceneGame");
  ASSERT_TRUE(runUntil([&] { return menuReady(); }, 5.0));
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_PLAYNUM), 4);
  EXPECT_TRUE(seen.writes.empty());

  tap("/Canvas/ButtonPlay123");
  ASSERT_TRUE(runUntil([&] { return song().isPlaying(); }, 1.0)) << "the songs play as before";
  EXPECT_FALSE(at("/Canvas/ButtonBoard").activeSelf()) << "hidden with the settings during a song";
  // The hidden button cannot be tapped, so the method is called directly to show that the refusal
  // lies in the game itself and not just in hiding the button.
  game().openBoard();  // as if something pressed it
  frames(2);
  EXPECT_EQ(engine->scene().name(), "sceneGame") << "a song is never cut short";
  EXPECT_EQ(seen.scenes, (std::vector<std::string>{"sceneGame", "sceneBoard", "sceneGame"}));
}

// A port that fetches the board's files when it is first opened (the browser): without them the
// main screen stays as it was, and a board still on its way never opens by itself over a song.
TEST_F(MainScreenBoardTest, ABoardWhoseFilesDoNotComeLeavesTheMenuAsItWasAndNeverOpensLater) {
  menu(2);
  // Captured by reference below, so the test can change the answer midway: first the files cannot
  // be had, then they are on their way, then they are here. Other scenes' files are always here.
  engine::Availability board_files = engine::Availability::Unavailable;
  fixture_platform->group_files = [&](const std::string& group) {
    return group == "sceneBoard" ? board_files : engine::Availability::Here;
  };
  tap("/Canvas/ButtonBoard");
  frames(30);
  EXPECT_EQ(engine->scene().name(), "sceneGame");
  EXPECT_EQ(game().currentState(), 2) << "the menu";
  EXPECT_THAT(lines(), ::testing::Contains(::testing::HasSubstr("\"sceneBoard\" cannot be fetched now")));
  type(U'k');
  EXPECT_EQ(shownPicture(), "images/letters/K") << "keys work again";

  board_files = engine::Availability::Coming;
  tap("/Canvas/ButtonBoard");
  frames(2);
  tap("/Canvas/ButtonPlayAbc");  // a press while the board is on its way
  ASSERT_TRUE(runUntil([&] { return song().isPlaying(); }, 2.0));
  // The files arrive after the song has begun, and 300 frames give a board request still pending
  // five seconds to act. The press on the play button must therefore have put an end to it.
  board_files = engine::Availability::Here;
  frames(300);
  EXPECT_EQ(engine->scene().name(), "sceneGame") << "the song is not cut short";
  EXPECT_TRUE(song().isPlaying());
  EXPECT_EQ(seen.scenes, (std::vector<std::string>{"sceneGame"}));
}

TEST_F(MainScreenBoardTest, KeysInTheMenuShowAndSayTheirLetterOrNumberAndNothingDuringASong) {
  menu(1);
  EXPECT_FALSE(at(BOX).activeSelf());
  type(U'\u00F1');
  EXPECT_TRUE(at(BOX).activeInHierarchy());
  EXPECT_EQ(shownPicture(), "images/letters/NN");
  EXPECT_EQ(saidClip(), "sounds/names/es/NN");
  EXPECT_EQ(boxColor(), kRed);
  type(U'0');
  EXPECT_EQ(shownPicture(), "images/numbers/10");
  EXPECT_EQ(saidClip(), "sounds/names/es/10");
  EXPECT_EQ(boxColor(), kGreen);
  type(U'\u00E4');  // a key Spanish lacks
  EXPECT_EQ(shownPicture(), "images/numbers/10");
  EXPECT_TRUE(seen.writes.empty()) << "keys never change settings";

  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return song().isPlaying(); }, 1.0));
  EXPECT_FALSE(at(BOX).activeSelf()) << "the song starts with the box put away, as always";
  // Counts are compared because the record only grows: a repeated picture would look the same by
  // name but would still raise the count.
  const std::size_t sprites = seen.spritesOn(BOARD_LETTER).size();
  const std::string said = saidClip();
  // One second into the song is well before its first letter at 9.61 s, so a sprite added while
  // the keys are typed could only come from the keys.
  frames(60);
  for (char32_t c : {U'a', U'7', U'b'}) type(c);
  EXPECT_EQ(seen.spritesOn(BOARD_LETTER).size(), sprites) << "keys do nothing during a song";
  EXPECT_EQ(saidClip(), said);
  EXPECT_FALSE(at(BOX).activeSelf());
  // The song's first letter comes at its time in the first colour of the cycle.
  ASSERT_TRUE(runUntil([&] { return seen.spritesOn(BOARD_LETTER).size() > sprites; }, 15.0));
  EXPECT_EQ(seen.spritesOn(BOARD_LETTER).back().sprite, "images/letters/A");
  // Two keys had already taken red and green, so red here shows that the song starts the cycle
  // afresh instead of going on to blue.
  EXPECT_EQ(seen.spritesOn(BOARD_LETTER).back().box, kRed);
  // The tolerance of 0.05 s is three frames at 60 a second.
  EXPECT_NEAR(seen.spritesOn(BOARD_LETTER).back().song_time, 9.61f, 0.05f);
}

TEST_F(MainScreenBoardTest, AKeyWhosePictureCannotBeLoadedShowsNoEmptyBox) {
  const AssetCopy& partial = copyOfAssets("no_q");
  partial.remove("images/letters/Q.png");
  menu(0);
  type(U'q');
  frames(2);
  EXPECT_FALSE(at(BOX).activeSelf()) << "no empty box";
  type(U'r');
  EXPECT_EQ(shownPicture(), "images/letters/R");
  // The failed Q must not use up a colour; if it did, R would be green.
  EXPECT_EQ(boxColor(), kRed) << "the colour cycle starts with the first letter shown";
}

TEST(BoardContentTest, KeysFindTheirTileByLetterOrDigit) {
  BoardContent board;
  for (const char* t : {"A", "B", "CH", "NN", "Z"})
    board.letters.push_back({t, std::string("images/letters/") + t, ""});
  for (const char* t : {"1", "9", "10"}) board.numbers.push_back({t, std::string("images/numbers/") + t, ""});
  // Tokens must match whole: the key c finds nothing although CH is on the board. The key 0 finds
  // "10", ñ in either case finds "NN", and a key without a tile, or the value 0, gives a null
  // pointer.
  const std::pair<char32_t, const char*> cases[] = {
      {U'a', "A"},  {U'A', "A"},     {U'z', "Z"},     {U'\u00F1', "NN"},    {U'\u00D1', "NN"}, {U'1', "1"},
      {U'0', "10"}, {U'c', nullptr}, {U'2', nullptr}, {U'\u00FC', nullptr}, {U'-', nullptr},   {0, nullptr},
  };
  for (const auto& [key, token] : cases) {
    const NameTile* t = tileForKey(board, key);
    if (token == nullptr) {
      EXPECT_EQ(t, nullptr) << static_cast<unsigned>(key);
    } else {
      ASSERT_NE(t, nullptr) << static_cast<unsigned>(key);
      EXPECT_EQ(t->token, token);
    }
  }
}

// A language without a board of its own gets the pictures of its songs: at most a hundred tiles,
// letters first, and how many were left out for the board to say.
TEST(BoardContentTest, ABoardMadeFromTheSongsKeepsAtMostAHundredTiles) {
  std::string letters, numbers;
  for (int i = 0; i < 150; ++i)
    letters += std::string(i ? ", " : "") + "[\"images/letters/L" + std::to_string(i) + "\", 1]";
  for (int i = 0; i < 10; ++i)
    numbers += std::string(i ? ", " : "") + "[\"images/numbers/N" + std::to_string(i) + "\", 1]";
  // Slow and fast songs share one table, so each picture is met twice but must count once.
  const std::string song = R"({"clip": "s", "table": "l"})", count = R"({"clip": "s", "table": "n"})";
  const std::string text =
      R"({"default_language": "xx", "tables": {"l": [)" + letters + R"(], "n": [)" + numbers +
      R"(]}, "languages": [{"code": "xx", "stored": 0, "device": [], "button": "b", "songs": {"letters": {"slow": )" +
      song + ", \"fast\": " + song + R"(}, "numbers": {"slow": )" + count + ", \"fast\": " + count + "}}}]}";
  SongCatalog catalog;
  std::string error;
  ASSERT_TRUE(SongCatalog::parse(text, catalog, error)) << error;
  const BoardContent board = boardContent(catalog, 0);
  // Of 150 letters and 10 numbers, 160 pictures in all, the first hundred are kept. Letters come
  // first and fill every place, so the last one is L99, no number gets in, and 50 letters and 10
  // numbers make the 60 left out.
  EXPECT_EQ(board.letters.size(), 100u);
  EXPECT_EQ(board.letters.back().picture, "images/letters/L99");
  EXPECT_TRUE(board.numbers.empty());
  EXPECT_EQ(board.left_out, 60u);
}

}  // namespace

namespace {

// The height and width on the screen of a tile's sign as drawn.
struct SignSize {
  float width = 0.0f;
  float height = 0.0f;
};

class BoardSignTest : public BoardTest {
 protected:
  // Measures what is really drawn: it builds the draw list and takes the first quad that uses the
  // tile's own sprite. The tile must be on the side now showing, or no quad is found, which fails
  // the test and returns a zero size.
  SignSize signOf(const std::string& tile) {
    engine::DrawList list;
    engine::buildDrawList(*engine, list);
    const engine::Sprite* sprite = component<engine::Image>(tile + "/Picture").sprite.get();
    for (const engine::DrawQuad& q : list.quads) {
      if (q.sprite != sprite) continue;
      // Corners 0 and 1 span the width and corners 0 and 3 the height, with y growing upwards, so
      // both differences are positive for an upright sign.
      return {q.corners[1].x - q.corners[0].x, q.corners[0].y - q.corners[3].y};
    }
    ADD_FAILURE() << tile << " shows no sign";
    return {};
  }
};

TEST_F(BoardSignTest, EveryTileShowsItsSignAtOneHeightTwoLetterSignsIncluded) {
  for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1024, 768}, engine::Vec2{844, 390}}) {
    screen_size = size;
    openBoard(1);  // Spanish: CH, LL, NN and RR among the letters
    const std::string letters = LETTERS;
    const SignSize a = signOf(letters + "/A");
    ASSERT_GT(a.height, 0.0f);
    for (const char* token : {"CH", "LL", "RR", "M", "W", "Z"}) {
      const SignSize s = signOf(letters + "/" + token);
      EXPECT_NEAR(s.height, a.height, 0.5f) << token << " at " << size.x << "x" << size.y;
      // The tile's width is in canvas units and the drawn sign's in screen units, so the tile is
      // scaled before they are compared. Only the width is used here.
      const SignSize tile = {at(letters + "/" + token).rect()->rect().width * engine->canvasScale(), 0.0f};
      // The picture itself may reach past the tile: one 100 wide passes on a tile of 70 or more.
      EXPECT_LE(s.width * 0.7f, tile.width) << token << ": the letters themselves stay on the tile";
    }
    EXPECT_GT(signOf(letters + "/CH").width, a.width * 1.5f) << "a two-letter sign is wider, not smaller";
    // The numbers must be showing before signOf can find them in the draw list.
    tap("/Canvas/ButtonNumbers");
    const std::string numbers = NUMBERS;
    EXPECT_NEAR(signOf(numbers + "/10").height, signOf(numbers + "/1").height, 0.5f);
  }
}

TEST_F(BoardTest, SwitchingSidesEmptiesTheBox) {
  openBoard(0);
  tap(std::string(LETTERS) + "/B");
  ASSERT_TRUE(at(BOARD_LETTER).activeInHierarchy());
  tap("/Canvas/ButtonNumbers");
  // The letter's visibility is checked here because shownPicture would still report B from the
  // record after the box was emptied.
  EXPECT_FALSE(at(BOARD_LETTER).activeInHierarchy()) << "the letter does not stay with the numbers";
  tap(std::string(NUMBERS) + "/7");
  EXPECT_TRUE(at(BOARD_LETTER).activeInHierarchy());
  EXPECT_EQ(shownPicture(), "images/numbers/7");
  tap("/Canvas/ButtonLetters");
  EXPECT_FALSE(at(BOARD_LETTER).activeInHierarchy());
  // A key still shows its letter from either side.
  type(U'k');
  EXPECT_TRUE(at(BOARD_LETTER).activeInHierarchy());
  EXPECT_EQ(shownPicture(), "images/letters/K");
}

}  // namespace
