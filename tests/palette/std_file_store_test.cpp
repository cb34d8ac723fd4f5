// Tests of the standard-library file store on real files in a scratch folder.
#include "platform/std/file_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <variant>

namespace tintwell::platform::stdlib {
namespace {

namespace fs = std::filesystem;

class StdFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tintwell-file-store-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::u16string pathOf(const std::string& name) const { return (folder / name).u16string(); }
    std::string contentOf(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder;
    StdFileStore store;
};

TEST_F(StdFileStoreTest, WritesReplacesAndReadsBackWithoutLeavingTemporaryFiles) {
    ASSERT_EQ(store.writeWhole(pathOf("a.fad"), std::string("first\0version", 13)), std::nullopt);
    ASSERT_EQ(store.writeWhole(pathOf("a.fad"), "second"), std::nullopt);
    ASSERT_EQ(store.writeWhole(pathOf("empty"), ""), std::nullopt);

    EXPECT_EQ(contentOf("a.fad"), "second");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.fad", "empty"}));
    EXPECT_EQ(std::get<std::string>(store.readPrefix(pathOf("a.fad"), 100)), "second");
    EXPECT_EQ(std::get<std::string>(store.readPrefix(pathOf("a.fad"), 3)), "sec");
    EXPECT_EQ(std::get<std::string>(store.readPrefix(pathOf("empty"), 100)), "");
}

TEST_F(StdFileStoreTest, WritingThroughSymbolicLinksReplacesTheFileAndKeepsTheLinks) {
    ASSERT_EQ(store.writeWhole(pathOf("real.fad"), "old"), std::nullopt);
    fs::create_symlink("real.fad", folder / "link.fad");
    fs::create_symlink(folder / "link.fad", folder / "chain.fad");
    fs::create_symlink("later.fad", folder / "dangling.fad");

    ASSERT_EQ(store.writeWhole(pathOf("chain.fad"), "new"), std::nullopt);
    ASSERT_EQ(store.writeWhole(pathOf("dangling.fad"), "made"), std::nullopt);

    EXPECT_TRUE(fs::is_symlink(folder / "link.fad"));
    EXPECT_TRUE(fs::is_symlink(folder / "chain.fad"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.fad"));
    EXPECT_EQ(contentOf("real.fad"), "new");
    EXPECT_EQ(contentOf("later.fad"), "made");
    EXPECT_EQ(names(), (std::vector<std::string>{"chain.fad", "dangling.fad", "later.fad",
                                                 "link.fad", "real.fad"}));
}

TEST_F(StdFileStoreTest, ReadsOnlyThePrefixOfABigFile) {
    const std::string big(100000, 'x');
    ASSERT_EQ(store.writeWhole(pathOf("big"), big), std::nullopt);
    EXPECT_EQ(std::get<std::string>(store.readPrefix(pathOf("big"), 65536)).size(), 65536u);
    EXPECT_EQ(std::get<std::string>(store.readPrefix(pathOf("big"), 200000)), big);
}

TEST_F(StdFileStoreTest, FailuresComeBackAsErrorsAndChangeNothing) {
    fs::create_directory(folder / "dir");

    const auto missing = store.readPrefix(pathOf("missing.fad"), 100);
    ASSERT_TRUE(std::holds_alternative<FileError>(missing));
    EXPECT_EQ(std::get<FileError>(missing).kind, FileErrorKind::kOpen);
    EXPECT_EQ(std::get<FileError>(missing).path, pathOf("missing.fad"));
    EXPECT_EQ(std::get<FileError>(missing).reason, std::errc::no_such_file_or_directory);

    const auto directory = store.readPrefix(pathOf("dir"), 100);
    ASSERT_TRUE(std::holds_alternative<FileError>(directory));

    for (const std::string name : {"no-such-folder/a.fad", "dir", "dir/"}) {
        SCOPED_TRACE(name);
        const auto error = store.writeWhole(pathOf(name), "bytes");
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->reason, std::error_code());
    }
    EXPECT_EQ(names(), std::vector<std::string>{"dir"});
    EXPECT_TRUE(fs::is_empty(folder / "dir"));
}

// A write that fails on the way (a full disk; here the process's file size
// limit) is reported, keeps the old file and leaves no temporary file behind.
TEST_F(StdFileStoreTest, WriteFailingOnTheWayLeavesNoTemporaryFile) {
    ASSERT_EQ(store.writeWhole(pathOf("a.fad"), "old"), std::nullopt);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = store.writeWhole(pathOf("a.fad"), std::string(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, FileErrorKind::kWrite);
    EXPECT_EQ(names(), std::vector<std::string>{"a.fad"});
    EXPECT_EQ(contentOf("a.fad"), "old");
}

// The files of a folder, without its subfolders; a missing folder has none.
TEST_F(StdFileStoreTest, ListsTheFilesOfAFolder) {
    ASSERT_EQ(store.writeWhole(pathOf("a.fad"), "a"), std::nullopt);
    ASSERT_EQ(store.writeWhole(pathOf("notes.txt"), ""), std::nullopt);
    fs::create_directory(folder / "sub.fad");
    std::vector<std::u16string> listed = store.listFiles(folder.u16string());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"a.fad", u"notes.txt"}));
    EXPECT_TRUE(store.listFiles(pathOf("missing")).empty());
    EXPECT_TRUE(store.listFiles(pathOf("a.fad")).empty());
}

}  // namespace
}  // namespace tintwell::platform::stdlib
