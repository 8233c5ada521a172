#pragma once

// A minimal and a full record of every stored kind, with the keys each must be stored with.
// The per-record tests round-trip them; the plistlib test has Python read them all at once.

#include "Model/Records/GroupBySelection.h"
#include "Model/Records/Dashboard.h"
#include "Model/Records/Folder.h"
#include "Model/Records/GainLoss.h"
#include "Model/Records/MarketPrice.h"
#include "Model/Records/Merchant.h"
#include "Model/Records/ShareSummary.h"
#include "Model/Records/Tag.h"
#include "Model/Records/Tombstone.h"
#include "RecordTesting.h"

#include <string>
#include <vector>

namespace tallyfern::test {

template <class T> struct Sample {
    std::string name;
    T record;
    std::vector<std::string> keys;
};

// Each sample, written as a binary property list, has exactly its keys in order and reads back
// equal.
template <class T> void expectSamplesKeepTheirKeys(const std::vector<Sample<T>>& samples) {
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(keysOf(storedForm(sample.record)), sample.keys);
        EXPECT_EQ(roundTrip(sample.record), sample.record);
    }
}

std::vector<Sample<Tag>> tagSamples();
std::vector<Sample<Folder>> folderSamples();
std::vector<Sample<DashboardWidget>> widgetSamples();
std::vector<Sample<Dashboard>> dashboardSamples();
std::vector<Sample<Tombstone>> tombstoneSamples();
std::vector<Sample<Merchant>> merchantSamples();
std::vector<Sample<MarketPrice>> marketPriceSamples();
std::vector<Sample<GainLoss>> gainLossSamples();
std::vector<Sample<Share>> shareSamples();
std::vector<Sample<ShareSummary>> shareSummarySamples();
std::vector<Sample<GroupBySelection>> groupBySelectionSamples();

} // namespace tallyfern::test
