/*
 * Exercises ResourceStore against real files in a temporary assets folder: path lookup,
 * rasterising, the disk cache, worker threads and sprite lifetime. A test typically writes its
 * SVGs first, builds a store over the folder, asks for sprites and then reads their pixels or the
 * store's counters. Several tests build one store after another over the same folder, so that only
 * the cache on disk carries over between them. Counters that depend on work behind the scenes are
 * read after waitIdle. The last test goes through the shared Resources store, which it sets up and
 * shuts down itself.
 */
#include "engine/assets/resources.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/assets/raster.h"
#include "engine/core/log.h"
#include "tests/engine/assets/asset_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The RGBA bytes of one pixel.
std::array<int, 4> pixel(const Image& img, int x, int y) {
  // Rows are packed without padding, four bytes to a pixel: in a picture 100 wide, pixel (50, 50)
  // starts at byte (50 * 100 + 50) * 4 = 20200. The caller must keep x and y inside the stored
  // box, as nothing is checked here.
  const uint8_t* p = img.rgba.data() + (size_t(y) * img.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The message of the ResourceError that `fn` throws, or "" when it throws none.
template <class F>
std::string errorOf(F&& fn) {
  // Only ResourceError is caught, so an exception of another type still fails the test. When
  // nothing is thrown the empty result contains no fragment, and the callers' searches for one
  // fail as they should.
  try {
    fn();
  } catch (const ResourceError& e) {
    return e.what();
  }
  return "";
}

// The files in a folder.
std::set<std::string> files(const fs::path& dir) {
  // Lists one level only, by bare file name. The set is sorted, so begin() is the sole entry when
  // there is just one.
  std::set<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Holds the folder but no store: tests write files before building one, and may need several with
// different options. Stores are locals of the test body, so they are gone before the folder is
// removed.
class ResourcesTest : public ::testing::Test {
 protected:
  ResourceOptions options(float scale = 1.0f) const {
    ResourceOptions o;
    o.root = dir.root();
    o.cacheDir = dir.cache();
    o.rasterScale = scale;
    o.trimRasters = false;  // these tests read whole pictures; trimming has its own test
    return o;
  }
  AssetFolder dir;
};

}  // namespace

TEST_F(ResourcesTest, SpriteByPathHasItsStemNameSizeAndCentrePivot) {
  dir.write("Obj/Ch3_Bg.svg", redCircleSvg(300, 200));
  ResourceStore store(options());
  SpriteRef s = store.sprite("Obj/Ch3_Bg");
  EXPECT_EQ(s->path(), "Obj/Ch3_Bg");
  EXPECT_EQ(s->name(), "Ch3_Bg");
  EXPECT_EQ(s->size(), (Vec2{300, 200}));
  // 300 x 200 reference pixels come out as 3 x 2 world units, which is 100 pixels to the unit.
  EXPECT_EQ(s->worldSize(), (Vec2{3, 2}));
  EXPECT_EQ(s->pivot(), (Vec2{0.5f, 0.5f}));
  // Asking twice must give the same sprite, not a second one with its own raster.
  EXPECT_EQ(store.sprite("Obj/Ch3_Bg"), s);
  EXPECT_EQ(store.resolve("Obj/Ch3_Bg", {".svg"}), dir.resources() / "Obj/Ch3_Bg.svg");
}

TEST_F(ResourcesTest, SvgIsPreferredOverPngAndPngIsReadAsIs) {
  Image img;
  img.width = 3;
  img.height = 2;
  // Six pixels with differing alpha. The third is blue with alpha 0: its colour survives only if
  // the PNG is read without premultiplying.
  img.rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  std::string error;
  fs::create_directories(dir.resources() / "Tools");
  ASSERT_TRUE(raster::writePngAtomically(img, dir.resources() / "Tools/Brush.png", error)) << error;
  // The scale of 0.5 is deliberate: the PNG must still decode to 3 x 2, since the raster scale
  // applies to SVGs alone.
  ResourceStore store(options(0.5f));
  SpriteRef png = store.sprite("Tools/Brush");
  EXPECT_EQ(png->size(), (Vec2{3, 2}));
  auto decoded = png->image();
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->rgba, img.rgba);

  dir.write("Tools/Cream.svg", redCircleSvg(40, 40));
  // Cream now exists both as a 40 x 40 SVG and as a 3 x 2 PNG, so the size alone tells which one
  // was taken.
  fs::copy_file(dir.resources() / "Tools/Brush.png", dir.resources() / "Tools/Cream.png");
  EXPECT_EQ(store.sprite("Tools/Cream")->size(), (Vec2{40, 40}));
}

TEST_F(ResourcesTest, RedCircleRasterisesAtTheRasterScale) {
  dir.write("Obj/Dot.svg", redCircleSvg(100, 100));
  for (float scale : {1.0f, 0.5f, 2.0f}) {
    ResourceStore store(options(scale));
    auto img = store.sprite("Obj/Dot")->image();
    // The sides come to 100, 50 and 200. The circle touches the edges but not the corners, so the
    // centre is solid red and the corners stay transparent at each scale.
    int n = int(100 * scale);
    ASSERT_EQ(img->width, n);
    ASSERT_EQ(img->height, n);
    EXPECT_EQ(pixel(*img, n / 2, n / 2), (std::array<int, 4>{255, 0, 0, 255})) << "scale " << scale;
    EXPECT_EQ(pixel(*img, 0, 0)[3], 0);
    EXPECT_EQ(pixel(*img, n - 1, n - 1)[3], 0);
  }
}

TEST_F(ResourcesTest, PixelsHaveStraightAlpha) {
  dir.write("Obj/Glow.svg", redCircleSvg(50, 50, "0.5"));
  ResourceStore store(options());
  auto p = pixel(*store.sprite("Obj/Glow")->image(), 25, 25);
  EXPECT_EQ(p[0], 255);  // premultiplied pixels would read about 128 here
  EXPECT_EQ(p[1], 0);
  // Half of 255 is 127.5, so either way of rounding is accepted.
  EXPECT_NEAR(p[3], 128, 1);
}

TEST_F(ResourcesTest, SidecarGivesThePivot) {
  dir.write("Makeup/Lipstick.svg", redCircleSvg(20, 60));
  dir.write("Makeup/Lipstick.json", R"({"pivot": [0.25, 1]})");
  ResourceStore store(options());
  // Neither value is the default 0.5, so a sidecar that was ignored would show on both axes.
  EXPECT_EQ(store.sprite("Makeup/Lipstick")->pivot(), (Vec2{0.25f, 1.0f}));
}

TEST_F(ResourcesTest, BadSidecarsAreErrorsNamingTheFile) {
  // Each text is paired with a fragment its message must hold. The cases go from broken JSON
  // through wrong shapes and ranges to a misspelt key, which must be reported rather than passed
  // over.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"pivot\": [0.5,", "not valid JSON"},
      {"[0.5, 0.5]", "expected an object"},
      {"{\"pivot\": [0.5]}", "pivot must be [x, y]"},
      {"{\"pivot\": [\"0\", 1]}", "pivot must be [x, y]"},
      {"{\"pivot\": [1.5, 0]}", "outside 0..1"},
      {"{\"pivto\": [0, 0]}", "unknown entry 'pivto'"},
  };
  dir.write("Obj/Bad.svg", redCircleSvg());
  for (auto& [text, fragment] : cases) {
    auto side = dir.write("Obj/Bad.json", text);
    // The same sidecar is rewritten on each round, so a new store is built to make sure that
    // nothing remembered from the previous text can answer.
    ResourceStore store(options());
    std::string e = errorOf([&] { store.sprite("Obj/Bad"); });
    EXPECT_NE(e.find(side.string()), std::string::npos) << e;
    EXPECT_NE(e.find(fragment), std::string::npos) << text << " -> " << e;
  }
}

