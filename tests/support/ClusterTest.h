#pragma once

#include "support/GaleraCluster.h"

#include <gtest/gtest.h>

namespace tavisko {

// Base of the tests on the test cluster: each begins with every node synced, and the
// nodes a test killed come back after it, so that the next test meets a whole cluster.
class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int node = 1; node <= GaleraCluster::nodeCount; ++node)
            ASSERT_TRUE(cluster.isSynced(node)) << "node " << node << " is not synced in a cluster of three";
    }

    void TearDown() override
    {
        for (int node = 1; node <= GaleraCluster::nodeCount; ++node)
            if (!cluster.isRunning(node))
                cluster.restart(node);
    }

    GaleraCluster cluster = testCluster();
};

} // namespace tavisko
