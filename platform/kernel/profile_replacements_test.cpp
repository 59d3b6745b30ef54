// A writer killed between creating its replacement file and renaming it over the profile leaves
// the replacement behind; the next write, holding the writers' lock, removes it, and nothing else.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/kernel/profile_file.h"
#include "platform/win32.h"

namespace {

// Seeds a scratch folder with a profile, two leftovers and several near misses, does one write,
// and compares the names left in the folder with those that must survive. The listing is a sorted
// set, so the order in which readdir gives the names does not matter; a folder that cannot be
// opened gives an empty set.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

TEST(ProfileReplacements, AWriteRemovesWhatAKilledWriterLeftAndNothingElse) {
    char pattern[] = "/tmp/koparu-replacements-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string path = folder + "/control.ini";
    // A leftover is the profile's own name, digits and .new, here 4242 and 7. A name without
    // digits, with a letter among them, with another suffix or of another profile must stay.
    for (const char* name : {"control.ini", "control.ini.4242.new", "control.ini.7.new", "control.ini.backup",
                             "control.ini.x1.new", "control.ini..new", "other.ini.4242.new"}) {
        std::ofstream(folder + "/" + name) << "[s]\r\nk=1\r\n";
    }
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "2", path.c_str()));
    // The lock file is not seeded: the write creates it and leaves it.
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"control.ini", "control.ini.lock", "control.ini.backup",
                                                       "control.ini.x1.new", "control.ini..new", "other.ini.4242.new"}));
    char value[8] = {};
    GetPrivateProfileStringA("s", "k", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "2");
    for (const std::string& name : FilesIn(folder)) unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

}  // namespace