TEST_F(ResourcesTest, MissingSpriteNamesThePathAndWhatWasLookedFor) {
  ResourceStore store(options());
  std::string e = errorOf([&] { store.sprite("Obj/Ch9_Nope"); });
  EXPECT_NE(e.find("'Obj/Ch9_Nope'"), std::string::npos) << e;
  // The message lists the candidates in the order they are tried, SVG before PNG.
  EXPECT_NE(e.find("Obj/Ch9_Nope.svg, Obj/Ch9_Nope.png"), std::string::npos) << e;
  EXPECT_NE(e.find(dir.resources().string()), std::string::npos) << e;
  std::string why;
  // With a string to fill, trySprite returns null and hands over the very message that sprite()
  // throws. Without one, as below, it logs that message as an error, so the capture has to be in
  // place before the call.
  EXPECT_EQ(store.trySprite("Obj/Ch9_Nope", &why), nullptr);
  EXPECT_EQ(why, e);
  LogCapture log;
  EXPECT_EQ(store.trySprite("Obj/Ch9_Nope"), nullptr);
  EXPECT_TRUE(log.contains("Obj/Ch9_Nope", LogLevel::Error));
}

TEST_F(ResourcesTest, SvgWithoutASizeIsAnError) {
  // Well-formed SVG, but with neither a size nor a viewBox on its root. The size of the rect
  // inside must not be used in its place.
  dir.write("Obj/NoSize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>");
  dir.write("Obj/NotSvg.svg", "hello");
  ResourceStore store(options());
  EXPECT_NE(errorOf([&] { store.sprite("Obj/NoSize"); }).find("no absolute width and height"), std::string::npos);
  EXPECT_NE(errorOf([&] { store.sprite("Obj/NotSvg"); }).find("does not start with an <svg>"), std::string::npos);
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
  // Something worth stealing outside the assets folder, and links that point at it.
  fs::create_directories(dir.base() / "outside");
  std::ofstream(dir.base() / "outside/secret.svg") << redCircleSvg();
  dir.write("Obj/Ch3_Bg.svg", redCircleSvg());
  // Out/secret and Obj/Evil look like ordinary paths, so they can only be refused by finding out
  // where the links lead.
  fs::create_directory_symlink(dir.base() / "outside", dir.resources() / "Out");
  fs::create_symlink(dir.base() / "outside/secret.svg", dir.resources() / "Obj/Evil.svg");
  fs::create_directories(dir.root() / "sounds");
  std::ofstream(dir.root() / "sounds/click.svg") << redCircleSvg();
  // Beside paths that climb out or are absolute, this holds spellings that are not in plain form,
  // such as a doubled slash, a leading dot or a trailing slash. ../sounds/click stays within the
  // assets root and its file exists, yet it leaves Resources, and that is the limit for sprites.
  const char* refused[] = {"..",           "../outside/secret", "a/../../outside/secret", "Obj/../../outside/secret",
                           "/etc/passwd",  "Obj\\Ch3_Bg",       "",                       "Obj//Ch3_Bg",
                           "./Obj/Ch3_Bg", "Obj/",              "Out/secret",             "Obj/Evil",
                           "../sounds/click", "C:/Windows/x"};
  ResourceStore store(options());
  for (const char* p : refused) {
    // Several of these paths lead to real files, so a bare "not found" would be the wrong answer:
    // the text must say refused and quote the path as it was given.
    std::string e = errorOf([&] { store.sprite(p); });
    EXPECT_NE(e.find("refused"), std::string::npos) << "'" << p << "' gave: " << (e.empty() ? "a sprite" : e);
    EXPECT_NE(e.find("'" + std::string(p) + "'"), std::string::npos) << e;
  }
  // Links that stay inside the folder are fine.
  fs::create_directory_symlink(dir.resources() / "Obj", dir.resources() / "Alias");
  EXPECT_EQ(store.sprite("Alias/Ch3_Bg")->name(), "Ch3_Bg");
}

