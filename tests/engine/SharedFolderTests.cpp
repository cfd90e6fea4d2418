#include "engine/SharedFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class SharedFolderTest : public ::testing::Test
{
protected:
    ScopedTestHome home;
};
} // namespace

// As when the app and a plug-in make the settings folder on their first save at the same moment: each
// must find the whole folder made, whoever made which part of it.
TEST_F (SharedFolderTest, ThreadsMakingTheSameFoldersAtOnceEachFindThemMade)
{
    constexpr int rounds = 50, threadsEach = 8;
    int failures = 0;

    for (int round = 0; round < rounds; ++round)
    {
        const auto folder = home.getFolder().getChildFile ("round-" + juce::String (round) + "/a/b/c/d/e");
        std::atomic<bool> go { false };
        std::atomic<int> failed { 0 };
        std::vector<std::thread> threads;

        // Each thread with a copy of its own: on Windows the framework's path text is not to be read
        // by several threads through one object.
        for (int i = 0; i < threadsEach; ++i)
            threads.emplace_back (
                [&go, &failed, folder]
                {
                    while (! go)
                        std::this_thread::yield();

                    if (SharedFolder::create (folder).failed() || ! folder.isDirectory())
                        ++failed;
                });

        go = true;

        for (auto& thread : threads)
            thread.join();

        failures += failed;
    }

    EXPECT_EQ (failures, 0) << "of " << rounds * threadsEach << " makings";
}

TEST_F (SharedFolderTest, AFileWhereAFolderMustBeFailsWithTheSystemsReason)
{
    const auto inTheWay = home.getFolder().getChildFile ("Audio");
    ASSERT_TRUE (inTheWay.replaceWithText ("not a folder"));

    const auto result = SharedFolder::create (inTheWay.getChildFile ("Presets/Brightfold"));

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_FALSE (inTheWay.getChildFile ("Presets").exists());
}
