/*
 * Tests how resource paths become files under an asset root, against real files in a temporary
 * folder. Each test writes the files it needs, builds a Resources on the root and checks both the
 * content returned and the wording of errors. Covered are the order in which extensions are tried,
 * paths that are refused, things that are not regular files, the size cap, and the search for the
 * default root. The set-up also places files outside the root, so a path that escaped would find
 * something to read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/resources/Resources.h"

namespace Tolva::Platform {
namespace {

namespace fs = std::filesystem;

// An empty part is found in any text, so a table row with no expected error needs a branch of its
// own.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A scratch folder per test: <scratch>/assets is the root, and a file beside
// it stands for everything a resource path must never reach.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep parallel runs and other tests out of each other's
        // folders.
        _scratch = fs::temp_directory_path() /
                   ("glimmer_resources_" + std::to_string(getpid()) + "_" + info->name());
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(_scratch);
        fs::create_directories(_scratch / "assets");
        // One copy with an extension and one without, so an escaping "../secret" would succeed
        // whichever name was tried.
        Write("secret.json", R"({"secret": true})");
        Write("secret", "outside");
    }
    void TearDown() override {
        std::error_code error;
        // The overload taking an error code does not throw, so a failed clean-up does not fail the
        // test.
        fs::remove_all(_scratch, error);
    }

    // Paths are relative to the scratch folder, not to the root: a resource needs the "assets/"
    // prefix. Missing parent folders are created.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = _scratch / relative;
        fs::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, which the size and position checks need. The
        // temporary stream closes at the end of the statement, so the file is complete before the
        // next line runs.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Has no trailing slash, so tests can append "/Data/..." to form the full path they expect.
    std::string Root() const { return (_scratch / "assets").string(); }

    fs::path _scratch;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionPreferringJsonThenTxtThenExactName) {
    // The twins differ in content, so the text that comes back shows which file was chosen.
    Write("assets/Data/Levels/level_12.json", R"({"columns": 10})");
    Write("assets/Data/Levels/level_12.txt", "the text twin");
    Write("assets/Data/Texts/intro.txt", "Hello");
    Write("assets/Data/credits.md", "# Credits");
    Write("assets/Data/Texts/intro", "extensionless twin loses to .txt");
    const Resources resources(Root() + "/");  // a trailing slash is fine

    // The expected path has a single slash after the root although the root was given with one at
    // its end.
    EXPECT_EQ(resources.ResolvePath("Data/Levels/level_12"), Root() + "/Data/Levels/level_12.json");
    const Result<nlohmann::json> level = resources.LoadJson("Data/Levels/level_12");
    ASSERT_TRUE(level.pOk()) << level.ErrorMessage();
    EXPECT_EQ((*level)["columns"], 10);

    const Result<std::string> intro = resources.LoadText("Data/Texts/intro");
    ASSERT_TRUE(intro.pOk()) << intro.ErrorMessage();
    EXPECT_EQ(*intro, "Hello");
    // No credits.md.json or credits.md.txt exists, so the lookup falls through to the exact name.
    EXPECT_EQ(*resources.LoadText("Data/credits.md"), "# Credits");
    EXPECT_EQ(*resources.LoadText("Data/Levels/level_12.txt"), "the text twin") << "a full name still works";
    EXPECT_TRUE(resources.Exists("Data/Levels/level_12"));
    // A leading "./" and a doubled slash are accepted, unlike the ".." parts refused further down.
    EXPECT_TRUE(resources.Exists("./Data//Texts/intro"));
}

TEST_F(ResourcesTest, MissingResourceIsAnErrorNamingPathAndRoot) {
    // The folder exists, so the file alone is what is missing.
    fs::create_directories(_scratch / "assets/Data/Levels");
    const Resources resources(Root());
    const Result<std::string> missing = resources.LoadText("Data/Levels/level_9999");
    ASSERT_FALSE(missing.pOk());
    EXPECT_TRUE(Contains(missing.ErrorMessage(), "Resource not found: Data/Levels/level_9999")) << missing.ErrorMessage();
    EXPECT_TRUE(Contains(missing.ErrorMessage(), Root())) << missing.ErrorMessage();
    EXPECT_FALSE(resources.LoadJson("Data/Levels/level_9999").pOk());
    EXPECT_FALSE(resources.Exists("Data/Levels/level_9999"));
    EXPECT_EQ(resources.ResolvePath("Data/Levels/level_9999"), "");

    // An empty root is reported as an error of its own and does not fall back to the working
    // directory.
    const Resources none("");
    const Result<std::string> noRoot = none.LoadText("Data/Levels/level_1");
    ASSERT_FALSE(noRoot.pOk());
    EXPECT_TRUE(Contains(noRoot.ErrorMessage(), "no asset root")) << noRoot.ErrorMessage();
}

TEST_F(ResourcesTest, PathsThatWouldLeaveTheRootAreRefusedAndNothingIsRead) {
    // This file exists, so the absolute and backslash forms of its path below fail because of how
    // they are written, not because nothing is there.
    Write("assets/Data/ok.json", "{}");
    Write("assets/Data/..hidden.json", "{}");
    const Resources resources(Root());
    struct Case {
        std::string path;
        std::string why;
    };
    // A ".." part is refused even where the path would stay within the root, as in "Data/..", and
    // an absolute path is refused even when it points into it. The NUL case needs its explicit
    // length of 20, since the literal would otherwise end after "Data/ok".
    const Case cases[] = {
        {"../secret", "'..'"},
        {"Data/../../secret", "'..'"},
        {"..", "'..'"},
        {"Data/..", "'..'"},
        {Root() + "/Data/ok", "absolute"},
        {(_scratch / "secret").string(), "absolute"},
        {"Data\\ok", "backslash"},
        {"..\\secret", "backslash"},
        {std::string("Data/ok\0../../secret", 20), "NUL"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        const Result<std::string> text = resources.LoadText(c.path);
        // The text is dereferenced only when the assertion fails, which is when it holds a value.
        ASSERT_FALSE(text.pOk()) << c.path << " read: " << *text;
        EXPECT_TRUE(Contains(text.ErrorMessage(), "Refused resource path")) << text.ErrorMessage();
        EXPECT_TRUE(Contains(text.ErrorMessage(), c.why)) << text.ErrorMessage();
        EXPECT_FALSE(resources.LoadJson(c.path).pOk()) << c.path;
        EXPECT_FALSE(resources.Exists(c.path)) << c.path;
        EXPECT_EQ(resources.ResolvePath(c.path), "") << c.path;
    }
    EXPECT_TRUE(Contains(resources.LoadText(std::string("a\0b", 3)).ErrorMessage(), "a\\x00b"))
        << "the refused path is shown printably";
    EXPECT_TRUE(resources.Exists("Data/..hidden")) << "a name that merely starts with '..' stays inside";
}

// What stands at a resource's name but is not a regular file is reported as what it is, at once:
// a FIFO is never waited on, a device never read, a folder never taken for missing or malformed.
TEST_F(ResourcesTest, OnlyRegularFilesUnderTheCapAreReadAndAnythingElseIsNamed) {
    // A folder named like a JSON file, so the extension lookup arrives at it.
    fs::create_directories(_scratch / "assets/Data/Levels/level_dir.json");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here;
    // a loader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((_scratch / "assets/Data/Levels/level_fifo.json").c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end. The link is followed, so the error names the device
    // behind it and not the link.
    fs::create_symlink("/dev/zero", _scratch / "assets/Data/Levels/level_zero.json");
    fs::create_symlink(_scratch / "nowhere", _scratch / "assets/Data/Levels/level_dangling.json");
    // One byte over the cap of 100 used below, and next to it a file of exactly 100 bytes, which
    // must still be read: the limit is inclusive.
    Write("assets/Data/Levels/level_big.json", std::string(101, ' '));
    Write("assets/Data/Levels/level_cap.json", std::string(100, ' '));
    const Resources resources(Root());
    const struct {
        const char* path;
        std::string error;  // "" when it is read
    } cases[] = {
        {"Data/Levels/level_dir", Root() + "/Data/Levels/level_dir.json: is a directory, not a regular file"},
        {"Data/Levels", Root() + "/Data/Levels: is a directory, not a regular file"},
        {"Data/Levels/level_fifo", Root() + "/Data/Levels/level_fifo.json: is a FIFO (named pipe), not a regular file"},
        {"Data/Levels/level_zero", Root() + "/Data/Levels/level_zero.json: is a character device, not a regular file"},
        {"Data/Levels/level_big", Root() + "/Data/Levels/level_big.json: is 101 bytes, over the limit of 100"},
        {"Data/Levels/level_cap", ""},
        {"Data/Levels/level_dangling", "Resource not found: Data/Levels/level_dangling"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<std::string> text = resources.LoadText(c.path, 100);
        if (c.error.empty()) {
            ASSERT_TRUE(text.pOk()) << text.ErrorMessage();
            EXPECT_EQ(text->size(), 100u);
            // Skips the JSON check below, because a file of blanks is no valid JSON even though it
            // reads as text.
            continue;
        }
        ASSERT_FALSE(text.pOk());
        EXPECT_TRUE(Contains(text.ErrorMessage(), c.error)) << text.ErrorMessage();
        EXPECT_FALSE(resources.LoadJson(c.path, 100).pOk());
    }
    EXPECT_TRUE(resources.Exists("Data/Levels/level_fifo")) << "there, though it cannot be read";
    // Existence follows the link, so one that leads nowhere counts as absent.
    EXPECT_FALSE(resources.Exists("Data/Levels/level_dangling"));
    EXPECT_TRUE(resources.LoadText("Data/Levels/level_big").pOk()) << "the default cap is far above a level";

    // Calls the reader directly with a full file path, so the system's own reason appears in the
    // message.
    const Result<std::string> missing = ReadRegularFile(Root() + "/none.json", 100);
    ASSERT_FALSE(missing.pOk());
    EXPECT_TRUE(Contains(missing.ErrorMessage(), Root() + "/none.json: cannot be read: No such file or directory"))
        << missing.ErrorMessage();
}

TEST_F(ResourcesTest, MalformedJsonErrorNamesTheFileAndPosition) {
    Write("assets/Data/Levels/level_3.json", "{\n  \"columns\": 10,\n  \"rows\": ]\n}");
    const Resources resources(Root());
    const Result<nlohmann::json> level = resources.LoadJson("Data/Levels/level_3");
    ASSERT_FALSE(level.pOk());
    // The third line has two blanks, the quoted key, a colon and a blank before the bracket, which
    // makes it column 11. The message begins with the full file path, not the resource path that
    // was asked for.
    EXPECT_TRUE(Contains(level.ErrorMessage(), Root() + "/Data/Levels/level_3.json: malformed JSON at line 3, column 11"))
        << level.ErrorMessage();
    EXPECT_TRUE(Contains(level.ErrorMessage(), "unexpected ']'")) << level.ErrorMessage();
}

TEST_F(ResourcesTest, DefaultAssetRootIsTheNearestAssetsFolderAboveTheExecutable) {
    // The steps build on each other: folders made earlier stay, and each later one is nearer to
    // the executable, so their order matters. The executable itself is never created; only its
    // path is used.
    fs::create_directories(_scratch / "a/b/c/bin");
    const std::string exe = (_scratch / "a/b/c/bin/glimmer").string();
    // The scratch folder's own assets lies four levels above bin, one beyond the reach of the
    // search.
    EXPECT_EQ(FindDefaultAssetRoot(exe), "") << "no assets folder anywhere near";

    // A plain file with the right name is passed over. It stays in place, so the next search also
    // has to continue past it.
    Write("a/b/c/bin/assets", "a file, not a folder");
    EXPECT_EQ(FindDefaultAssetRoot(exe), "");

    fs::create_directories(_scratch / "a/assets");
    // The result is a canonical path, and the temporary folder may itself be reached through a
    // link, so the expected side is made canonical as well.
    EXPECT_EQ(FindDefaultAssetRoot(exe), fs::canonical(_scratch / "a/assets").string()) << "three levels up";
    fs::create_directories(_scratch / "a/b/c/assets");
    EXPECT_EQ(FindDefaultAssetRoot(exe), fs::canonical(_scratch / "a/b/c/assets").string()) << "nearer wins";
    // A folder right beside the executable is the nearest possible match.
    fs::create_directories(_scratch / "a/b/c/bin/sub/assets");
    EXPECT_EQ(FindDefaultAssetRoot((_scratch / "a/b/c/bin/sub/glimmer").string()),
              fs::canonical(_scratch / "a/b/c/bin/sub/assets").string());

    fs::create_directories(_scratch / "x/y/z/w");  // <scratch>/assets is four levels above w
    EXPECT_EQ(FindDefaultAssetRoot((_scratch / "x/y/z/w/glimmer").string()), "") << "not four levels up";
    // One folder higher the same assets is three levels up and is found, which fixes the limit
    // from both sides.
    EXPECT_EQ(FindDefaultAssetRoot((_scratch / "x/y/z/glimmer").string()), fs::canonical(_scratch / "assets").string());
    EXPECT_FALSE(CurrentExecutablePath().empty());
}

}  // namespace
}  // namespace Tolva::Platform