TEST_F(ResourcesTest, ResolveFindsOtherKindsInOtherFolders) {
  fs::create_directories(dir.root() / "sounds");
  std::ofstream(dir.root() / "sounds/click.wav") << "RIFF";
  dir.write("Anim/Blink.json", "{}");
  ResourceStore store(options());
  // The third argument names a folder beside Resources to search instead. Extensions are tried in
  // turn: there is no click.ogg, so click.wav is found.
  EXPECT_EQ(store.resolve("click", {".ogg", ".wav"}, "sounds"), dir.root() / "sounds/click.wav");
  EXPECT_EQ(store.resolve("Anim/Blink", {".json"}), dir.resources() / "Anim/Blink.json");
  // Without a folder argument the search stays in Resources, where there is no click of either
  // kind.
  std::string e = errorOf([&] { store.resolve("click", {".ogg", ".wav"}); });
  EXPECT_NE(e.find("looked for click.ogg, click.wav"), std::string::npos) << e;
  // This path would arrive at an existing file, but it leaves the sounds folder on the way and is
  // refused for that.
  EXPECT_NE(errorOf([&] { store.resolve("../Resources/Anim/Blink", {".json"}, "sounds"); }).find("refused"),
            std::string::npos);
}

TEST_F(ResourcesTest, SecondRunReadsTheDiskCacheInsteadOfRasterising) {
  dir.write("Obj/Dot.svg", redCircleSvg(120, 80));
  std::shared_ptr<const Image> cold;
  {
    ResourceStore store(options());
    cold = store.sprite("Obj/Dot")->image();
    // The entry may still be on its way to disk when image() returns, so the counters are read
    // only once the store is idle.
    store.waitIdle();
    auto st = store.stats();
    EXPECT_EQ(st.svgRasterised, 1);
    EXPECT_EQ(st.cacheHits, 0);
    EXPECT_EQ(st.cacheWritten, 1);
  }
  auto entries = files(dir.cache());
  ASSERT_EQ(entries.size(), 1u);  // no temporary left behind
  // The name carries the raster's size in pixels, so each scale gets an entry of its own.
  EXPECT_NE(entries.begin()->find("-120x80.zst"), std::string::npos) << *entries.begin();
  {
    ResourceStore store(options());
    auto warm = store.sprite("Obj/Dot")->image();
    auto st = store.stats();
    EXPECT_EQ(st.svgRasterised, 0);
    EXPECT_EQ(st.cacheHits, 1);
    // The cached copy must equal the first raster byte for byte.
    EXPECT_EQ(warm->rgba, cold->rgba);
  }
  // Another size, or changed content, is another entry.
  {
    // At half scale the raster is 60 x 40, which the 120 x 80 entry cannot serve, so it is made
    // anew.
    ResourceStore store(options(0.5f));
    EXPECT_EQ(store.sprite("Obj/Dot")->image()->width, 60);
    EXPECT_EQ(store.stats().svgRasterised, 1);
  }
  // Same path and same size but different content: the old entry must not be found for it, or the
  // picture would stay opaque.
  dir.write("Obj/Dot.svg", redCircleSvg(120, 80, "0.5"));
  {
    ResourceStore store(options());
    EXPECT_NEAR(pixel(*store.sprite("Obj/Dot")->image(), 60, 40)[3], 128, 1);
    EXPECT_EQ(store.stats().cacheHits, 0);
    store.waitIdle();
  }
  // The three are the first raster, the one at half scale and the one with changed content.
  // Entries that are no longer wanted are left in place.
  EXPECT_EQ(files(dir.cache()).size(), 3u);
}

