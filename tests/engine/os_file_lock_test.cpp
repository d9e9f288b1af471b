// Locked files: how copies of the game on one folder tell a live copy's file from a left one.
#include "engine/platform/os/file_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace eng::os {
namespace {

using spinhole::testing_support::TempDir;

TEST(LockedFile, AHeldFileIsNobodyElsesAndALeftOneIsTakenOverOnce) {
    TempDir dir("spinhole-file-lock");
    const std::string path = dir.file("crash-pending-1.txt");
    std::optional<LockedFile> live = LockedFile::CreateNew(path);
    ASSERT_TRUE(live);
    EXPECT_FALSE(LockedFile::CreateNew(path)) << "the name is taken";
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(LockedFile::TryLockLeftOver(path)) << "held by a live holder";

    // A start takes the left file over: nobody else can while it holds it, and once renamed
    // it is gone from the old name; a file made there later is another one, free on its own.
    live->Release();
    std::optional<LockedFile> first = LockedFile::TryLockLeftOver(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(LockedFile::TryLockLeftOver(path)) << "the first one holds it now";
    ASSERT_TRUE(first->RenameNoReplace(dir.file("crash-1.txt")));
    EXPECT_EQ(first->path(), dir.file("crash-1.txt"));
    std::ofstream(path) << "a new copy's file under the old name";
    first->Release();
    std::optional<LockedFile> second = LockedFile::TryLockLeftOver(path);
    ASSERT_TRUE(second) << "the new file is free, and a different one";
    EXPECT_GT(second->size(), 0);
    EXPECT_TRUE(second->RemoveAndRelease());
    EXPECT_FALSE(LockedFile::TryLockLeftOver(path)) << "gone";
}

TEST(LockedFile, OnlyPlainFilesAreTakenOverAndNothingBlocks) {
    TempDir dir("spinhole-file-lock-kinds");
    ASSERT_EQ(::mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.txt").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("/etc/hostname", dir.file("link.txt").c_str()), 0);
    for (const char* name : {"pipe.txt", "folder.txt", "link.txt", "missing.txt"})
        EXPECT_FALSE(LockedFile::TryLockLeftOver(dir.file(name))) << name;
}

TEST(LockedFile, RenamingNeverReplacesAnotherFile) {
    TempDir dir("spinhole-file-lock-rename");
    std::ofstream(dir.file("a")) << "a";
    std::ofstream(dir.file("b")) << "b";
    EXPECT_FALSE(RenameNoReplace(dir.file("a"), dir.file("b")));
    EXPECT_EQ(errno, EEXIST);
    std::ifstream b(dir.file("b"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "b");
    EXPECT_TRUE(RenameNoReplace(dir.file("a"), dir.file("c")));
    EXPECT_FALSE(std::ifstream(dir.file("a")).good());
}

}  // namespace
}  // namespace eng::os