// A layer that is mostly transparent keeps only its visible box (with a transparent margin), in
// memory and in the cache, and gives back exactly the whole raster when the margin is put back.
TEST_F(ResourcesTest, TrimmedRasterKeepsItsBoxThroughTheCache) {
  dir.write("Obj/Spot.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
            "<circle cx=\"150\" cy=\"30\" r=\"10\" fill=\"#ff0000\"/></svg>");
  ResourceOptions whole = options(), trimmed = options();
  // The reference store must leave no entry behind, or the first trimmed store below might not
  // start from an empty cache.
  whole.diskCache = false;
  trimmed.trimRasters = true;
  ResourceStore reference(whole);
  auto full = reference.sprite("Obj/Spot")->image();
  ASSERT_FALSE(full->trimmed());
  // The order matters: the first pass rasterises and writes the entry, the second must read it
  // back.
  for (bool warm : {false, true}) {
    ResourceStore store(trimmed);
    auto img = store.sprite("Obj/Spot")->image();
    store.waitIdle();
    EXPECT_EQ(store.stats().cacheHits, warm ? 1 : 0);
    ASSERT_TRUE(img->trimmed());
    EXPECT_EQ(img->pictureWidth(), 200);
    EXPECT_EQ(img->pictureHeight(), 100);
    // The circle spans x 140..160, y 20..40; the box holds it and two transparent pixels more.
    EXPECT_NEAR(img->left, 138, 1);
    EXPECT_NEAR(img->top, 18, 1);
    // The circle is 20 across and has two pixels added on each side: 20 + 2 + 2 = 24. The
    // tolerance allows for antialiased edge pixels.
    EXPECT_NEAR(img->width, 24, 2);
    EXPECT_NEAR(img->height, 24, 2);
    EXPECT_EQ(untrimmed(img)->rgba, full->rgba) << (warm ? "from the cache" : "rasterised");
  }
}

// Cache entries whose header does not fit together are refused, not trusted.
TEST_F(ResourcesTest, CacheEntryHeaderIsChecked) {
  Image img;
  // A 4 x 2 box at (3, 1) in a 10 x 5 picture. It ends at column 7 and row 3, so it fits, and each
  // bad entry below spoils one thing about it.
  img.width = 4, img.height = 2, img.left = 3, img.top = 1, img.fullWidth = 10, img.fullHeight = 5;
  img.rgba.assign(4 * 2 * 4, 200);
  std::string good = raster::encodeCacheEntry(img), error;
  auto back = raster::decodeCacheEntry(good, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->rgba, img.rgba);
  EXPECT_EQ(back->left, 3);
  EXPECT_EQ(back->fullWidth, 10);
  auto field = [&](int k, uint32_t v) {
    std::string b = good;
    // After four bytes of magic come 32-bit fields, low byte first: width, height, left, top and
    // then the full size. Field 2, the left edge, starts at byte 4 + 4 * 2 = 12.
    for (int i = 0; i < 4; ++i) b[4 + 4 * size_t(k) + size_t(i)] = char((v >> (8 * i)) & 0xff);
    return b;
  };
  // Left 7 plus width 4 is 11, past the full width of 10. Height 3 still fits below top 1, but
  // needs 4 * 3 * 4 = 48 pixel bytes where there are 32. The value 0xffffffff is -1 when read as
  // signed. The 28 bytes of the last case are the magic and six fields, with no pixels after them.
  const std::pair<const char*, std::string> bad[] = {
      {"box past the picture", field(2, 7)},   {"negative top", field(3, 0xffffffffu)},
      {"width beyond reason", field(0, 1u << 30)}, {"pixel count not the data's", field(1, 3)},
      {"wrong magic", "XXXX" + good.substr(4)},   {"header only", good.substr(0, 28)},
  };
  for (const auto& [what, bytes] : bad) {
    // The string is reused, so it is emptied first: otherwise a message from an earlier case could
    // pass for this one's.
    error.clear();
    EXPECT_FALSE(raster::decodeCacheEntry(bytes, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
}

TEST_F(ResourcesTest, DamagedCacheEntryIsIgnoredAndRewritten) {
  dir.write("Obj/Dot.svg", redCircleSvg(64, 64));
  {
    ResourceStore store(options());
    store.sprite("Obj/Dot")->image();
    store.waitIdle();
  }
  fs::path entry = dir.cache() / *files(dir.cache()).begin();
  std::string good;
  {
    std::ifstream in(entry, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Three kinds of damage: bytes that were never an entry, an entry cut short, and one of the
  // right length whose start is intact but whose rest is overwritten. The last needs an entry
  // longer than 40 bytes, or the subtraction would wrap round.
  const std::string damaged[] = {"garbage", good.substr(0, good.size() / 2),
                                 good.substr(0, 40) + std::string(good.size() - 40, '\x55')};
  for (auto& bytes : damaged) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
    {
      ResourceStore store(options());
      auto img = store.sprite("Obj/Dot")->image();
      EXPECT_EQ(pixel(*img, 32, 32), (std::array<int, 4>{255, 0, 0, 255}));
      store.waitIdle();
      auto st = store.stats();
      // A damaged entry counts as rejected, and the sprite is then rasterised and its entry
      // written again as if none had been there.
      EXPECT_EQ(st.cacheRejected, 1);
      EXPECT_EQ(st.svgRasterised, 1);
      EXPECT_EQ(st.cacheWritten, 1);
    }
    // A further store gets a hit, which shows that the rewritten entry is whole and not merely
    // counted as written.
    ResourceStore again(options());
    again.sprite("Obj/Dot")->image();
    EXPECT_EQ(again.stats().cacheHits, 1);
  }
}

TEST_F(ResourcesTest, UnwritableCacheIsReportedOnceAndSpritesStillLoad) {
  dir.write("Obj/A.svg", redCircleSvg(10, 10));
  dir.write("Obj/B.svg", redCircleSvg(12, 12));
  ResourceOptions o = options();
  // A subfolder of the cache folder, so that removing the parent takes away the place the store
  // was given.
  o.cacheDir = dir.cache() / "sub";
  LogCapture log;
  ResourceStore store(o);
  store.sprite("Obj/A");
  fs::remove_all(dir.cache());  // the folder vanishes after it was checked
  EXPECT_EQ(store.sprite("Obj/A")->image()->width, 10);
  EXPECT_EQ(store.sprite("Obj/B")->image()->width, 12);
  store.waitIdle();
  // Two sprites fail to reach the cache, but the message must come once, not once per sprite.
  EXPECT_EQ(log.count("cannot write the sprite cache"), 1u);
  EXPECT_EQ(store.stats().cacheWritten, 0);
}

TEST_F(ResourcesTest, ScaleChangeRasterisesSpritesInUseAgain) {
  dir.write("Obj/Dot.svg", redCircleSvg(100, 100));
  ResourceOptions o = options();
  // Without the disk cache each raster has to be made, so svgRasterised counts them exactly.
  o.diskCache = false;
  ResourceStore store(o);
  SpriteRef s = store.sprite("Obj/Dot");
  auto full = s->image();
  EXPECT_EQ(s->image(), full);  // once per scale
  store.setRasterScale(0.5f);
  // The sprite is the one held since before the change: it notices the new scale on the next call
  // to image(). The old raster stays valid for as long as full holds it.
  auto half = s->image();
  EXPECT_EQ(half->width, 50);
  // The version must change along with the pixels, so that code which compares versions can tell
  // the two rasters apart.
  EXPECT_NE(half->version, full->version);
  EXPECT_EQ(s->size(), (Vec2{100, 100}));  // the reference size does not change
  EXPECT_EQ(store.stats().svgRasterised, 2);
}

TEST_F(ResourcesTest, PreloadStartsWorkWithoutWaitingAndSkipsMissingOnes) {
  // Each sprite has its own width, 200 to 211, so the loop at the end can tell whether the results
  // come back in the order asked.
  for (int i = 0; i < 12; ++i) dir.write("Obj/S" + std::to_string(i) + ".svg", redCircleSvg(200 + i, 100));
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) paths.push_back("Obj/S" + std::to_string(i));
  paths.push_back("Obj/Missing");
  ResourceStore store(options());
  LogCapture log;
  auto sprites = store.preload(paths);
  // The missing sprite is left out of the result rather than returned as null, so the list is
  // shorter than the paths given.
  EXPECT_EQ(sprites.size(), 12u);
  EXPECT_EQ(log.count("Obj/Missing"), 1u);
  store.waitIdle();
  EXPECT_EQ(store.stats().svgRasterised, 12);
  for (size_t i = 0; i < sprites.size(); ++i) {
    EXPECT_TRUE(sprites[i]->ready());
    auto img = sprites[i]->image();
    EXPECT_EQ(img->width, 200 + int(i));
    EXPECT_EQ(pixel(*img, img->width / 2, 50), (std::array<int, 4>{255, 0, 0, 255}));
  }
  EXPECT_EQ(store.stats().svgRasterised, 12);  // image() after preload made nothing new
}

TEST_F(ResourcesTest, ManySpritesOnSeveralWorkersAllComeOutRight) {
  const int n = 40;
  // The sizes run from 30 to 69, so a raster handed to the wrong sprite would show at once.
  for (int i = 0; i < n; ++i) dir.write("Obj/M" + std::to_string(i) + ".svg", redCircleSvg(30 + i, 30 + i));
  ResourceOptions o = options();
  o.workers = 4;
  ResourceStore store(o);
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) paths.push_back("Obj/M" + std::to_string(i));
  auto sprites = store.preload(paths);
  // Ask in reverse order, so waits jump the queue while workers are busy.
  for (int i = n - 1; i >= 0; --i) {
    auto img = sprites[size_t(i)]->image();
    ASSERT_EQ(img->width, 30 + i);
    EXPECT_EQ(pixel(*img, img->width / 2, img->height / 2), (std::array<int, 4>{255, 0, 0, 255}));
  }
  store.waitIdle();
  // Each sprite must be accounted for once, either as a raster or as a cache hit. A higher sum
  // would mean that a worker and the waiting thread had both done the same one.
  EXPECT_EQ(store.stats().svgRasterised + store.stats().cacheHits, n);
}

// A build without threads (the browser's): nothing runs behind the game's back, the frames do the
// queued rasters a piece at a time, and a sprite wanted at once is made at once.
TEST_F(ResourcesTest, WithoutWorkerThreadsTheMainThreadRasterisesInPieces) {
  const int n = 6;
  for (int i = 0; i < n; ++i) dir.write("Obj/W" + std::to_string(i) + ".svg", redCircleSvg(40 + i, 40));
  dir.write("Obj/Now.svg", redCircleSvg(64, 32));
  ResourceOptions o = options();
  o.workerThreads = false;
  ResourceStore store(o);
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) paths.push_back("Obj/W" + std::to_string(i));
  auto sprites = store.preload(paths);
  // Without threads preload only queues the work, so nothing has been made yet.
  EXPECT_EQ(store.stats().svgRasterised, 0);
  EXPECT_FALSE(sprites[0]->ready());

  // No time to spare still makes one raster per call, in the order they were asked for.
  EXPECT_TRUE(store.workInline(0));
  EXPECT_EQ(store.stats().svgRasterised, 1);
  EXPECT_TRUE(sprites[0]->ready());
  EXPECT_FALSE(sprites[1]->ready());

  // Wanted now: made at once, ahead of the queue.
  auto now = store.sprite("Obj/Now")->image();
  EXPECT_EQ(now->width, 64);
  EXPECT_EQ(pixel(*now, 32, 16), (std::array<int, 4>{255, 0, 0, 255}));
  // One from the queue and the one wanted at once. Nothing else from the queue was made along the
  // way.
  EXPECT_EQ(store.stats().svgRasterised, 2);

  // A frame loop would make one such call per frame. Here they run back to back until false
  // reports that the queue is empty.
  while (store.workInline(10)) {}
  EXPECT_FALSE(store.workInline(10));
  // The six queued sprites and Now: 6 + 1 = 7, each made once.
  EXPECT_EQ(store.stats().svgRasterised, n + 1);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(sprites[size_t(i)]->ready());
    EXPECT_EQ(sprites[size_t(i)]->image()->width, 40 + i);
  }
  EXPECT_EQ(store.stats().svgRasterised, n + 1);
}

// With workers the frames have nothing to do: the workers did it.
TEST_F(ResourcesTest, WithWorkerThreadsWorkInlineDoesNothing) {
  dir.write("Obj/A.svg", redCircleSvg());
  ResourceStore store(options());
  auto sprites = store.preload({"Obj/A"});
  // False must come back even though the raster may still be waiting for a worker: the queue
  // belongs to the workers, and the calling thread takes nothing from it.
  EXPECT_FALSE(store.workInline(10));
  store.waitIdle();
  EXPECT_EQ(store.stats().svgRasterised, 1);
}

TEST_F(ResourcesTest, ReleaseUnusedForgetsOnlySpritesNobodyHolds) {
  dir.write("Obj/A.svg", redCircleSvg());
  dir.write("Obj/B.svg", redCircleSvg());
  ResourceStore store(options());
  SpriteRef a = store.sprite("Obj/A");
  // The returned reference is dropped at the end of the statement, so only the store still holds
  // B.
  store.sprite("Obj/B");
  EXPECT_EQ(store.cachedSprites(), 2u);
  store.releaseUnused();
  EXPECT_EQ(store.cachedSprites(), 1u);
  // A was held, so the store still gives out the same sprite instead of loading a second one.
  EXPECT_EQ(store.sprite("Obj/A"), a);
}

TEST_F(ResourcesTest, SpriteOutlivingItsStoreStillAnswers) {
  dir.write("Obj/A.svg", redCircleSvg(10, 10));
  // Declared outside the block so that both sprites live on after their store is destroyed.
  SpriteRef kept, unrasterised;
  {
    ResourceStore store(options());
    kept = store.sprite("Obj/A");
    kept->image();
    dir.write("Obj/B.svg", redCircleSvg(10, 10));
    // Its image is not asked for while the store exists, so there is no raster to fall back on
    // later.
    unrasterised = store.sprite("Obj/B");
  }
  EXPECT_EQ(kept->image()->width, 10);
  // With no store left to make the raster, image() gives an empty picture of width 0. It must
  // neither wait for a worker nor return null.
  EXPECT_EQ(unrasterised->image()->width, 0);
}

namespace {

// A load context that records errors, for the sprite field codec.
struct RecordingContext : LoadContext {
  // Messages are collected instead of thrown, so a test can carry on after a bad field and count
  // them. Deferred fixes run at once, as there is no later stage of loading to wait for.
  std::vector<std::string> errors;
  GameObject* resolveObject(std::string_view) override { return nullptr; }
  void defer(std::function<void()> fix) override { fix(); }
  void error(const std::string& message) override { errors.push_back(message); }
  std::string where() const override { return "test.json: #/Obj"; }
};

}  // namespace

TEST_F(ResourcesTest, SpriteFieldsInSceneDataLoadByPath) {
  dir.write("Obj/Ch3_Bg.svg", redCircleSvg());
  ResourceOptions o = options();
  // The codec is given no store and looks sprites up in the shared one, so that has to point at
  // this test's folder before anything is loaded.
  Resources::reset(o);
  RecordingContext ctx;
  SpriteRef v;
  FieldCodec<SpriteRef>::load(v, json("Obj/Ch3_Bg"), ctx);
  ASSERT_TRUE(v);
  EXPECT_EQ(v, Resources::sprite("Obj/Ch3_Bg"));
  EXPECT_EQ(FieldCodec<SpriteRef>::save(v), json("Obj/Ch3_Bg"));
  // A JSON null means no sprite: it clears the field, which still held one, without an error, and
  // saves as null again.
  FieldCodec<SpriteRef>::load(v, json(), ctx);
  EXPECT_FALSE(v);
  EXPECT_EQ(FieldCodec<SpriteRef>::save(v), json());
  EXPECT_TRUE(ctx.errors.empty());
  // A missing or refused path leaves the field empty and reports one error through the context, so
  // loading can go on.
  FieldCodec<SpriteRef>::load(v, json("Obj/Ch3_Gone"), ctx);
  EXPECT_FALSE(v);
  ASSERT_EQ(ctx.errors.size(), 1u);
  EXPECT_NE(ctx.errors[0].find("'Obj/Ch3_Gone'"), std::string::npos) << ctx.errors[0];
  FieldCodec<SpriteRef>::load(v, json("../../etc/passwd"), ctx);
  ASSERT_EQ(ctx.errors.size(), 2u);
  EXPECT_NE(ctx.errors[1].find("refused"), std::string::npos);
  // A value that is not a path at all is a fault in the data's type, and this one is thrown
  // instead of reported through the context.
  EXPECT_THROW(FieldCodec<SpriteRef>::load(v, json(42), ctx), FieldError);
  Resources::shutdown();
}
